/*
 * Drives the IDE's code insight for PHP from the outside, with keys, mouse and waits, and checks
 * what the Structure view, the completion list, the parameter hint and Ctrl+click show. A typical
 * test makes a unit, replaces its text through SetEditorLines, which puts the caret at the start,
 * walks down by counted keys, opens a list and compares entries by index. The helpers look up the
 * active editor and the popups anew rather than keep them, so they follow whichever unit is in
 * front. Caret position and unit text carry over between steps, so their order matters.
 */
#include "selftest/uCodeInsightTests.h"

#include "editor/CompletionPopup.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeExplorerTree.h"
#include "platform/StringList.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"
#include "services/uConfigurationOptions.h"
#include "shell/toolwindows/uStructure.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>
#include <QWidget>

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <stdexcept>

namespace {


// Reads all entries the popup holds, whether or not it is showing and whatever the typed text has
// narrowed it to. An index here is therefore not a visible row;
// Test_CodeInsightPredefinedFunctions goes through Shown() to get from one to the other. Without a
// popup the list is empty.
QStringList popupItems()
{
    QStringList items;
    if (TAutoCompletePopup *popup = TCodeInsightTests::CompletionList())
        for (int i = 0; i < popup->Items.Count(); ++i)
            items << popup->Items.Strings(i);
    return items;
}

// Takes no arguments and captures nothing, so it can be handed to WaitFor as it is. The popup is
// looked up on each poll, so a list that appears during the wait is noticed.
bool listShowing()
{
    TAutoCompletePopup *popup = TCodeInsightTests::CompletionList();
    return popup && popup->IsShowing();
}

// Null when the hub has no Structure view or has one of another type; callers test for that before
// they use the result.
TStructure *structureView()
{
    return dynamic_cast<TStructure *>(IDEIntf()->StructureView());
}

// Whether the Structure view shows the parse of the editor's text as it is
// now: the typed keys have arrived, no pause in typing waits to start a
// parse and no parse runs.
bool structureCurrent()
{
    // Without a view or its model the answer is false, so a wait on this condition runs to its
    // limit instead of ending early on a view that cannot show anything.
    TStructure *view = structureView();
    TCodeExplorerTree *model = view ? view->CodeExplorerTree() : nullptr;
    return !KeysPending() && !IDEIntf()->IsDelayedCallArmed() && model && !model->Busy();
}

// Joins with CR LF whatever line ends the editor itself uses, so a test can compare against a
// literal with "\r\n". Nothing follows the last line, and a null editor gives an empty string.
QString editorText(TCodeEditor *editor)
{
    QStringList lines;
    if (editor)
        for (int i = 0; i < editor->GetLines()->Count(); ++i)
            lines << editor->GetLines()->Strings(i);
    return lines.join(QStringLiteral("\r\n"));
}

// PHP 8.2's predefined variables, as its own library lists them; they
// open every list of identifiers.
const QStringList kSuperglobals{QStringLiteral("$GLOBALS"), QStringLiteral("$_SERVER"),  QStringLiteral("$_GET"),
                                QStringLiteral("$_POST"),   QStringLiteral("$_FILES"),   QStringLiteral("$_COOKIE"),
                                QStringLiteral("$_SESSION"), QStringLiteral("$_REQUEST"), QStringLiteral("$_ENV"),
                                QStringLiteral("$argc"),    QStringLiteral("$argv"),     QStringLiteral("$http_response_header")};
// The first entry after them.
const int P = 12;

// Checks indexes 0 to 11. The tests count everything else from P, which is 12 because the list
// above has twelve names: adding or removing a name means changing P too, or the later index
// checks look one place off.
void checkSuperglobals()
{
    for (int i = 0; i < kSuperglobals.size(); ++i)
        TCodeInsightTests::CheckPopupItem(i, kSuperglobals.at(i));
}

// The first class of the Structure fixtures.
const QStringList kBasicClass{QStringLiteral("<?php"),
                              QStringLiteral("    class MyClass"),
                              QStringLiteral("    {"),
                              QStringLiteral("        function MyMethod($param1)"),
                              QStringLiteral("        {"),
                              QStringLiteral("        }"),
                              QStringLiteral("    }"),
                              QStringLiteral("?>")};

const QStringList kPhpDoc{QStringLiteral("<?php"),
                          QStringLiteral("    /**"),
                          QStringLiteral("    * Base class"),
                          QStringLiteral("    *"),
                          QStringLiteral("    * This class is the base class for DerivedClass"),
                          QStringLiteral("    */"),
                          QStringLiteral("    class MyClass"),
                          QStringLiteral("    {"),
                          QStringLiteral("        /**"),
                          QStringLiteral("        * This is the only method for this class"),
                          QStringLiteral("        *"),
                          QStringLiteral("        * @param integer $param1 First parameter"),
                          QStringLiteral("        *"),
                          QStringLiteral("        * @return integer"),
                          QStringLiteral("        */"),
                          QStringLiteral("        function MyMethod($param1)"),
                          QStringLiteral("        {"),
                          QStringLiteral("        }"),
                          QStringLiteral("    }"),
                          QString(),
                          QStringLiteral("    class DerivedClass extends MyClass"),
                          QStringLiteral("    {"),
                          QStringLiteral("        /**"),
                          QStringLiteral("        * Another method for this class"),
                          QStringLiteral("        *"),
                          QStringLiteral("        * @param integer $param2 First parameter"),
                          QStringLiteral("        * @param string $param3 Second parameter"),
                          QStringLiteral("        *"),
                          QStringLiteral("        */"),
                          QStringLiteral("        function anotherMethod($param2, $param3)"),
                          QStringLiteral("        {"),
                          QStringLiteral("            if ($param2==$param3)"),
                          QStringLiteral("            {"),
                          QStringLiteral("            }"),
                          QStringLiteral("        }"),
                          QStringLiteral("    }"),
                          QString(),
                          QStringLiteral("?>")};

// Fixture B of the class tests, lines 0 to 25.
const QStringList kClassFixture{QStringLiteral("<?php"),
                                QStringLiteral("   "),
                                QStringLiteral("  class BaseClass"),
                                QStringLiteral("  {"),
                                QStringLiteral("    public $publicvar;"),
                                QStringLiteral("   "),
                                QStringLiteral("    protected $protectedvar;"),
                                QStringLiteral("   "),
                                QStringLiteral("    private $privatevar;"),
                                QStringLiteral("   "),
                                QStringLiteral("    private function PrivateFunction($param1) {}"),
                                QStringLiteral("   "),
                                QStringLiteral("    protected function ProtectedFunction($param2) {}"),
                                QStringLiteral("   "),
                                QStringLiteral("    public function PublicFunction($param3) {}"),
                                QStringLiteral("   "),
                                QStringLiteral("    function RegularFunction($param4) {}"),
                                QStringLiteral("   "),
                                QStringLiteral("    function anothermethod()"),
                                QStringLiteral("    {"),
                                QStringLiteral("   "),
                                QStringLiteral("    }"),
                                QStringLiteral("   "),
                                QStringLiteral("  }"),
                                QStringLiteral("   "),
                                QStringLiteral("?>")};

}  // namespace

// The table is a function-local static: it is built on the first call and lives until the program
// ends, so the returned reference stays valid. Each name is paired by hand with its method, so a
// new test method needs its own entry here to be part of the suite.
const TAutoTestClass &TCodeInsightTests::Class()
{
    using T = TCodeInsightTests;
    // Not built: Test_CodeFormatter and Test_ErrorInsight end at once.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TCodeInsightTests", {
                                 {"Test_CodeExplorer", &T::Test_CodeExplorer},
                                 {"Test_CodeInsightError", &T::Test_CodeInsightError},
                                 {"Test_CodeInsightPopupList", &T::Test_CodeInsightPopupList},
                                 {"Test_CodeInsightClasses", &T::Test_CodeInsightClasses},
                                 {"Test_CodeInsightIncludes", &T::Test_CodeInsightIncludes},
                                 {"Test_CodeInsightPredefinedFunctions", &T::Test_CodeInsightPredefinedFunctions},
                                 {"Test_CodeInsightParameters", &T::Test_CodeInsightParameters},
                                 {"Test_CodeBrowsing", &T::Test_CodeBrowsing},
                                 {"Test_Bug718", &T::Test_Bug718},
                                 {"Test_GlobalsBug", &T::Test_GlobalsBug},
                                 {"Test_WrongObjectOp", &T::Test_WrongObjectOp},
                                 {"Test_new", &T::Test_new},
                                 {"Test_Bug_909_StaticFunction", &T::Test_Bug_909_StaticFunction},
                                 {"Test_Qrep279607", &T::Test_Qrep279607},
                                 {"Test_Qrep257593", &T::Test_Qrep257593},
                             });
    return suiteClass;
}

// ---- Local procedures --------------------------------------------------------

TAutoCompletePopup *TCodeInsightTests::CompletionList()
{
    // The PHP personality's popups (its "CompletionPopups") hang below the
    // hub; other personalities may own lists of their own.
    for (TAutoCompletePopup *popup : IDEIntf()->findChildren<TAutoCompletePopup *>())
        if (popup->parent() && popup->parent()->objectName() == QLatin1String("CompletionPopups"))
            return popup;
    // Null here reads as "no list" further up: popupItems then gives no entries and listShowing
    // says false, so a missing popup ends in a failed check rather than a crash.
    return nullptr;
}

// Finds the hint by the same parent name as CompletionList, to leave out hints owned by other
// personalities. The result may be null and the popup may exist while hidden, so callers test both
// the pointer and IsShowing before closing it.
TParamCompletionPopup *TCodeInsightTests::ParameterHint()
{
    for (TParamCompletionPopup *popup : IDEIntf()->findChildren<TParamCompletionPopup *>())
        if (popup->parent() && popup->parent()->objectName() == QLatin1String("CompletionPopups"))
            return popup;
    return nullptr;
}

// The index counts from 0 over the whole list, predefined variables included. With negated set,
// the check asks only that this one position holds something else; the text may still stand
// elsewhere in the list.
void TCodeInsightTests::CheckPopupItem(int index, const QString &expected, bool negated)
{
    // value() gives an empty string for an index outside the list, -1 included. A check for an
    // expected name then fails with an empty actual, while a negated one passes: with just the
    // twelve predefined variables listed, item 13 is empty and so is not "$param2".
    const QString actual = popupItems().value(index);
    // The index is filled in first, then both texts in one call. The two-text form of arg()
    // replaces %2 and %3 together, so a percent sign within the expected text is not taken for a
    // place marker.
    if (negated)
        Check(actual != expected, QStringLiteral("Error testing popup item %1, NOT expected: %2, actual: %3")
                                      .arg(index)
                                      .arg(expected, actual));
    else
        Check(actual == expected, QStringLiteral("Error testing popup item %1, expected: %2, actual: %3")
                                      .arg(index)
                                      .arg(expected, actual));
}

// Column and line count from 0. The point to click is worked out from the text position, so the
// click lands on the wanted character whatever the font, the margins or the window's place.
// Without an active editor nothing is clicked, and the caller's check of the line then fails.
void TCodeInsightTests::CtrlClickAtCaret(int column, int line)
{
    TCodeEditor *editor = ActiveEditor();
    if (!editor)
        return;
    editor->SetCaretPos(QPoint(column, line));
    // Scrolling comes before the coordinates are asked for: Scintilla reports them relative to the
    // visible part of the text, so a later scroll would leave them pointing at another line.
    editor->ScrollCaretIntoView();
    Wait(50);
    // The caret's column and line are turned into a Scintilla document position first, since the
    // two messages below take only such a position.
    const long pos = editor->StrPosToPos(editor->CaretPosToStrPos(QPoint(column, line)));
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    // Scintilla gives the left edge and the top of the character. Two pixels to the right and five
    // down put the point inside it, where a click belongs to this character and not to its
    // neighbour or the line above.
    const QPoint point = editor->viewport()->mapToGlobal(QPoint(x + 2, y + 5));
    Wait(100);
    MoveMouseTo(point);
    Wait(200);
    // Control goes down before the click and comes up only after a pause, so that the click is
    // handled while the key is still held. Released too early, it would count as a plain click
    // that just moves the caret. MouseClick takes no point, so the mouse must already be in place.
    PressControl();
    Wait(200);
    MouseClick();
    Wait(200);
    ReleaseControl();
    Wait(100);
}

// Looks at the caret's line in whichever editor is active now, which after a jump may belong to
// another file. Both sides are trimmed, so indentation does not count. Without an editor the
// actual text is empty and the difference is logged.
void TCodeInsightTests::CheckBrowsedLine(const QString &expected)
{
    TCodeEditor *editor = ActiveEditor();
    const QString actual = editor ? editor->LineText(editor->CaretPos().y()).trimmed() : QString();
    if (actual != expected.trimmed()) {
        LogError(QStringLiteral("Code Browsing failed"));
        LogMultiline(QStringLiteral("expected"), expected.trimmed());
        LogMultiline(QStringLiteral("actual"), actual);
    }
}

// Writes the tree as text, one node per line in depth-first order with two spaces per level. It
// reads the model's nodes rather than the widget's rows, so a collapsed branch is included as
// well. An empty result can mean that a parse is running, which is why comparisons poll it.
QString TCodeInsightTests::StructureText()
{
    TStructure *view = structureView();
    TCodeExplorerTree *model = view ? view->CodeExplorerTree() : nullptr;
    if (!model || model->Busy())
        return QString();
    QStringList lines;
    // Held in a std::function because the lambda calls itself, which it could not do through a
    // variable declared with auto. It captures by reference and is used only within this call.
    std::function<void(TExplorerNode *, int)> walk = [&](TExplorerNode *node, int depth) {
        // A hidden node takes its whole branch with it: the return comes before the children are
        // visited, so a visible child of a hidden node is left out too.
        if (node->hidden)
            return;
        // The file's node names it with its folder, which is the run's own.
        const QString caption = depth == 0 && QFileInfo(node->caption).isAbsolute()
                                    ? QFileInfo(node->caption).fileName()
                                    : node->caption;
        // A node at depth 2, for instance, is written after four spaces. The reference files must
        // have the same indentation, since they are compared character by character.
        lines << QString(depth * 2, QLatin1Char(' ')) + caption;
        for (int i = 0; i < node->Count(); ++i)
            walk(node->Child(i), depth + 1);
    };
    for (int i = 0; i < model->RootCount(); ++i)
        walk(model->Root(i), 0);
    return lines.join(QLatin1Char('\n'));
}

// Replaces the whole text of the active editor; an empty list leaves it cleared. These are direct
// changes to the lines, not keystrokes, so completion or a hint has to be brought up by keys sent
// afterwards.
void TCodeInsightTests::SetEditorLines(const QStringList &lines)
{
    TCodeEditor *editor = ActiveEditor();
    if (!editor)
        return;
    editor->GetLines()->Clear();
    for (const QString &line : lines)
        editor->GetLines()->Add(line);
    editor->SetCaretPos(QPoint(0, 0));
}

void TCodeInsightTests::FreshUnit()
{
    NewUnitItem();
}

// Sends the keys, usually Ctrl+Space written as "^ ", and returns whether the list came up within
// ms milliseconds. Callers that ignore the result rely on the checks of the entries that follow.
bool TCodeInsightTests::OpenList(const QString &keys, int ms)
{
    SendKeys(keys);
    return WaitFor(listShowing, ms);
}

// Ends a list before the next step types. A list still open would take the following keys for
// itself, as Test_CodeInsightPredefinedFunctions shows, where Down and Enter choose an entry
// instead of moving the caret.
void TCodeInsightTests::CloseList()
{
    SendKeys(QStringLiteral("{ESCAPE}"));
    // Closed once Escape has arrived and the list has gone.
    WaitFor([] { return !KeysPending() && !listShowing(); }, 100);
}

// Compares the whole tree with a reference file below "CodeExplorer/"; the subfolder is either
// empty or ends with a slash, since it is put straight in front of the name. When the reference
// cannot be opened, the actual tree is logged along with the error.
bool TCodeInsightTests::CompareStructure(const QString &subfolder, const QString &name)
{
    const QString path = GetTestResourcePath(QStringLiteral("CodeExplorer/") + subfolder + name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Reference file not found: ") + path);
        LogMultiline(QStringLiteral("actual"), StructureText());
        return false;
    }
    // Only the ends of the file are trimmed. The file is opened without text translation and
    // StructureText joins its lines with a bare line feed, so a reference saved with CR LF inside
    // would not match.
    const QString expected = QString::fromUtf8(file.readAll()).trimmed();
    // The tree follows the parse; give it time to settle on the expected text.
    WaitFor([&] { return StructureText() == expected; }, 3000);
    // The outcome of the wait is not used. The text is read again and this copy decides, so the
    // text that is logged as different is the very one that was compared.
    const QString actual = StructureText();
    if (actual == expected)
        return true;
    LogError(QStringLiteral("The Structure view differs from ") + subfolder + name);
    LogFileComparison(QStringLiteral("Structure view"), actual, expected, name);
    return false;
}

// ---- Structure view ----------------------------------------------------------

void TCodeInsightTests::RunCodeExplorerScenarios(int sorting, const QString &subfolder)
{
    // Scenarios 1 to 10 work on new units and 11 to 13 on a larger file opened from the test
    // resources. They run in this order because several start from the text, the caret or the tree
    // that the one before left behind.
    DeleteTempFiles();
    const QString explorer = QStringLiteral("Code Explorer");
    // The sorting is set before the first unit is made, so every tree below is built with it. The
    // subfolder has to match, as the reference files differ by sorting.
    SetStringOption(explorer, QStringLiteral("Sorting"), QString::number(sorting));
    QWidget *mainWindow = IDEIntf()->MainForm() ? IDEIntf()->MainForm()->Window() : nullptr;
    const QString caption = mainWindow ? mainWindow->windowTitle() : QString();
    // Puts the sorting and the window title back on every way out, including the early returns for
    // a missing view or a file that does not open. A local struct cannot reach the variables of
    // the function around it, so it carries its own copies.
    struct TRestore
    {
        QString option;
        QWidget *window;
        QString caption;
        ~TRestore()
        {
            // The sorting goes back to the fixed value 1, not to the one found at the start.
            // Test_CodeExplorer checks for exactly this value at its end.
            SetStringOption(option, QStringLiteral("Sorting"), QStringLiteral("1"));
            if (window)
                window->setWindowTitle(caption);
        }
    } restore{explorer, mainWindow, caption};

    TStructure *view = structureView();
    Check(view != nullptr, QStringLiteral("The Structure view is missing"));
    if (!view)
        return;
    view->show();
    view->resize(420, 600);
    // The script's pauses give the view time to follow the text: each waits
    // (at most its length on a quiet machine) until the view shows the parse
    // of the text as it is, which ends it at once when nothing is pending.
    auto settled = [](int ms) { WaitFor(structureCurrent, ms); };
    // Opens the nodes that exist at this moment, then waits for the parse. What StructureText
    // returns does not depend on it, as that walks the model and not the open rows.
    auto expand = [view, settled](int ms) {
        if (view->tree)
            view->tree->expandAll();
        settled(ms);
    };
    // The Enter changes the text, so the view follows it only after the
    // editor's pause before a parse, which is longer than the short pauses
    // after it: that pause is the tree's, to expand, and ends once the keys
    // are in and the tree has expanded. The comparisons after it wait for
    // the view to show the parse.
    auto settle = [&](int expandMs) {
        // The text just set has to be parsed before the keys go out, so that the Enter below is a
        // change to a settled tree and not part of the first parse.
        settled(1000);
        SendKeys(QStringLiteral("{HOME}{ENTER}"));
        // Long pauses wait for the view to show the new parse, short ones only for the keys to
        // arrive. With settle(100) the tree may thus still be that of the text before the Enter,
        // and CompareStructure does the rest of the waiting.
        if (expandMs >= 1000) {
            expand(expandMs);
            return;
        }
        // The keys must be in before the tree is expanded; otherwise the expansion could come
        // before the Enter has reached the editor.
        WaitFor([] { return !KeysPending(); }, expandMs);
        if (view->tree)
            view->tree->expandAll();
        ProcessPendingEvents();
    };

    // 1. Renaming a method and back.
    LogMessage(QStringLiteral("Report #512"));
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("  class Test"), QStringLiteral("  {"),
                    QStringLiteral("    function setTest()"), QStringLiteral("    {"), QStringLiteral("    }"),
                    QStringLiteral("  }"), QStringLiteral("?>")});
    settle(1000);
    CompareStructure(subfolder, QStringLiteral("report512.txt"));
    settled(100);
    SendKeys(QStringLiteral("{DOWN}{DOWN}{DOWN}{RIGHT 13}A"));
    settled(1000);
    CompareStructure(subfolder, QStringLiteral("report512_1.txt"));
    settled(1000);
    // The caret still stands right after the typed A, so one Backspace restores the name. The tree
    // must then match the first reference again, not a third one.
    SendKeys(QStringLiteral("{BACKSPACE}"));
    settled(1000);
    CompareStructure(subfolder, QStringLiteral("report512.txt"));
    settled(1000);
    CloseActiveAnsweringNo(this);

    // 2. A class derived from a library class.
    LogMessage(QStringLiteral("Report #520"));
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                    QStringLiteral("use_unit(\"forms.inc.php\");"), QStringLiteral("    class MyClass extends Page"),
                    QStringLiteral("    {"), QStringLiteral("        function MyMethod($param1)"),
                    QStringLiteral("        {"), QStringLiteral("        }"),
                    QStringLiteral("        function AnotherMyMethod($param1)"), QStringLiteral("        {"),
                    QStringLiteral("        }"), QStringLiteral("    }"), QStringLiteral("?>")});
    settle(100);
    // No reference file is used here: it is enough that the tree names the class, whatever else it
    // shows for a class derived from the library's Page.
    Check(StructureText().contains(QStringLiteral("MyClass")),
          QStringLiteral("The Structure view must show MyClass, but shows: ") + StructureText());
    CloseActiveAnsweringNo(this);

    // 3. Typing into a method name and taking it back.
    FreshUnit();
    LogMessage(QStringLiteral("Report #485"));
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("    class MyClass"), QStringLiteral("    {"),
                    QStringLiteral("        function MyMethod($param1)"), QStringLiteral("        {"),
                    QStringLiteral("        }"), QStringLiteral("        function AnotherMyMethod($param1)"),
                    QStringLiteral("        {"), QStringLiteral("        }"), QStringLiteral("    }"),
                    QStringLiteral("?>")});
    settle(100);
    // Works as in the first scenario, but this fixture is indented by eight spaces: 8 plus the 9
    // characters of "function " make 17, so the A lands in front of MyMethod.
    SendKeys(QStringLiteral("{DOWN}{DOWN}{DOWN}{RIGHT 17}A"));
    settled(1000);
    SendKeys(QStringLiteral("{BACKSPACE}"));
    settled(1000);
    CompareStructure(subfolder, QStringLiteral("report485.txt"));
    CloseActiveAnsweringNo(this);

    // 4 to 9 share one unit.
    FreshUnit();
    LogMessage(QStringLiteral("Basic class"));
    // From here on the same unit is filled again for each scenario. SetEditorLines also resets the
    // caret, so the Home and Enter that settle sends act on the first line every time.
    SetEditorLines(kBasicClass);
    settle(100);
    CompareStructure(subfolder, QStringLiteral("basic_class.txt"));

    LogMessage(QStringLiteral("Inherited class"));
    SetEditorLines(kBasicClass.mid(0, 6) +
                   QStringList{QStringLiteral("    }"), QString(), QStringLiteral("    class DerivedClass extends MyClass"),
                               QStringLiteral("    {"), QStringLiteral("        function anotherMethod($param2, $param3)"),
                               QStringLiteral("        {"), QStringLiteral("            if ($param2==$param3)"),
                               QStringLiteral("            {"), QStringLiteral("            }"), QStringLiteral("        }"),
                               QStringLiteral("    }"), QString(), QStringLiteral("?>")});
    settle(100);
    CompareStructure(subfolder, QStringLiteral("inherited_class.txt"));

    LogMessage(QStringLiteral("phpDoc information"));
    SetEditorLines(kPhpDoc);
    settle(100);
    CompareStructure(subfolder, QStringLiteral("phpdoc_information.txt"));

    LogMessage(QStringLiteral("Functions"));
    SetEditorLines(kPhpDoc.mid(0, 20) +
                   QStringList{QStringLiteral("/**"),
                               QStringLiteral("* Parameterless function"),
                               QStringLiteral("*/"),
                               QStringLiteral("function myfunction1()"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QStringLiteral("/**"),
                               QStringLiteral("* Parameterless function, returns an integer"),
                               QStringLiteral("* @return integer"),
                               QStringLiteral("*/"),
                               QStringLiteral("function myfunction2()"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QString(),
                               QStringLiteral("/**"),
                               QStringLiteral("* Returns an integer, has 1 parameter, no phpdoc for it"),
                               QStringLiteral("*"),
                               QStringLiteral("* @return integer"),
                               QStringLiteral("*/"),
                               QStringLiteral("function myfunction3($param1)"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QString(),
                               QStringLiteral("/**"),
                               QStringLiteral("* Returns an integer, has 1 parameter, phpdoc for it"),
                               QStringLiteral("*"),
                               QStringLiteral("* @param string $param1 This is the first parameter"),
                               QStringLiteral("* @return integer"),
                               QStringLiteral("*/"),
                               QStringLiteral("function myfunction4($param1)"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QString(),
                               QStringLiteral("/**"),
                               QStringLiteral("* No return, has 1 parameter, phpdoc for it"),
                               QStringLiteral("*"),
                               QStringLiteral("* @param string $param1 This is the first parameter"),
                               QStringLiteral("*/"),
                               QStringLiteral("function myfunction4($param1)"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QString()} +
                   kPhpDoc.mid(20));
    settle(100);
    CompareStructure(subfolder, QStringLiteral("functions.txt"));

    LogMessage(QStringLiteral("Uses"));
    SetEditorLines(QStringList{QStringLiteral("<?php"),
                               QStringLiteral("use_unit(\"use_unit.inc.php\");"),
                               QStringLiteral("require(\"require.inc.php\");"),
                               QStringLiteral("require_once(\"require_once.inc.php\");"),
                               QStringLiteral("include(\"include.inc.php\");"),
                               QStringLiteral("include_once(\"include_once.inc.php\");"),
                               QString(),
                               QStringLiteral("use_unit('use_unit.inc.php');"),
                               QStringLiteral("require('require.inc.php');"),
                               QStringLiteral("require_once('require_once.inc.php');"),
                               QStringLiteral("include('include.inc.php');"),
                               QStringLiteral("include_once('include_once.inc.php');"),
                               QString()} +
                   kBasicClass.mid(1, 5) + QStringList{QStringLiteral("    }"), QStringLiteral("?>")});
    settle(100);
    CompareStructure(subfolder, QStringLiteral("uses.txt"));

    LogMessage(QStringLiteral("Constants"));
    // The constants come in groups before and after the class, with quoted and unquoted names and
    // with number and text values. The same names are defined again in each group, so repeated
    // definitions are part of the expected tree.
    SetEditorLines(QStringList{QStringLiteral("<?php"), QString(), QStringLiteral("define ('MY_CONSTANT',1);"),
                               QStringLiteral("define (ANOTHER,1);"), QStringLiteral("define (MORE,'1');"),
                               QStringLiteral("define ('TEST','1');"), QString(),
                               QStringLiteral("define (\"MY_CONSTANT\",1);"), QStringLiteral("define (ANOTHER,1);"),
                               QStringLiteral("define (MORE,\"1\");"), QStringLiteral("define (\"TEST\",\"1\");"),
                               QString()} +
                   kBasicClass.mid(1, 5) +
                   QStringList{QStringLiteral("    }"), QString(), QStringLiteral("define (\"MY_CONSTANT\",1);"),
                               QStringLiteral("define (ANOTHER,1);"), QStringLiteral("define (MORE,\"1\");"),
                               QStringLiteral("define (\"TEST\",\"1\");"), QString(), QStringLiteral("?>")});
    settle(100);
    CompareStructure(subfolder, QStringLiteral("constants.txt"));

    // 10. An unfinished function header.
    LogMessage(QStringLiteral("Report #489"));
    // Emptying the unit first gives the tree of the constants time to go, so what is compared next
    // comes from the unfinished header and not from the text before it.
    SetEditorLines({});
    settled(2000);
    SetEditorLines({QStringLiteral("<?php"), QString(), QStringLiteral("global $a;"), QString(),
                    QStringLiteral("function myf"), QString(), QStringLiteral("?>")});
    settle(100);
    CompareStructure(subfolder, QStringLiteral("bt489.txt"));
    CloseActiveAnsweringNo(this);

    // 11. A larger file refreshed over and over.
    LogMessage(QStringLiteral("Flickering"));
    // Null means the file could not be opened; the rest of the scenarios need it, so the function
    // ends here and the destructor of restore still puts the option and the title back.
    TModule *module = IDEIntf()->OpenFile(GetTestResourcePath(QStringLiteral("ErrorInsight/drupal/install.php")), true);
    Check(module != nullptr, QStringLiteral("Cannot open ErrorInsight/drupal/install.php"));
    if (!module)
        return;
    IDEIntf()->ActivateModule(module);
    // The loops below process events, during which the module could be closed. A QPointer turns
    // null when its object is deleted, and both loops test it before each round.
    QPointer<TModule> guard(module);
    settled(100);
    settled(2000);
    expand(2000);
    settled(100);
    module->UpdateStructureView();
    expand(1500);
    CompareStructure(subfolder, QStringLiteral("install.txt"));
    settled(100);
    // Taken after the tree has been compared with its reference. It is the measure for the
    // refreshes below, so they are judged only by whether they leave the tree as it was.
    const QString installTree = StructureText();
    // Each refresh is handled before the next (its pending events
    // processed); the view's reparse waits for a pause in the refreshes.
    for (int i = 1; i <= 1000 && guard; ++i) {
        // The file's text does not change in any of the thousand rounds, so the tree may not
        // change either. The running number in the window title shows how far the loop has come.
        guard->UpdateStructureView();
        ProcessPendingEvents();
        if (mainWindow)
            mainWindow->setWindowTitle(QString::number(i));
    }
    if (mainWindow)
        mainWindow->setWindowTitle(caption);
    // Waiting is needed as the last refreshes may still be waiting for their parse, and
    // StructureText is empty while the model is busy, which would look like a changed tree.
    WaitFor([&] { return StructureText() == installTree; }, 3000);
    Check(StructureText() == installTree, QStringLiteral("The Structure view changed while the file was refreshed"));

    // 12. A double click on a node shows its declaration in the editor.
    LogMessage(QStringLiteral("Double click"));
    QTreeView *tree = view->tree;
    auto nodeCaption = [](const QModelIndex &index) { return index.data(Qt::DisplayRole).toString(); };
    auto declared = [&](const QModelIndex &index) {
        // The node's name (the last word before its parameter list) is on
        // the editor's current line.
        TCodeEditor *editor = ActiveEditor();
        // Reduces the caption to the bare name. A caption of the form "function one($x)" becomes
        // "function one" at the bracket and then "one" after the last space. Without a bracket
        // left(-1) keeps the whole text, and without a space the cut starts at 0, so a plain name
        // stays as it is.
        QString name = nodeCaption(index);
        name = name.left(name.indexOf(QLatin1Char('('))).trimmed();
        name = name.mid(name.lastIndexOf(QLatin1Char(' ')) + 1);
        const QString line = editor ? editor->LineText(editor->CaretPos().y()) : QString();
        // The test for an empty name matters because any line contains an empty string, so a node
        // without a usable name would otherwise pass. Letter case is ignored in the comparison.
        Check(!name.isEmpty() && line.contains(name, Qt::CaseInsensitive),
              QStringLiteral("A double click on %1 must show its declaration, but the editor shows: %2")
                  .arg(nodeCaption(index), line.trimmed()));
    };
    // Calls the view's handler directly instead of sending a mouse event, so neither the row's
    // place on the screen nor scrolling plays a part. An index that is not valid skips the handler
    // but still waits.
    auto doubleClick = [&](const QModelIndex &node, int ms) {
        if (tree)
            tree->setCurrentIndex(node);
        if (node.isValid())
            view->treeDblClick(node);
        settled(ms);
    };
    if (tree && tree->model()) {
        // The file, its first class, the class's first visibility group and
        // its first member; then the first member of the next group.
        QAbstractItemModel *m = tree->model();
        // The file, class and group nodes are only double-clicked; the position of the caret is
        // checked for the member nodes alone.
        QModelIndex node = m->index(0, 0);
        doubleClick(node, 100);
        node = m->index(0, 0, node);
        doubleClick(node, 100);
        node = m->index(0, 0, node);
        doubleClick(node, 100);
        const QModelIndex group = node;
        node = m->index(0, 0, group);
        doubleClick(node, 1000);
        Check(node.isValid(), QStringLiteral("The Structure view of install.php has no member of its first class"));
        if (node.isValid())
            declared(node);
        node = m->index(0, 0, group.sibling(group.row() + 1, 0));
        doubleClick(node, 1000);
        Check(node.isValid(), QStringLiteral("The Structure view of install.php has no second visibility group"));
        if (node.isValid())
            declared(node);
    }

    // 13. Refreshes and double clicks in turn.
    LogMessage(QStringLiteral("Report #501"));
    // Nothing is compared in this loop: it mixes refreshes with double clicks and passes when it
    // runs to its end. It stops early if the module or the tree is gone.
    for (int i = 1; i <= 100 && guard && tree && tree->model(); ++i) {
        guard->UpdateStructureView();
        ProcessPendingEvents();
        QAbstractItemModel *m = tree->model();
        QModelIndex node = m->index(0, 0);
        node = m->index(0, 0, node);
        // Two steps to the next sibling lead from the first child of the file to its third. A step
        // past the last sibling gives an invalid index, and the handler is called only for valid
        // ones.
        node = node.sibling(node.row() + 1, 0);
        node = node.sibling(node.row() + 1, 0);
        node = m->index(0, 0, node);
        if (node.isValid())
            view->treeDblClick(node);
        ProcessPendingEvents();
        node = node.sibling(node.row() + 1, 0);
        node = node.sibling(node.row() + 1, 0);
        if (node.isValid())
            view->treeDblClick(node);
        ProcessPendingEvents();
        if (mainWindow)
            mainWindow->setWindowTitle(QString::number(i));
    }
    if (mainWindow)
        mainWindow->setWindowTitle(caption);
    // Nothing was typed into install.php, only refreshed and clicked, unlike the new units above,
    // which are closed with the answer No.
    CloseActiveModule();
}

// Runs the whole sequence twice, once for each sorting. The references for 0 are directly in the
// CodeExplorer folder and those for 1 in "subf/". The last check makes sure that the second run,
// too, left the option at 1 for the tests that follow.
void TCodeInsightTests::Test_CodeExplorer()
{
    RunCodeExplorerScenarios(0, QString());
    RunCodeExplorerScenarios(1, QStringLiteral("subf/"));
    Check(GetStringOption(QStringLiteral("Code Explorer"), QStringLiteral("Sorting")) == QLatin1String("1"),
          QStringLiteral("The Structure view's sorting must be back to 1"));
}

// ---- Completion list -----------------------------------------------------------

void TCodeInsightTests::Test_CodeInsightError()
{
    DeleteTempFiles();
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("  function test($param1, $param2)"), QStringLiteral("  {"),
                    QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("?>")});
    Wait(600);
    SendKeys(QStringLiteral("{DOWN 3}"));
    SendKeys(QStringLiteral("t^ "));
    Wait(100);
    // This test has no check of its own: it asks for completion and then leaves the IDE running
    // for five seconds, so only trouble on the way can make it fail.
    Wait(5000);
    CloseList();
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_CodeInsightPopupList()
{
    DeleteTempFiles();
    FreshUnit();
    LogMessage(QStringLiteral("Superglobals and params"));
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("   "), QStringLiteral("  function test($param1, $param2)"),
                    QStringLiteral("  {"), QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("   "),
                    QStringLiteral("?>")});
    // Each pause of the script waits (at most its length on a quiet
    // machine) until the code is parsed as it is now: the list is built from
    // that parse.
    const auto parsed = [](int ms) {
        ProcessPendingEvents();
        WaitFor(structureCurrent, ms);
    };
    parsed(600);
    // Moves the caret, opens the list, runs the checks and closes the list again. The keys count
    // from where the previous step left the caret, so steps cannot be reordered or removed alone.
    // A value other than 0 for before adds a wait for the parse after the move.
    auto step = [this, parsed](const QString &down, const std::function<void()> &checks, int before = 0) {
        SendKeys(down);
        if (before)
            parsed(before);
        OpenList(QStringLiteral("^ "));
        Wait(300);
        checks();
        CloseList();
    };
    const QString p1 = QStringLiteral("$param1"), p2 = QStringLiteral("$param2");
    step(QStringLiteral("{DOWN}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 0, p1, true);
        CheckPopupItem(P + 1, p2, true);
    });
    step(QStringLiteral("{DOWN 3}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 0, p1);
        CheckPopupItem(P + 1, p2);
    });
    LogMessage(QStringLiteral("Bug #647"));
    step(QStringLiteral("{DOWN 2}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 0, p1, true);
        CheckPopupItem(P + 1, p2, true);
    });

    LogMessage(QStringLiteral("Bug #648"));
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("   "), QStringLiteral("?>")});
    parsed(2000);
    step(QStringLiteral("{DOWN}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 0, p1, true);
        CheckPopupItem(P + 1, p2, true);
        // The function was in the text until just now. Neither its name nor its parameters may
        // still open the list once the text without it has been parsed.
        CheckPopupItem(P + 0, QStringLiteral("test"), true);
    });

    LogMessage(QStringLiteral("Globals"));
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("   "), QStringLiteral("  function test($param1, $param2)"),
                    QStringLiteral("  {"), QStringLiteral("    global $testvar;"), QStringLiteral("   "),
                    QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("   "), QStringLiteral("?>")});
    parsed(2000);
    const QString testvar = QStringLiteral("$testvar");
    step(QStringLiteral("{DOWN}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 2, testvar, true);
        CheckPopupItem(P + 0, testvar);
    });
    LogMessage(QStringLiteral("Bug #659.1"));
    step(QStringLiteral("{DOWN 4}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 2, testvar);
    }, 2000);
    LogMessage(QStringLiteral("Bug #659.2"));
    step(QStringLiteral("{DOWN}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 2, testvar);
    }, 2000);
    LogMessage(QStringLiteral("Bug #659.3"));
    step(QStringLiteral("{DOWN 2}"), [&] {
        checkSuperglobals();
        CheckPopupItem(P + 0, testvar);
    });

    LogMessage(QStringLiteral("Constants"));
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("   "), QStringLiteral("   define(\"CONSTANT\",1);"),
                    QStringLiteral("   "), QStringLiteral("  function test($param1, $param2)"), QStringLiteral("  {"),
                    QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("   "),
                    QStringLiteral("?>")});
    LogMessage(QStringLiteral("Bug #660"));
    parsed(2000);
    const QString constant = QStringLiteral("CONSTANT");
    step(QStringLiteral("{DOWN}"), [&] { CheckPopupItem(P + 0, constant); });
    step(QStringLiteral("{DOWN 2}"), [&] { CheckPopupItem(P + 0, constant); }, 2000);
    step(QStringLiteral("{DOWN 3}"), [&] { CheckPopupItem(P + 2, constant); }, 2000);
    step(QStringLiteral("{DOWN 3}"), [&] { CheckPopupItem(P + 0, constant); }, 2000);
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_CodeInsightClasses()
{
    DeleteTempFiles();
    FreshUnit();
    LogMessage(QStringLiteral("Classes"));
    SetEditorLines(kClassFixture);
    Wait(600);
    // Opens the list after moving down from the last position, as the step of the test before
    // does, but with fixed pauses instead of a wait for the parse.
    auto listAt = [this](const QString &down, const std::function<void()> &checks) {
        SendKeys(down);
        OpenList(QStringLiteral("^ "));
        Wait(300);
        checks();
        CloseList();
    };
    const QString base = QStringLiteral("BaseClass"), derived = QStringLiteral("DerivedClass");
    // Outside a class the classes follow the predefined variables; inside
    // one the members of "$this" come first (seven here).
    listAt(QStringLiteral("{DOWN}"), [&] { CheckPopupItem(P + 0, base); });
    LogMessage(QStringLiteral("Bug #661"));
    listAt(QStringLiteral("{DOWN 23}"), [&] { CheckPopupItem(P + 0, base); });
    listAt(QStringLiteral("{DOWN}"), [&] { CheckPopupItem(P + 0, base); });

    LogMessage(QStringLiteral("Inheriting classes"));
    SetEditorLines(kClassFixture.mid(0, 25) +
                   QStringList{QStringLiteral("  class DerivedClass extends BaseClass "), QStringLiteral("  {"),
                               QStringLiteral("   /**"), QStringLiteral("   * @return DerivedClass"),
                               QStringLiteral("   */"), QStringLiteral("   function newMethod($param5)"),
                               QStringLiteral("   {"), QStringLiteral("   "), QStringLiteral("   }"),
                               QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("   "), QStringLiteral("?>")});
    Wait(600);
    LogMessage(QStringLiteral("Inheriting classes, step 1"));
    listAt(QStringLiteral("{DOWN}"), [&] {
        CheckPopupItem(P + 0, base);
        CheckPopupItem(P + 1, derived);
    });
    LogMessage(QStringLiteral("Inheriting classes, step 2"));
    listAt(QStringLiteral("{DOWN 26}"), [&] {
        CheckPopupItem(P + 7, base);
        CheckPopupItem(P + 8, derived);
    });
    LogMessage(QStringLiteral("Inheriting classes, step 3"));
    listAt(QStringLiteral("{DOWN 5}"), [&] {
        CheckPopupItem(P + 7, QStringLiteral("$this"));
        CheckPopupItem(P + 8, QStringLiteral("$param5"));
        CheckPopupItem(P + 9, base);
        CheckPopupItem(P + 10, derived);
    });

    // Inside the class every member but the private ones of the base.
    SendKeys(QStringLiteral("$this->"));
    WaitFor(listShowing, 3000);
    Wait(300);
    const QStringList inside{QStringLiteral("newMethod"),      QStringLiteral("publicvar"),
                             QStringLiteral("protectedvar"),   QStringLiteral("ProtectedFunction"),
                             QStringLiteral("PublicFunction"), QStringLiteral("RegularFunction"),
                             QStringLiteral("anothermethod")};
    // The order matters: the class's own method first, then the members of the base in the order
    // of their declaration. Protected members count here, since the code being typed is inside a
    // derived class.
    for (int i = 0; i < inside.size(); ++i)
        CheckPopupItem(i, inside.at(i));
    CloseList();

    // Outside: the public members only.
    SendKeys(QStringLiteral("{BACKSPACE 7}"));
    SendKeys(QStringLiteral("{DOWN 4}"));
    SendKeys(QStringLiteral("$b=new DerivedClass;{ENTER}"));
    SendKeys(QStringLiteral("$b->"));
    LogMessage(QStringLiteral("Bug #663"));
    WaitFor(listShowing, 3000);
    Wait(300);
    // The inside list without its two protected entries. RegularFunction and anothermethod stay,
    // as PHP treats a method without a visibility keyword as public.
    const QStringList outside{QStringLiteral("newMethod"), QStringLiteral("publicvar"), QStringLiteral("PublicFunction"),
                              QStringLiteral("RegularFunction"), QStringLiteral("anothermethod")};
    auto checkOutside = [&] {
        for (int i = 0; i < outside.size(); ++i)
            CheckPopupItem(i, outside.at(i));
    };
    checkOutside();

    // newMethod is documented to return a DerivedClass: calls chain.
    LogMessage(QStringLiteral("Chained methods"));
    // Each Enter takes the selected entry, and the arrow after the call must bring up the same
    // five members again. That works only while newMethod is the entry chosen, since its
    // documentation is what names DerivedClass as the result.
    for (int i = 0; i < 10; ++i) {
        SendKeys(QStringLiteral("{ENTER}"));
        Wait(100);
        TCodeEditor *editor = ActiveEditor();
        // Past the closing bracket of the call just inserted.
        if (editor) {
            // The caret may be left between the brackets or in front of them. In "newMethod(|)",
            // with the bar as the caret, one step right leaves the call; in "newMethod|()" it
            // takes two. Past both brackets neither case applies and the caret stays.
            const QPoint caret = editor->CaretPos();
            const QString line = editor->LineText(caret.y());
            if (line.mid(caret.x(), 1) == QLatin1String(")"))
                SendKeys(QStringLiteral("{RIGHT}"));
            else if (line.mid(caret.x()).startsWith(QLatin1String("()")))
                SendKeys(QStringLiteral("{RIGHT 2}"));
            // Taking a method may bring up the parameter hint. It is closed so that it does not
            // stay over the editor while the next arrow is typed.
            if (TParamCompletionPopup *hint = ParameterHint(); hint && hint->IsShowing())
                hint->CloseUp(false);
        }
        SendKeys(QStringLiteral("->"));
        WaitFor(listShowing, 3000);
        Wait(300);
        checkOutside();
    }
    CloseList();
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_CodeInsightIncludes()
{
    DeleteTempFiles();
    LogMessage(QStringLiteral("Inclusions"));
    const QStringList tail{QStringLiteral("  {"), QStringLiteral("   "), QStringLiteral("  }"), QStringLiteral("?>")};
    FreshUnit();
    SetEditorLines(QStringList{QStringLiteral("<?php"), QStringLiteral("  function function1($param1, $param2)")} + tail);
    Wait(600);
    // Each pair is the inclusion line and the function of one further unit, and each unit includes
    // the one made before it: the second includes unit1.php and the fifth unit4.php. This holds
    // together only if new units get the names unit1.php, unit2.php and so on, in the order they
    // are made.
    const char *const inclusions[][2] = {
        {"  include(\"unit1.php\");", "  function function2($param1, $param2)"},
        {"  include_once(\"unit2.php\");", "  function function3($param1, $param2)"},
        {"  require(\"unit3.php\");", "  function function4($param1, $param2)"},
        {"  require_once(\"unit4.php\");", "  function function5($param1, $param2)"},
    };
    for (const auto &[include, function] : inclusions) {
        FreshUnit();
        SetEditorLines(QStringList{QStringLiteral("<?php"), QString::fromLatin1(include), QString::fromLatin1(function)} +
                       tail);
        Wait(600);
    }
    // Completion inside the last unit of the chain opens its list.
    SendKeys(QStringLiteral("{DOWN 4}"));
    Check(OpenList(QStringLiteral("^ ")), QStringLiteral("The completion list must open in the last unit of an inclusion chain"));
    Wait(300);
    CloseList();
    // One unit was made before the loop and four in it, so five have to be closed.
    for (int i = 0; i < 5; ++i) {
        CloseActiveAnsweringNo(this);
        Wait(200);
    }
}

void TCodeInsightTests::Test_CodeInsightPredefinedFunctions()
{
    DeleteTempFiles();
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("   "), QStringLiteral("?>")});
    Wait(600);
    SendKeys(QStringLiteral("{DOWN}"));
    SendKeys(QStringLiteral("mysql"));
    OpenList(QStringLiteral("^ "));
    Wait(1000);
    // PHP 8.2's own functions of the mysqli extension, sorted.
    const QStringList rows{QStringLiteral("mysqli_affected_rows"),
                           QStringLiteral("mysqli_autocommit"),
                           QStringLiteral("mysqli_begin_transaction"),
                           QStringLiteral("mysqli_change_user"),
                           QStringLiteral("mysqli_character_set_name"),
                           QStringLiteral("mysqli_close"),
                           QStringLiteral("mysqli_commit"),
                           QStringLiteral("mysqli_connect")};
    TAutoCompletePopup *popup = CompletionList();
    for (int row = 0; row < rows.size(); ++row) {
        // Shown() gives for a visible row the index of its entry in the full list, which the typed
        // "mysql" has narrowed. A row that is not there becomes -1, for which CheckPopupItem sees
        // an empty text and fails.
        const int item = popup ? popup->Shown().value(row, -1) : -1;
        CheckPopupItem(item, rows.at(row));
    }
    Wait(2000);
    // From the first row, two Downs reach the third, mysqli_begin_transaction, and Enter inserts
    // it.
    SendKeys(QStringLiteral("{DOWN 2}{ENTER}"));
    Wait(100);
    const QString text = editorText(ActiveEditor());
    LogMultiline(QStringLiteral("editor contents"), text);
    // The inserted name replaces the typed "mysql" and brings its own brackets. The three spaces
    // after them are the original content of the line, as the typing began at column 0.
    Check(text == QStringLiteral("<?php\r\nmysqli_begin_transaction()   \r\n?>"),
          QStringLiteral("Function was not correctly inserted!"));
    Wait(500);
    if (TParamCompletionPopup *hint = ParameterHint(); hint && hint->IsShowing())
        hint->CloseUp(false);
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_CodeInsightParameters()
{
    DeleteTempFiles();
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("  /**"), QStringLiteral("   * @param string $param1"),
                    QStringLiteral("   * @param object $param2"), QStringLiteral("   * @param boolean $param3"),
                    QStringLiteral("   */"), QStringLiteral("  function testfunction($param1, $param2, $param3=false)"),
                    QStringLiteral("  {"), QStringLiteral("  "), QStringLiteral("  }"), QStringLiteral("  "),
                    QStringLiteral("?>")});
    Wait(600);
    SendKeys(QStringLiteral("{DOWN 10}"));
    // The opening bracket, typed as the character it is.
    SendKeys(QStringLiteral("testfunction{(}"));
    // The popup is looked up once, ahead of the wait, which then only watches for it to show.
    // Without one the wait runs its full eight seconds and the checks below fail without touching
    // the null pointer.
    TParamCompletionPopup *hint = ParameterHint();
    WaitFor([hint] { return hint && hint->IsShowing(); }, 8000);
    const QString text = hint ? hint->Text() : QString();
    LogMultiline(QStringLiteral("parameter hint"), text);
    Check(hint && hint->IsShowing(), QStringLiteral("The parameter hint must show after \"testfunction(\""));
    for (const char *part : {"$param1", "$param2", "$param3"})
        Check(text.contains(QString::fromLatin1(part)),
              QStringLiteral("The parameter hint must name %1, but shows: %2").arg(QString::fromLatin1(part), text));
    // Parameters count from 0. No comma has been typed after the bracket, so the first one must be
    // the marked one.
    Check(hint && hint->CurrentParameter() == 0, QStringLiteral("The parameter hint must mark the first parameter"));
    if (hint && hint->IsShowing())
        hint->CloseUp(false);
    CloseActiveAnsweringNo(this);
}

// ---- Code browsing -------------------------------------------------------------

void TCodeInsightTests::Test_CodeBrowsing()
{
    DeleteTempFiles();
    // The unit of a new page of the component library.
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"),
                    QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                    QStringLiteral("use_unit(\"forms.inc.php\");"),
                    QStringLiteral("use_unit(\"extctrls.inc.php\");"),
                    QStringLiteral("use_unit(\"stdctrls.inc.php\");"),
                    QString(),
                    QStringLiteral("//Class definition"),
                    QString(),
                    QStringLiteral("class Page1 extends Page"),
                    QStringLiteral("{"),
                    QStringLiteral("}"),
                    QString(),
                    QStringLiteral("global $application;"),
                    QString(),
                    QStringLiteral("//Creates the form"),
                    QStringLiteral("$Page1=new Page1($application);"),
                    QString(),
                    QStringLiteral("//Shows the form"),
                    QStringLiteral("$Page1->show();"),
                    QString(),
                    QStringLiteral("?>")});
    Wait(1000);
    // Clicks, gives the editor up to five seconds to arrive at the expected line, and then checks
    // it, which logs the difference if it never came. The active editor is asked for on each poll
    // because the target can be in another file, whose editor opens only during the wait.
    auto jump = [](QPoint click, const QString &expected) {
        CtrlClickAtCaret(click.x(), click.y());
        WaitFor(
            [&] {
                TCodeEditor *editor = ActiveEditor();
                return editor && editor->LineText(editor->CaretPos().y()).trimmed() == expected;
            },
            5000);
        CheckBrowsedLine(expected);
    };
    // The class the page extends, in the library's pages unit; back again.
    jump(QPoint(21, 8), QStringLiteral("class Page extends CustomPage"));
    Wait(1000);
    // Alt+Left goes back to the place the jump came from, so the caret's line must be the one that
    // was clicked.
    SendKeys(QStringLiteral("%{LEFT}"));
    Wait(1000);
    CheckBrowsedLine(QStringLiteral("class Page1 extends Page"));
    // The page's own class from where it is created; back again.
    jump(QPoint(12, 15), QStringLiteral("class Page1 extends Page"));
    Wait(1000);
    SendKeys(QStringLiteral("%{LEFT}"));
    Wait(1000);
    CheckBrowsedLine(QStringLiteral("$Page1=new Page1($application);"));
    Wait(1000);
    // The first jump may have opened the library's unit beside the test's own, so closing only the
    // active one would leave a unit behind.
    CloseAllAnsweringNo(this);
}

// ---- Robustness ----------------------------------------------------------------

void TCodeInsightTests::Test_Bug718()
{
    DeleteTempFiles();
    NewUnitItem();
    QStringList lines{QStringLiteral("<?php"), QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                      QStringLiteral("//Includes")};
    // Every unit of the component library.
    for (const char *unit : {"forms.inc.php", "extctrls.inc.php", "stdctrls.inc.php", "db.inc.php", "editors.inc.php"})
        lines << QStringLiteral("use_unit(\"%1\");").arg(QString::fromLatin1(unit));
    lines << QStringLiteral("?>");
    SetEditorLines(lines);
    Wait(2000);
    SendKeys(QStringLiteral("test"));
    Wait(2000);
    TCodeEditor *editor = ActiveEditor();
    Check(editor && editor->LineText(0).startsWith(QLatin1String("test")),
          QStringLiteral("Typing over the library's includes must reach the editor"));
    CloseList();
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_GlobalsBug()
{
    DeleteTempFiles();
    LogMessage(QStringLiteral("Globals bug"));
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("class ejemplo"), QStringLiteral("{"),
                    QStringLiteral("   public $var1;"), QString(), QStringLiteral("   public function func1($par1)"),
                    QStringLiteral("   {"), QStringLiteral("   }"), QStringLiteral("}"), QString(),
                    QStringLiteral("global $app;"), QStringLiteral("$app = new ejemplo();"), QString(),
                    QStringLiteral("?>")});
    Wait(1000);
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("require(\"unit1.php\");"), QString(),
                    QStringLiteral("  class clase2"), QStringLiteral("  {"), QStringLiteral("    function func2($par2)"),
                    QStringLiteral("    {"), QStringLiteral("      global $app;"), QString(), QString(),
                    QStringLiteral("    }"), QStringLiteral("  }"), QStringLiteral("?>")});
    Wait(2000);
    if (TCodeEditor *editor = ActiveEditor())
        editor->SetCaretPos(QPoint(6, 8));
    Wait(2000);
    SendKeys(QStringLiteral("$app->"));
    WaitFor(listShowing, 3000);
    Wait(500);
    const QStringList items = popupItems();
    // Exactly two entries: the public variable and the public method of ejemplo. More would mean
    // that the list was not limited to the type of $app.
    Check(listShowing() && items.size() == 2,
          QStringLiteral("Error in globals, must be 2 items") + QStringLiteral(" (%1)").arg(items.join(QStringLiteral(", "))));
    CloseList();
    // The second unit is in front and closes first; the one it includes becomes active and is
    // closed by the next call.
    CloseActiveAnsweringNo(this);
    Wait(200);
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_WrongObjectOp()
{
    DeleteTempFiles();
    LogMessage(QStringLiteral("Wrong object op"));
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QStringLiteral("  class test"), QStringLiteral("  {"),
                    QStringLiteral("    const MyConstant=5;"), QStringLiteral("  }"), QString(),
                    QStringLiteral("  echo test::MyConstant;"), QString(), QStringLiteral("?>")});
    Wait(1000);
    Wait(2000);
    if (TCodeEditor *editor = ActiveEditor())
        editor->SetCaretPos(QPoint(1, 7));
    Wait(2000);
    SendKeys(QStringLiteral("test->"));
    Wait(2000);
    // An arrow needs an object, and "test" is the name of a class. Either no list or an empty one
    // passes.
    Check(!listShowing() || popupItems().isEmpty(), QStringLiteral("No popup items must be shown, test is a class"));
    CloseList();
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_new()
{
    DeleteTempFiles();
    LogMessage(QStringLiteral("Test new"));
    FreshUnit();
    SetEditorLines({QStringLiteral("<?php"), QString(), QStringLiteral("?>")});
    Wait(2000);
    if (TCodeEditor *editor = ActiveEditor())
        editor->SetCaretPos(QPoint(1, 1));
    Wait(1000);
    SendKeys(QStringLiteral("$a = new "));
    Wait(1000);
    OpenList(QStringLiteral("^ "));
    Wait(300);
    // After "new" only classes, PHP's own first in sorted order.
    const QStringList items = popupItems();
    // The absence of $GLOBALS shows that this is not the usual list, which opens with the
    // predefined variables. The message shows just the first ten entries, as the full list of
    // classes is long.
    Check(!items.isEmpty() && !items.contains(QStringLiteral("$GLOBALS")) && items.contains(QStringLiteral("Exception")),
          QStringLiteral("After new the completion list must offer classes (Exception), but offers: ") +
              items.mid(0, 10).join(QStringLiteral(", ")));
    CloseList();
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_Bug_909_StaticFunction()
{
    DeleteTempFiles();
    NewUnitItem();
    // The parent class and the two interfaces are not declared in this unit, and one method is
    // both final and static while another has no body. Completion must still work behind such a
    // class.
    SetEditorLines({QStringLiteral("<?php"),
                    QStringLiteral("class myClass_2 extends myClass implements myInterface1, myInterface2"),
                    QStringLiteral("{"), QStringLiteral("  final static function function_a_tope($sito = 3)"),
                    QStringLiteral("  {"), QStringLiteral("  }"), QString(),
                    QStringLiteral("  abstract function no_body($par1 = \"go\");"), QStringLiteral("}"), QString(),
                    QString(), QString(), QStringLiteral("?>")});
    Wait(600);
    if (TCodeEditor *editor = ActiveEditor())
        editor->SetCaretPos(QPoint(1, 10));
    bool failed = false;
    // An exception is turned into a failed check, so that the lines that close the list and the
    // unit still run.
    try {
        SendKeys(QStringLiteral("^ "));
        Wait(2000);
    } catch (const std::exception &) {
        failed = true;
    }
    Check(!failed && listShowing(), QStringLiteral("static methods not working, bug #909"));
    SendKeys(QStringLiteral("{ESCAPE}"));
    Wait(1000);
    CloseActiveAnsweringNo(this);
}

void TCodeInsightTests::Test_Qrep279607()
{
    LogMessage(QStringLiteral("Qrep 279607"));
    const QString message = QStringLiteral("ERROR Qrep 279607");
    TModule *page = NewDesignedPage(false, message);
    if (!page)
        return;
    // A check box whose caption is not plain ASCII, and a button.
    DropComponentOnPage(page, QStringLiteral("CheckBox"), 10, 10);
    TPageDesignProbe *probe = PageDesign();
    // The name is read from the selection right after the drop, while the new check box is still
    // the selected component.
    const QString checkBox = probe ? probe->SelectedComponentName() : QString();
    const QString caption = QStringLiteral("Citt\u00e0");
    // An empty refusal means that the property was set. With no probe or no check box a text of
    // our own takes its place, so the check below fails with a reason.
    const QString refusal = probe && !checkBox.isEmpty()
                                ? probe->SetComponentProperty(page, checkBox, QStringLiteral("Caption"), caption)
                                : QStringLiteral("no check box was placed");
    // The order matters: the probe may be null, but in that case the refusal is not empty and the
    // right side, which uses the probe, is not evaluated. Reading the caption back shows whether
    // the accented letter survived.
    Check(refusal.isEmpty() && probe->ComponentProperty(page, checkBox, QStringLiteral("Caption")) == caption,
          message + QStringLiteral(": the check box's caption was not set (%1)").arg(refusal));
    Wait(100);
    DropComponentOnPage(page, QStringLiteral("Button"), 80, 60);
    // The drop snaps to the design grid: the double click goes a little
    // inside the button wherever it landed.
    const QRect button = probe ? probe->ComponentBounds(page, QStringLiteral("Button1")) : QRect();
    Check(!button.isEmpty(), message + QStringLiteral(": no button was placed"));
    bool raised = false;
    try {
        // An empty rectangle stops here, as there would be no button to double-click. The keys are
        // sent only once the handler has been opened, so they cannot go into some other editor.
        if (!button.isEmpty() && OpenClickHandler(page, QStringLiteral("Button1Click"), button.x() + 5, button.y() + 5, message)) {
            // The arrow is typed in two parts with a pause between them, so the editor first has
            // to deal with a lone minus after the component's name.
            SendKeys(QStringLiteral("$this->checkbox1-"));
            Wait(300);
            SendKeys(QStringLiteral(">"));
            Check(WaitFor([] { return FocusedEditorHas(QStringLiteral("$this->checkbox1->")); }, 5000),
                  message + QStringLiteral(": the member access was not typed into the handler"));
            // Code insight works on the page's code once the typing stops.
            Wait(1300);
        }
    } catch (...) {
        // Whatever is thrown while the handler is open or the keys are sent is noted here and
        // reported by the check below, and the page is still closed at the end.
        raised = true;
    }
    Check(!raised, message);
    // Besides exceptions, an error may appear as a modal box, which the code above would not
    // notice. No such box may be up when the typing is over.
    Check(!QApplication::activeModalWidget(), message + QStringLiteral(": a box is up"));
    if (listShowing())
        SendKeys(QStringLiteral("{ESCAPE}"));
    Wait(200);
    CloseAllAnsweringNo(this);
}

void TCodeInsightTests::Test_Qrep257593()
{
    LogMessage(QStringLiteral("Qrep 257593"));
    NewUnitItem();
    Wait(200);
    // The new unit's caret stands inside its PHP block.
    SendKeys(QStringLiteral("$a = 23;{ENTER}"));
    Wait(200);
    SendKeys(QStringLiteral("$b = 12;{ENTER})"));
    Wait(200);
    SendKeys(QStringLiteral("{ENTER}"));
    Wait(1000);
    OpenList(QStringLiteral("^ "));
    Wait(300);
    const QStringList items = popupItems();
    // Only the presence of both variables counts, not their position. They are assigned above the
    // caret in plain code outside any function.
    Check(items.contains(QStringLiteral("$a")) && items.contains(QStringLiteral("$b")), QStringLiteral("ERROR Qrep 257593"));
    SendKeys(QStringLiteral("{ESCAPE}"));
    Wait(200);
    CloseAllAnsweringNo(this);
}
