#include "selftest/uRefactoringTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeExplorerTree.h"
#include "platform/Waiting.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"
#include "selftest/uTestLog.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uStructure.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

// Where the suite's samples and expected texts lie below "testresources".
const QString ResourceFolder = QStringLiteral("Refactoring/");

TCodeEditor *activeEditor()
{
    return IDEIntf()->GetActiveEditor();
}

QStringList editorLines(TCodeEditor *editor)
{
    return editor ? editor->GetLines()->ToStringList() : QStringList();
}

// The content of the Refactorings tool window (the PHP personality's; the
// suite reaches it by its widgets' names).
QWidget *refactoringsContent()
{
    if (QDockWidget *dock = TIDEIntf::ToolWindow(QStringLiteral("Refactorings")))
        return dock->widget();
    return nullptr;
}

// Whether the code in the editor is analysed as it is now: the typed keys
// have arrived, no pause after a change waits to start a parse and no parse
// runs. A refactoring reads what the analysis found (the class around the
// caret, the uses of a name).
bool codeAnalysed()
{
    if (KeysPending() || IDEIntf()->IsDelayedCallArmed())
        return false;
    auto *view = dynamic_cast<TStructure *>(IDEIntf()->StructureView());
    TCodeExplorerTree *model = view ? view->CodeExplorerTree() : nullptr;
    return !model || !model->Busy();
}

// Both texts as one string, every line followed by a line break.
QString joined(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

void sendKeysApart(const QStringList &keys)
{
    for (int i = 0; i < keys.size(); ++i) {
        if (i > 0)
            Wait(500);
        SendKeys(keys.at(i));
    }
}

}  // namespace

const TAutoTestClass &TRefactoringTests::Class()
{
    using T = TRefactoringTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TRefactoringTests",
        {
            {"Test_Bug727", &T::Test_Bug727},
            {"Test_Bug733", &T::Test_Bug733},
            {"Test_Bug735", &T::Test_Bug735},
            {"Test_Bug737", &T::Test_Bug737},
            {"Test_Bug738", &T::Test_Bug738},
            {"Test_Bug739", &T::Test_Bug739},
            {"Test_Bug740", &T::Test_Bug740},
            {"Test_Bug743", &T::Test_Bug743},
            {"Test_RefactorRenameLocalVar", &T::Test_RefactorRenameLocalVar},
            {"Test_RefactorRenameGlobalVar", &T::Test_RefactorRenameGlobalVar},
            {"Test_RefactorRenameFunction", &T::Test_RefactorRenameFunction},
            {"Test_RefactorRenameMethod", &T::Test_RefactorRenameMethod},
            {"Test_RefactorRenameClass", &T::Test_RefactorRenameClass},
            {"Test_RefactorRenameField", &T::Test_RefactorRenameField},
            {"Test_RefactorRenameParameter", &T::Test_RefactorRenameParameter},
            {"Test_RefactorRenameDefine", &T::Test_RefactorRenameDefine},
            {"Test_RefactorExtractInterface", &T::Test_RefactorExtractInterface},
            {"Test_RefactorExtractSuperclass", &T::Test_RefactorExtractSuperclass},
            {"Test_RefactorExtractMethod", &T::Test_RefactorExtractMethod},
            {"Test_RefactorChangeParams", &T::Test_RefactorChangeParams},
            {"Test_RefactorDeclareField", &T::Test_RefactorDeclareField},
            {"Test_RefactorPullMembersUp", &T::Test_RefactorPullMembersUp},
            {"Test_RefactorPushMembersDown", &T::Test_RefactorPushMembersDown},
            {"Test_Qrep277895", &T::Test_Qrep277895},
            {"Test_Qrep277899", &T::Test_Qrep277899},
            {"Test_TWTAddUseUnit", &T::Test_TWTAddUseUnit},
            {"Test_TWTAddRequireOnce", &T::Test_TWTAddRequireOnce},
            {"Test_TWTAddComponent", &T::Test_TWTAddComponent},
            {"Test_TWTMultiAddComponent", &T::Test_TWTMultiAddComponent},
            {"Test_TWTRenameComponent", &T::Test_TWTRenameComponent},
            {"Test_TWTDeleteComponent", &T::Test_TWTDeleteComponent},
            {"Test_TWTMultiDeleteComponent", &T::Test_TWTMultiDeleteComponent},
            {"Test_TWTAddEvent", &T::Test_TWTAddEvent},
            {"Test_TWTAddJsEvent", &T::Test_TWTAddJsEvent},
            {"Test_TWTRenameEvent", &T::Test_TWTRenameEvent},
            {"Test_TWTChangeClassName", &T::Test_TWTChangeClassName},
            {"Test_TWTDeleteEmptyEvents", &T::Test_TWTDeleteEmptyEvents},
            {"Test_TWTDeleteEmptyJSEvents", &T::Test_TWTDeleteEmptyJSEvents},
            {"Test_RefactorRenameVarSameLine", &T::Test_RefactorRenameVarSameLine},
            {"Test_RefactorRenameVarSameLineLarger", &T::Test_RefactorRenameVarSameLineLarger},
            {"Test_RefactorRenameFieldSameLineField", &T::Test_RefactorRenameFieldSameLineField},
            {"Test_RefactorRenameFieldSameLineClass", &T::Test_RefactorRenameFieldSameLineClass},
            {"Test_RefactorRenameFieldSameLineClassShorter", &T::Test_RefactorRenameFieldSameLineClassShorter},
            {"Test_RefactorExtractSuperclass_Bug1268_1", &T::Test_RefactorExtractSuperclass_Bug1268_1},
            {"Test_RefactorExtractSuperclass_Bug1268_2", &T::Test_RefactorExtractSuperclass_Bug1268_2},
            {"Test_RefactorExtractSuperclass_Bug1268_3", &T::Test_RefactorExtractSuperclass_Bug1268_3},
            {"Test_RefactorExtractSuperclass_Bug1268_4", &T::Test_RefactorExtractSuperclass_Bug1268_4},
            {"Test_RefactorExtractSuperclass_Bug1268_5", &T::Test_RefactorExtractSuperclass_Bug1268_5},
            {"Test_RefactorExtractSuperclass_Bug1268_6", &T::Test_RefactorExtractSuperclass_Bug1268_6},
            {"Test_RefactorExtractSuperclass_Bug1268_7", &T::Test_RefactorExtractSuperclass_Bug1268_7},
            {"Test_RefactorExtractSuperclass_Bug1268_8", &T::Test_RefactorExtractSuperclass_Bug1268_8},
            {"Test_Refactor_Bug_1180_SimpleMethodRename", &T::Test_Refactor_Bug_1180_SimpleMethodRename},
            {"Test_Refactor_Bug_736_RenameMethodDerivedClass", &T::Test_Refactor_Bug_736_RenameMethodDerivedClass},
            {"Test_Bug_1085_TWTDeleteEmptyPHPEvents", &T::Test_Bug_1085_TWTDeleteEmptyPHPEvents},
            {"Test_Qrep279954", &T::Test_Qrep279954},
            {"Test_Qrep279090", &T::Test_Qrep279090},
            {"Test_Qrep278761", &T::Test_Qrep278761},
            {"Test_Qrep278392", &T::Test_Qrep278392},
            {"Test_Qrep278384", &T::Test_Qrep278384},
            {"Test_Qrep278378", &T::Test_Qrep278378},
            {"Test_Qrep278365", &T::Test_Qrep278365},
            {"Test_Qrep278364", &T::Test_Qrep278364},
            {"Test_Qrep278317", &T::Test_Qrep278317},
        });
    return suiteClass;
}

// ---- Helpers

bool TRefactoringTests::LinesContain(const QStringList &lines, const QString &text)
{
    return IndexOfLineContaining(lines, text) >= 0;
}

int TRefactoringTests::IndexOfLineContaining(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

void TRefactoringTests::AnswerPullMembersUpDialog(void *)
{
    sendKeysApart({QStringLiteral("{DOWN}"), QStringLiteral("{TAB}"), QStringLiteral("{DOWN}"),
                   QStringLiteral("{ENTER}")});
}

void TRefactoringTests::AnswerPushMembersDownDialog(void *)
{
    sendKeysApart({QStringLiteral("{DOWN}"), QStringLiteral("{DOWN}"), QStringLiteral("{TAB}"),
                   QStringLiteral("{DOWN}"), QStringLiteral("{ENTER}")});
}

QStringList TRefactoringTests::Resource(const QString &name)
{
    try {
        return ReadLogLines(GetTestResourcePath(ResourceFolder + name));
    } catch (const std::exception &) {
        LogError(QStringLiteral("Cannot read the test resource ") + ResourceFolder + name);
        return {};
    }
}

bool TRefactoringTests::PassesPhpLint(const QStringList &lines, QString *output)
{
    QString php = QStandardPaths::findExecutable(QStringLiteral("php8.2"));
    if (php.isEmpty())
        php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty()) {
        if (output)
            *output = QStringLiteral("no php program to check the syntax with");
        return false;
    }
    // The text goes in on standard input: nothing is written anywhere.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(php, {QStringLiteral("-n"), QStringLiteral("-l")});
    if (!process.waitForStarted(10000)) {
        if (output)
            *output = process.errorString();
        return false;
    }
    process.write(joined(lines).toUtf8());
    process.closeWriteChannel();
    // A short-lived child; waiting here keeps the check in the test's order.
    const bool finished = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll()).trimmed();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TCodeEditor *TRefactoringTests::NewUnitWith(const QStringList &lines, int waitAfterNew)
{
    NewUnitItem();
    if (waitAfterNew > 0)
        Wait(waitAfterNew);
    TCodeEditor *editor = activeEditor();
    Check(editor != nullptr, QStringLiteral("A new unit has no code editor"));
    if (!editor)
        return nullptr;
    TSyntaxMemoLines *memoLines = editor->GetLines();
    memoLines->Clear();
    for (const QString &line : lines)
        memoLines->Add(line);
    return editor;
}

void TRefactoringTests::PlaceCaret(TCodeEditor *editor, QPoint caret)
{
    if (editor)
        editor->SetCaretPos(caret);
}

void TRefactoringTests::SelectLines(TCodeEditor *editor, int first, int last)
{
    if (!editor)
        return;
    editor->SetCaretPos(QPoint(0, first));
    editor->setSelection(first, 0, last, int(editor->LineText(last).size()));
}

bool TRefactoringTests::RunCommand(const QString &keys, const QString &command, int waitBefore)
{
    // A refactoring is enabled once the code around the caret is analysed,
    // which a loaded machine does later: the keys are armed after that.
    WaitFor([&command] { return codeAnalysed() && IDEActionEnabled(command); }, 10000);
    // The answer is typed once the command's dialog is up, however late a
    // loaded machine puts it up.
    TypeIntoNextModal(this, keys, 0, waitBefore + 8000);
    // Keys that miss their dialog must not leave it open for ever.
    CloseLeftDialog(waitBefore + 8000, 2);
    if (ExecuteIDEAction(command)) {
        // The dialog was answered and has gone: the guard against one left
        // open must not close a later box of the test.
        if (!QApplication::activeModalWidget())
            timers[2]->stop();
        return true;
    }
    // Keys meant for a dialog must not reach the editor; the guard against
    // a dialog left open has nothing to guard.
    timers[0]->stop();
    timers[2]->stop();
    ClearDelay();
    LogMessage(QStringLiteral("The command %1 was not enabled").arg(command));
    return false;
}

void TRefactoringTests::ApplySelectedRefactoring()
{
    // A refused apply says why in a message box.
    CloseLeftDialog(3000, 3);
    QWidget *content = refactoringsContent();
    QAction *apply = content ? content->findChild<QAction *>(QStringLiteral("ApplyRefactoringCommand")) : nullptr;
    // Disabled when no pending refactoring is selected: nothing happens.
    if (apply)
        apply->trigger();
}

QStringList TRefactoringTests::RefactoringTreeText()
{
    QStringList list;
    QWidget *content = refactoringsContent();
    auto *tree = content ? content->findChild<QTreeWidget *>(QStringLiteral("vtRefactorings")) : nullptr;
    if (!tree)
        return list;
    // Depth first: each refactoring, its files and their changes.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        if (!item->text(0).isEmpty())
            list << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return list;
}

void TRefactoringTests::RemoveAllRefactorings()
{
    if (QWidget *content = refactoringsContent())
        QMetaObject::invokeMethod(content, "RemoveAll");
}

void TRefactoringTests::CompareText(TCodeEditor *editor, const QStringList &expected, const QString &message,
                                    bool logComparison)
{
    const QString actual = joined(editorLines(editor));
    const QString wanted = joined(expected);
    Check(actual == wanted, message);
    if (logComparison)
        LogFileComparison(QStringLiteral("Files (actual, expected)"), actual, wanted, QString());
}

void TRefactoringTests::CheckParses(TCodeEditor *editor, const QString &message)
{
    if (!editor)
        return;
    QString output;
    const bool parses = PassesPhpLint(editorLines(editor), &output);
    Check(parses, message + QStringLiteral(": the result does not pass php -l: ") + output);
}

void TRefactoringTests::CatchMessageBox(int delay, QString *text)
{
    // Looks every 100 ms, for delay and five seconds more, and answers the
    // first message box as soon as it is up. Each look returns at once: the
    // box comes only after the dialog below it has ended its own loop.
    auto left = std::make_shared<int>(std::max(1, (delay + 5000) / 100));
    auto look = std::make_shared<TDelayedProc>();
    *look = [this, text, left, look](void *) {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *look = nullptr; // breaks the cycle once done
            *text = box->text();
            SendKeys(QStringLiteral("{ENTER}"));
            return;
        }
        if (--*left <= 0) {
            *look = nullptr;
            return;
        }
        DelayedExecute(100, *look, nullptr, 1);
    };
    DelayedExecute(100, *look, nullptr, 1);
}

void TRefactoringTests::CloseLeftDialog(int delay, int slot)
{
    DelayedExecute(
        delay,
        [](void *) {
            // Every dialog still open, the innermost first: each one closed
            // ends its own loop as soon as the one above it has ended.
            for (int i = 0; i < 5; ++i) {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                QString text = modal->windowTitle();
                if (auto *box = qobject_cast<QMessageBox *>(modal))
                    text += QStringLiteral(": ") + box->text();
                LogError(QStringLiteral("A dialog was left open and is closed: ") + text);
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        },
        nullptr, slot);
}

std::function<bool(const QStringList &)> TRefactoringTests::Containing(const QString &text)
{
    return [text](const QStringList &lines) { return LinesContain(lines, text); };
}

TCodeEditor *TRefactoringTests::OpenSample(const TCase &c)
{
    TCodeEditor *editor = NewUnitWith(Resource(c.Input), c.WaitAfterNew);
    // A command run on the sample waits until it is enabled, which it is once
    // the code around the caret is analysed; an answer of the test's own
    // paces itself.
    if (c.Answer)
        Wait(c.WaitAfterOpen);
    else
        ProcessPendingEvents();
    return editor;
}

bool TRefactoringTests::ResultKnown(const TCase &c)
{
    return c.Holds || (c.Compare && !c.Expected.isEmpty());
}

bool TRefactoringTests::ResultHolds(const TCase &c, TCodeEditor *editor)
{
    const QStringList lines = editorLines(editor);
    if (c.Holds)
        return c.Holds(lines);
    return c.Compare && !c.Expected.isEmpty() && joined(lines) == joined(Resource(c.Expected));
}

bool TRefactoringTests::ApplyEnabled()
{
    QWidget *content = refactoringsContent();
    QAction *apply = content ? content->findChild<QAction *>(QStringLiteral("ApplyRefactoringCommand")) : nullptr;
    return apply && apply->isEnabled();
}

TCodeEditor *TRefactoringTests::RefactorAt(TCodeEditor *editor, const TCase &c)
{
    if (c.SelectTo >= 0)
        SelectLines(editor, c.Caret.y(), c.SelectTo);
    else
        PlaceCaret(editor, c.Caret);
    if (c.Answer)
        Wait(c.WaitAfterCaret);
    if (c.Answer)
        c.Answer();
    else
        RunCommand(c.Keys, c.Command, c.WaitBeforeCommand);
    // Done when the refactoring is queued in the Refactorings window, or,
    // for one applied at once, when the text shows its result.
    const bool known = ResultKnown(c);
    if (c.Apply || known)
        WaitFor([&c, known] { return (c.Apply && ApplyEnabled()) || (known && ResultHolds(c, activeEditor())); },
                c.WaitAfterCommand);
    else
        Wait(c.WaitAfterCommand);
    if (c.Apply) {
        ApplySelectedRefactoring();
        if (known && WaitFor([&c] { return ResultHolds(c, activeEditor()); }, c.WaitAfterApply))
            // Applied: no refusal box is up to be closed later.
            timers[3]->stop();
        else if (!known)
            Wait(c.WaitAfterApply);
        if (c.RemoveAll)
            RemoveAllRefactorings();
    }
    return activeEditor();
}

void TRefactoringTests::CheckResult(const TCase &c, TCodeEditor *editor)
{
    if (c.Holds)
        Check(c.Holds(editorLines(editor)), c.Message);
    else if (c.Compare)
        CompareText(editor, Resource(c.Expected), c.Message, c.LogComparison);
    CheckParses(editor, c.Message);
    if (c.WaitAtEnd > 0)
        Wait(c.WaitAtEnd);
    if (c.CloseAll)
        CloseAllAnsweringNo(this);
    else
        CloseActiveAnsweringNo(this);
}

void TRefactoringTests::RunCase(const TCase &c)
{
    CheckResult(c, RefactorAt(OpenSample(c), c));
}

// ---- Change Parameters

void TRefactoringTests::Test_Bug733()
{
    // The new parameter's place in the call holds null, so the call still
    // passes every parameter the method now takes: an empty place
    // ("method(1, $a, )") passes one argument fewer, and the call fails when
    // it runs, the new parameter having no default (before PHP 7.3 it does
    // not even parse). The parameter lists are written with ", " as laid
    // down.
    RunCase({QStringLiteral("Bug733.php"), {16, 5}, QStringLiteral("%A$nuevo{ENTER}{TAB}{ENTER}"),
             QStringLiteral("RefactorChangeParamsCommand"), QStringLiteral("Bug733.expected.php"),
             QStringLiteral("Change params operation failed")});
}

void TRefactoringTests::Test_RefactorChangeParams()
{
    // As Test_Bug733: "$b->method2(5, null);", not an empty place.
    RunCase({QStringLiteral("SampleA.php"), {15, 26}, QStringLiteral("%A$nuevo{ENTER}{TAB}{ENTER}"),
             QStringLiteral("RefactorChangeParamsCommand"), QStringLiteral("ChangeParams.expected.php"),
             QStringLiteral("Change Params operation failed")});
}

void TRefactoringTests::Test_Qrep278392()
{
    LogMessage(QStringLiteral("Qrep 278392"));
    TCase c{QStringLiteral("Qrep278392.php"), {15, 3}, QStringLiteral("%A$param2{ENTER}{TAB}{ENTER}"),
            QStringLiteral("RefactorChangeParamsCommand"), QString(), QStringLiteral("ERROR Qrep 278392")};
    c.WaitAfterNew = 500;
    c.Holds = [](const QStringList &lines) {
        for (const QString &line : lines)
            if (line.contains(QStringLiteral(" method1(")) && line.contains(QStringLiteral("$param2")))
                return true;
        return false;
    };
    RunCase(c);
}

void TRefactoringTests::Test_Qrep279954()
{
    LogMessage(QStringLiteral("Qrep279954"));
    const QStringList input = Resource(QStringLiteral("Palmito.php"));
    TCodeEditor *editor = NewUnitWith(input);
    ProcessPendingEvents();
    PlaceCaret(editor, {13, 3});
    const QString command = QStringLiteral("RefactorChangeParamsCommand");
    Check(WaitFor([&command] { return codeAnalysed() && IDEActionEnabled(command); }, 2600),
          QStringLiteral("ERROR Qrep279954: Change Parameters is not enabled on the method"));
    bool raised = false;
    QString what;
    try {
        TypeIntoNextModal(this, QStringLiteral("{ESCAPE}"), 0, 10000);
        ExecuteIDEAction(command);
        ProcessPendingEvents();
        ApplySelectedRefactoring();
        ProcessPendingEvents();
        RemoveAllRefactorings();
    } catch (const std::exception &e) {
        raised = true;
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        raised = true;
    }
    Check(!raised, QStringLiteral("ERROR Qrep279954") + (what.isEmpty() ? QString() : QStringLiteral(": ") + what));
    // Cancelled: the text stays as it was.
    Check(editorLines(activeEditor()) == input, QStringLiteral("ERROR Qrep279954: the cancelled dialog changed the text"));
    CloseActiveAnsweringNo(this);
}

// ---- Rename

void TRefactoringTests::Test_Bug735()
{
    RunCase({QStringLiteral("Bug735.php"), {11, 13}, QStringLiteral("$nuevavar{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("Bug735.expected.php"),
             QStringLiteral("Rename operation failed")});
}

void TRefactoringTests::Test_Bug737()
{
    TCase c{QStringLiteral("Bug737.php"), {15, 1}, QStringLiteral("testbaseclass{ENTER}"),
            QStringLiteral("RefactorRenameCommand"), QStringLiteral("Bug737.expected.php"),
            QStringLiteral("Rename base class operation failed")};
    // The applied rename stays listed; the next test that empties the
    // window removes it.
    c.RemoveAll = false;
    RunCase(c);
}

void TRefactoringTests::Test_Bug738()
{
    TCase c{QStringLiteral("Bug737.php"), {20, 10}, QStringLiteral("$newfield{ENTER}"),
            QStringLiteral("RefactorRenameCommand"), QStringLiteral("Bug738.expected.php"),
            QStringLiteral("Rename field operation failed")};
    c.RemoveAll = false;
    RunCase(c);
}

void TRefactoringTests::Test_RefactorRenameLocalVar()
{
    RunCase({QStringLiteral("RenameLocalVar.php"), {14, 16}, QStringLiteral("$nuevavar{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameLocalVar.expected.php"),
             QStringLiteral("Rename local var operation failed")});
}

void TRefactoringTests::Test_RefactorRenameGlobalVar()
{
    RunCase({QStringLiteral("RenameGlobalVar.php"), {14, 17}, QStringLiteral("$nuevavar{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameGlobalVar.expected.php"),
             QStringLiteral("Rename global var operation failed")});
}

void TRefactoringTests::Test_RefactorRenameFunction()
{
    RunCase({QStringLiteral("RenameFunction.php"), {9, 31}, QStringLiteral("nuevometodo{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameFunction.expected.php"),
             QStringLiteral("Rename function operation failed")});
}

void TRefactoringTests::Test_RefactorRenameMethod()
{
    RunCase({QStringLiteral("SampleC.php"), {14, 22}, QStringLiteral("newmethod{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameMethod.expected.php"),
             QStringLiteral("Rename method operation failed")});
}

void TRefactoringTests::Test_RefactorRenameClass()
{
    RunCase({QStringLiteral("SampleC.php"), {9, 9}, QStringLiteral("newclass{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameClass.expected.php"),
             QStringLiteral("Rename class operation failed")});
}

void TRefactoringTests::Test_RefactorRenameField()
{
    RunCase({QStringLiteral("RenameField.php"), {13, 11}, QStringLiteral("$newfield{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameField.expected.php"),
             QStringLiteral("Rename field operation failed")});
}

void TRefactoringTests::Test_RefactorRenameParameter()
{
    RunCase({QStringLiteral("SampleCPrime.php"), {23, 13}, QStringLiteral("$newparam{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameParameter.expected.php"),
             QStringLiteral("Rename param operation failed")});
}

void TRefactoringTests::Test_RefactorRenameDefine()
{
    RunCase({QStringLiteral("SampleAPrime.php"), {16, 1}, QStringLiteral("MYCONSTANT{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameDefine.expected.php"),
             QStringLiteral("Rename define operation failed")});
}

void TRefactoringTests::Test_RefactorRenameVarSameLine()
{
    RunCase({QStringLiteral("RenameVarSameLine.php"), {3, 1}, QStringLiteral("$leg{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameVarSameLine.expected.php"),
             QStringLiteral("Rename var same line operation failed")});
}

void TRefactoringTests::Test_RefactorRenameVarSameLineLarger()
{
    RunCase({QStringLiteral("RenameVarSameLine.php"), {3, 1}, QStringLiteral("$legolas22{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameVarSameLineLarger.expected.php"),
             QStringLiteral("Rename var same line larger operation failed")});
}

void TRefactoringTests::Test_RefactorRenameFieldSameLineField()
{
    RunCase({QStringLiteral("RenameFieldSameLine.php"), {8, 7}, QStringLiteral("$legolas22{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameFieldSameLine.expected.php"),
             QStringLiteral("Rename field same line field operation failed")});
}

void TRefactoringTests::Test_RefactorRenameFieldSameLineClass()
{
    RunCase({QStringLiteral("RenameFieldSameLine.php"), {9, 3}, QStringLiteral("$legolas22{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameFieldSameLine.expected.php"),
             QStringLiteral("Rename field same line field class operation failed")});
}

void TRefactoringTests::Test_RefactorRenameFieldSameLineClassShorter()
{
    RunCase({QStringLiteral("RenameFieldSameLine.php"), {9, 3}, QStringLiteral("$leg{ENTER}"),
             QStringLiteral("RefactorRenameCommand"), QStringLiteral("RenameFieldSameLineShorter.expected.php"),
             QStringLiteral("Rename field same line field class shorter operation failed")});
}

void TRefactoringTests::Test_Qrep278761()
{
    LogMessage(QStringLiteral("Qrep 278761"));
    TCase c{QStringLiteral("Qrep278761.php"), {2, 1}, QStringLiteral("$b{ENTER}"), QStringLiteral("RefactorRenameCommand"),
            QStringLiteral("Qrep278761.expected.php"), QStringLiteral("ERROR Qrep 278761")};
    c.CloseAll = true;
    RunCase(c);
}

void TRefactoringTests::Test_Qrep278378()
{
    LogMessage(QStringLiteral("Qrep 278378"));
    TCase c{QStringLiteral("Qrep278378.php"), {14, 5}, QStringLiteral("newmethod{ENTER}"),
            QStringLiteral("RefactorRenameCommand"), QString(), QStringLiteral("ERROR Qrep 278378")};
    c.WaitAfterNew = 200;
    c.Holds = Containing(QStringLiteral(" newmethod("));
    RunCase(c);
}

void TRefactoringTests::Test_Qrep278384()
{
    LogMessage(QStringLiteral("Qrep 278384"));
    TCase c{QStringLiteral("Qrep278384.php"), {9, 1}, QStringLiteral("newclass{ENTER}"),
            QStringLiteral("RefactorRenameCommand"), QString(), QStringLiteral("ERROR Qrep 278384")};
    c.Holds = Containing(QStringLiteral("class newclass"));
    RunCase(c);
}

void TRefactoringTests::RunQuickRename(const QString &input, QPoint caret, const QString &expected,
                                       const QString &message)
{
    // Slower to settle: the sample is parsed before the caret is placed.
    TCase c{input, caret, QStringLiteral("comeon{ENTER}"), QStringLiteral("RefactorRenameCommand"), expected, message};
    c.WaitAfterOpen = 800;
    c.WaitAfterCaret = 1800;
    c.WaitBeforeCommand = 0;
    c.WaitAfterCommand = 2000;
    c.LogComparison = false;
    c.WaitAtEnd = 0;
    RunCase(c);
}

void TRefactoringTests::Test_Refactor_Bug_1180_SimpleMethodRename()
{
    RunQuickRename(QStringLiteral("Palmito.php"), {13, 3}, QStringLiteral("SimpleMethodRename.expected.php"),
                   QStringLiteral("Error in rename method, bug #1180"));
}

void TRefactoringTests::Test_Refactor_Bug_736_RenameMethodDerivedClass()
{
    RunQuickRename(QStringLiteral("RenameMethodDerivedClass.php"), {17, 3},
                   QStringLiteral("RenameMethodDerivedClass.expected.php"),
                   QStringLiteral("Error in rename method in derived classes, bug #736"));
}

// ---- Extract Method

void TRefactoringTests::Test_Bug739()
{
    // Applied at once; nothing is queued. The new method stands after the
    // one it came from at that one's indentation (four blanks, its body one
    // formatter step deeper), separated from it by an empty line as the
    // class's methods are: generated code is aligned with the code beside
    // it. The layout written for this case put it two columns further
    // right (six blanks) with no empty line, a shift its other cases do not
    // share (a class extracted at the file's left edge stays there, Bug1268),
    // so no one rule gives them all; the engine keeps to alignment.
    TCase c{QStringLiteral("SmallClass.php"), {0, 7}, QStringLiteral("{ENTER}"),
            QStringLiteral("RefactorExtractMethodCommand"), QStringLiteral("Bug739.expected.php"),
            QStringLiteral("Extract method operation failed")};
    c.SelectTo = 7;
    c.WaitAfterCommand = 2000;
    c.Apply = false;
    RunCase(c);
}

void TRefactoringTests::Test_Bug743()
{
    const QStringList input = Resource(QStringLiteral("SmallClass.php"));
    TCodeEditor *editor = NewUnitWith(input);
    Wait(100);
    SelectLines(editor, 7, 7);
    Wait(100);
    TypeIntoNextModal(this, QStringLiteral("{ESCAPE}"), 0, 10000);
    ExecuteIDEAction(QStringLiteral("RefactorExtractMethodCommand"));
    ProcessPendingEvents();
    // Cancelled: nothing changed.
    Check(editorLines(activeEditor()) == input, QStringLiteral("The cancelled Extract Method changed the text"));
    CloseActiveAnsweringNo(this);
}

void TRefactoringTests::Test_RefactorExtractMethod()
{
    // Nothing is pending: the apply step changes nothing. Two departures
    // from the text first written for this case, both for code that runs:
    // "$var1", assigned in the extracted lines and read by "echo $var1;"
    // after them, goes to the new function by reference (passed by value
    // the echo would read an undefined variable); and the function follows
    // the one it came from instead of the "<?php" line, where it would
    // stand before a namespace or declare statement that must open the file
    // (a fatal error). Its body is in the formatter's layout ("$var1 = 10;",
    // three blanks a step), with "global $globalvar;" repeated at its head.
    TCase c{QStringLiteral("SampleAPrime.php"), {0, 5}, QStringLiteral("refactoredmethod{ENTER}"),
            QStringLiteral("RefactorExtractMethodCommand"), QStringLiteral("ExtractMethod.expected.php"),
            QStringLiteral("Extract Method operation failed")};
    c.SelectTo = 8;
    RunCase(c);
}

// ---- Extract Interface and Superclass

void TRefactoringTests::Test_RefactorExtractInterface()
{
    // The interface follows the class between empty lines, its method
    // heads six blanks in, each followed by an empty line; the class is
    // left as it was.
    RunCase({QStringLiteral("SampleAPrime.php"), {10, 11}, QStringLiteral("newinterface{ENTER}"),
             QStringLiteral("RefactorExtractInterfaceCommand"), QStringLiteral("ExtractInterface.expected.php"),
             QStringLiteral("Extract Interface operation failed")});
}

void TRefactoringTests::Test_RefactorExtractSuperclass()
{
    // The new class stands before the old one at the old class's
    // indentation (two blanks), its members one formatter step in: aligned
    // with the class beside it, where the layout first written shifted it
    // two columns right (see Test_Bug739). The lines between its members
    // hold the members' indentation, as that layout has them; the empty
    // lines between the moved members stay in the old class.
    RunCase({QStringLiteral("SampleAPrime.php"), {10, 11}, QStringLiteral("superclass{ENTER}"),
             QStringLiteral("RefactorExtractSuperclassCommand"), QStringLiteral("ExtractSuperclass.expected.php"),
             QStringLiteral("Extract Superclass operation failed")});
}

void TRefactoringTests::Test_Qrep277895()
{
    // Aligned with the class it comes from, as in
    // Test_RefactorExtractSuperclass.
    RunCase({QStringLiteral("Qrep277895.php"), {15, 3}, QStringLiteral("Superclass{ENTER}"),
             QStringLiteral("RefactorExtractSuperclassCommand"), QStringLiteral("Qrep277895.expected.php"),
             QStringLiteral("Extract Superclass operation failed")});
}

void TRefactoringTests::Test_Qrep277899()
{
    const QString message = QStringLiteral("Declare Field inside a form page's event handler");
    TModule *page = NewDesignedPage(false, message);
    QWidget *form = page ? ShowPageDesign(page) : nullptr;
    if (!form)
        return;
    // A double click on the bare page writes the page's default handler.
    const QString head = QStringLiteral("function %1").arg(PageDesign()->PageName(page));
    MoveMouseToControl(form, 100, 100);
    Wait(200);
    MouseDoubleClick();
    Check(WaitFor([&head] { return FocusedEditorHas(head); }, 15000),
          message + QStringLiteral(": the double click shows no handler of the page in the code"));
    SendKeys(QStringLiteral("aa{LEFT}"));
    Check(WaitFor([] { return FocusedEditorHas(QStringLiteral("aa")); }, 5000),
          message + QStringLiteral(": the name was not typed into the handler"));
    Wait(600);
    // A bare name is no statement: the command stays off on the broken code,
    // and runs nothing when asked all the same.
    bool raised = false;
    try {
        if (IDEActionEnabled(QStringLiteral("RefactorDeclareFieldCommand"))) {
            TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 0, 5000);
            ExecuteIDEAction(QStringLiteral("RefactorDeclareFieldCommand"));
        }
        Wait(1500);
    } catch (...) {
        raised = true;
    }
    Check(!raised, message + QStringLiteral(": Declare Field raised"));
    Check(!QApplication::activeModalWidget(), message + QStringLiteral(": a box is still up"));
    Check(ActiveEditor() && ActiveEditor()->GetLines()->ToStringList().join(QLatin1Char('\n')).contains(head),
          message + QStringLiteral(": the page's handler is gone"));
    // The page goes with its test, so the next one starts clean.
    CloseAllAnsweringNo(this);
}

void TRefactoringTests::RunExtractSuperclassHead(int number)
{
    // The line after the moved field holds the members' indentation (three
    // blanks), as between the members of Test_RefactorExtractSuperclass;
    // the rest is the layout written for these heads.
    TCase c{QStringLiteral("ExtractSuperclass_%1.php").arg(number), {11, 1}, QStringLiteral("fourth{ENTER}"),
            QStringLiteral("RefactorExtractSuperclassCommand"), QStringLiteral("ExtractSuperclass_%1.expected.php").arg(number),
            QStringLiteral("Extract Superclass Bug1268_%1 operation failed").arg(number)};
    c.WaitAfterCaret = 700;
    c.WaitBeforeCommand = 0;
    c.WaitAfterApply = 1500;
    RunCase(c);
}

void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_1() { RunExtractSuperclassHead(1); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_2() { RunExtractSuperclassHead(2); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_3() { RunExtractSuperclassHead(3); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_4() { RunExtractSuperclassHead(4); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_5() { RunExtractSuperclassHead(5); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_6() { RunExtractSuperclassHead(6); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_7() { RunExtractSuperclassHead(7); }
void TRefactoringTests::Test_RefactorExtractSuperclass_Bug1268_8() { RunExtractSuperclassHead(8); }

void TRefactoringTests::Test_Qrep278317()
{
    LogMessage(QStringLiteral("Qrep 278317"));
    const QString message = QStringLiteral("ERROR Qrep 278317");
    const TCase first{QStringLiteral("SampleAPrime.php"), {10, 11}, QStringLiteral("superclass{ENTER}"),
                      QStringLiteral("RefactorExtractSuperclassCommand"), QString(), message};
    // The second extraction starts on the head of the first one's class.
    TCase second{QString(), {10, 12}, QStringLiteral("super_superclass{ENTER}"),
                 QStringLiteral("RefactorExtractSuperclassCommand"), QString(), message};
    second.Holds = Containing(QStringLiteral("super_superclass"));
    RefactorAt(OpenSample(first), first);
    Wait(100);
    CheckResult(second, RefactorAt(activeEditor(), second));
}

// ---- Declare Field

void TRefactoringTests::Test_RefactorDeclareField()
{
    struct TPass
    {
        QPoint Caret;
        const char *Keys;
        int WaitAfter;
    };
    // Each caret stands inside method1 of class test; the fields declared
    // before move its lines down.
    const TPass passes[] = {
        {{15, 22}, "$newfield1{ENTER}", 1600},
        {{15, 20}, "$newfield2{TAB}{UP}{ENTER}", 100},
        {{15, 20}, "$newfield3{TAB}{UP}{UP}{ENTER}", 100},
        {{15, 20}, "$newfield4{TAB}{UP}{UP}{UP}{ENTER}", 1500},
    };
    TCodeEditor *editor = NewUnitWith(Resource(QStringLiteral("SampleA.php")));
    Wait(100);
    int number = 0;
    for (const TPass &pass : passes) {
        PlaceCaret(activeEditor(), pass.Caret);
        ProcessPendingEvents();
        RunCommand(QString::fromLatin1(pass.Keys), QStringLiteral("RefactorDeclareFieldCommand"));
        // Declared at once: the field's name is in the code.
        const QString field = QStringLiteral("$newfield%1").arg(++number);
        WaitFor([&field] { return LinesContain(editorLines(activeEditor()), field); }, std::max(pass.WaitAfter, 1500));
    }
    editor = activeEditor();
    CompareText(editor, Resource(QStringLiteral("DeclareField.expected.php")),
                QStringLiteral("Declare Field operation failed"), true);
    CheckParses(editor, QStringLiteral("Declare Field operation failed"));
    Wait(100);
    CloseActiveAnsweringNo(this);
}

// ---- Pull Members Up, Push Members Down

void TRefactoringTests::Test_Bug740()
{
    TCodeEditor *editor = NewUnitWith(Resource(QStringLiteral("Bug740.php")));
    Wait(100);
    PlaceCaret(editor, {11, 11});
    Wait(100);
    Wait(1500);
    Check(!IDEActionEnabled(QStringLiteral("RefactorPullMembersUpCommand")),
          QStringLiteral("Pull Members should not be enabled"));
    CloseActiveAnsweringNo(this);
}

void TRefactoringTests::Test_RefactorPullMembersUp()
{
    TCase c{QStringLiteral("SampleB.php"), {10, 14}, QStringLiteral("{DOWN} {TAB}{DOWN}{ENTER}"),
            QStringLiteral("RefactorPullMembersUpCommand"), QStringLiteral("PullMembersUp.expected.php"),
            QStringLiteral("Pull Members Up operation failed")};
    c.WaitAfterApply = 1500;
    RunCase(c);
}

void TRefactoringTests::RunRefusedPushDown(const QString &input, const std::function<void()> &answer,
                                           const QString &member, const QString &message)
{
    QString refusal;
    // The text must stay as it was: the sample is its own expected text.
    TCase c{input, {10, 14}, QString(), QString(), input, message};
    c.Answer = [&] {
        CatchMessageBox(4500, &refusal);
        answer();
    };
    c.WaitAfterApply = 1500;
    TCodeEditor *editor = RefactorAt(OpenSample(c), c);
    LogMessage(QStringLiteral("The refactoring was refused: ") + refusal);
    Check(refusal.startsWith(member + QStringLiteral(" is still used on line")),
          message + QStringLiteral(": the push down must be refused for ") + member + QStringLiteral(", but the answer was: ") +
              (refusal.isEmpty() ? QStringLiteral("(none)") : refusal));
    CheckResult(c, editor);
}

void TRefactoringTests::Test_RefactorPushMembersDown()
{
    // The field and method2 checked: method1 stays and reads the field, and
    // "$b->method2(5)" stays below, so the engine refuses and names the
    // first use it finds.
    RunRefusedPushDown(
        QStringLiteral("SampleB.php"),
        [this] {
            RunCommand(QStringLiteral("{DOWN}{DOWN} {TAB}{DOWN}{ENTER}"), QStringLiteral("RefactorPushMembersDownCommand"));
        },
        QStringLiteral("$param1"), QStringLiteral("Push Members Down operation failed"));
}

void TRefactoringTests::Test_Qrep278365()
{
    LogMessage(QStringLiteral("Qrep 278365"));
    TCase c{QStringLiteral("Qrep278365.php"), {13, 6}, QString(), QString(), QString(),
            QStringLiteral("ERROR Qrep 278365")};
    c.Answer = [this] {
        const QString command = QStringLiteral("RefactorPullMembersUpCommand");
        WaitFor([&command] { return codeAnalysed() && IDEActionEnabled(command); }, 1500);
        AnswerNextModal(this, [](QWidget *) { AnswerPullMembersUpDialog(nullptr); }, 0, 10000);
        CloseLeftDialog(8000, 2);
        ExecuteIDEAction(command);
    };
    c.WaitAfterApply = 1500;
    c.Holds = [](const QStringList &lines) {
        const int index = IndexOfLineContaining(lines, QStringLiteral("public $param1"));
        return index >= 0 && index < 4;
    };
    RunCase(c);
}

void TRefactoringTests::Test_Qrep278364()
{
    LogMessage(QStringLiteral("Qrep 278364"));
    // Every member checked: "$b->method2(5)" stays below the classes, so
    // the engine refuses.
    RunRefusedPushDown(
        QStringLiteral("Qrep278364.php"),
        [this] {
            const QString command = QStringLiteral("RefactorPushMembersDownCommand");
            AnswerNextModal(this, [](QWidget *) { AnswerPushMembersDownDialog(nullptr); }, 0, 11500);
            CloseLeftDialog(9500, 2);
            WaitFor([&command] { return codeAnalysed() && IDEActionEnabled(command); }, 1500);
            ExecuteIDEAction(command);
        },
        QStringLiteral("method2"), QStringLiteral("ERROR Qrep 278364"));
}

// ---- The page designer's edits of a page's code

namespace {

// The line of sample B that holds the opening brace of class derived.
const int DerivedBraceLine = 40;
// An include file that exists nowhere.
const QString AbsentInclude = QStringLiteral("tessaly_absent_unit.inc.php");
const QString DerivedClass = QStringLiteral("derived");

TDesignerSourceEditsLink *sourceEdits()
{
    TDesignerSourceEditsLink *link = DesignerSourceEdits();
    if (!link)
        LogError(QStringLiteral("The PHP personality's page code edits are not there"));
    return link;
}

QStringList buttonNames(int first, int last, int step)
{
    QStringList names;
    for (int n = first; n <= last; n += step)
        names << QStringLiteral("$Button%1").arg(n);
    return names;
}

}  // namespace

QString TRefactoringTests::FieldLine(int number)
{
    return QStringLiteral("      public $Button%1 = null;").arg(number);
}

QStringList TRefactoringTests::SampleWithFields(int count)
{
    QStringList lines = Resource(QStringLiteral("SampleB.php"));
    for (int n = count; n >= 1; --n)
        lines.insert(DerivedBraceLine + 1, FieldLine(n));
    return lines;
}

QStringList TRefactoringTests::JsHandlerBody()
{
    return {QStringLiteral("?>"), QStringLiteral("//Add your javascript code here"), QString(),
            QStringLiteral("<?php")};
}

QStringList TRefactoringTests::HandlerLines(const QString &name, const QStringList &body)
{
    const QString bodyIndent(10, QLatin1Char(' '));
    QStringList lines{QStringLiteral("      function %1($sender, $params)").arg(name), QStringLiteral("      {")};
    for (const QString &line : body)
        lines << bodyIndent + line;
    lines << QStringLiteral("      }") << QString();
    return lines;
}

QStringList TRefactoringTests::SampleWithHandlers()
{
    QStringList lines = SampleWithFields(18);
    QStringList handlers = HandlerLines(QStringLiteral("newjsevent"), JsHandlerBody());
    handlers.removeLast();
    QStringList plain = HandlerLines(QStringLiteral("newevent"), {QString()});
    plain.removeLast();
    handlers << plain;
    const int after = DerivedBraceLine + 18;
    for (int i = 0; i < handlers.size(); ++i)
        lines.insert(after + 1 + i, handlers.at(i));
    return lines;
}

void TRefactoringTests::CheckHandlerCaret(int col, int line)
{
    Check(col == 6, QStringLiteral("Add event failed, x should be 7, but is ") + QString::number(col));
    Check(line == 61, QStringLiteral("Add event failed, y should be 62, but is ") + QString::number(line));
}

void TRefactoringTests::RunSourceEdit(const QStringList &input, const TSourceEdit &edit, const QStringList &expected,
                                      const QString &message)
{
    TCodeEditor *editor = NewUnitWith(input);
    // The edit works on the editor's lines as they are: nothing to wait for
    // but what the new unit posted.
    ProcessPendingEvents();
    if (editor)
        edit(IDEIntf()->GetActiveFileName(), IDEIntf()->GetActiveEditor());
    const QString wanted = joined(expected);
    WaitFor([&wanted] { return joined(editorLines(activeEditor())) == wanted; }, 1500);
    CompareText(activeEditor(), expected, message, true);
    Wait(100);
    CloseActiveAnsweringNo(this);
}

void TRefactoringTests::Test_TWTAddUseUnit()
{
    QStringList expected = Resource(QStringLiteral("SampleB.php"));
    expected.insert(1, QStringLiteral("use_unit(\"%1\");").arg(AbsentInclude));
    RunSourceEdit(
        Resource(QStringLiteral("SampleB.php")),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddUseUnit(fileName, editor, AbsentInclude);
        },
        expected, QStringLiteral("Add Uses operation failed"));
}

void TRefactoringTests::Test_TWTAddRequireOnce()
{
    QStringList expected = Resource(QStringLiteral("SampleB.php"));
    expected.insert(1, QStringLiteral("require_once(\"%1\");").arg(AbsentInclude));
    RunSourceEdit(
        Resource(QStringLiteral("SampleB.php")),
        [](const QString &, TCodeEditor *) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddRequireOnce(AbsentInclude);
        },
        expected, QStringLiteral("Require Once operation failed"));
}

void TRefactoringTests::Test_TWTAddComponent()
{
    RunSourceEdit(
        Resource(QStringLiteral("SampleB.php")),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddComponentField(fileName, editor, DerivedClass, QStringLiteral("$Button1"));
        },
        SampleWithFields(1), QStringLiteral("Add Component (single) operation failed"));
}

void TRefactoringTests::Test_TWTMultiAddComponent()
{
    RunSourceEdit(
        Resource(QStringLiteral("SampleB.php")),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddComponentFields(fileName, editor, buttonNames(1, 18, 1), DerivedClass);
        },
        SampleWithFields(18), QStringLiteral("Add Component (multi) operation failed"));
}

void TRefactoringTests::Test_TWTRenameComponent()
{
    QStringList expected = SampleWithFields(1);
    expected[DerivedBraceLine + 1] = QStringLiteral("      public $NewButtonName = null;");
    RunSourceEdit(
        SampleWithFields(1),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->RenameComponent(fileName, editor, DerivedClass, QStringLiteral("$Button1"),
                                      QStringLiteral("$NewButtonName"));
        },
        expected, QStringLiteral("Rename Component operation failed"));
}

void TRefactoringTests::Test_TWTDeleteComponent()
{
    RunSourceEdit(
        SampleWithFields(1),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->DeleteComponentField(fileName, editor, DerivedClass, QStringLiteral("$Button1"));
        },
        Resource(QStringLiteral("SampleB.php")), QStringLiteral("Delete Component (single) operation failed"));
}

void TRefactoringTests::Test_TWTMultiDeleteComponent()
{
    // The fields of the odd buttons go; the even ones keep their order.
    QStringList expected = Resource(QStringLiteral("SampleB.php"));
    const QStringList kept = buttonNames(2, 18, 2);
    for (int i = 0; i < kept.size(); ++i)
        expected.insert(DerivedBraceLine + 1 + i, FieldLine(2 * (i + 1)));
    RunSourceEdit(
        SampleWithFields(18),
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->DeleteComponentFields(fileName, editor, buttonNames(1, 17, 2), DerivedClass);
        },
        expected, QStringLiteral("Delete Component (multi) operation failed"));
}

void TRefactoringTests::Test_TWTAddEvent()
{
    QStringList expected = SampleWithFields(18);
    const QStringList handler = HandlerLines(QStringLiteral("newevent"), {QString()});
    for (int i = 0; i < handler.size(); ++i)
        expected.insert(DerivedBraceLine + 19 + i, handler.at(i));
    int col = 0;
    int line = 0;
    RunSourceEdit(
        SampleWithFields(18),
        [&col, &line](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddEventHandler(fileName, editor, QStringLiteral("newevent"), QString(), DerivedClass, line,
                                      col);
        },
        expected, QStringLiteral("Add event operation failed"));
    CheckHandlerCaret(col, line);
}

void TRefactoringTests::Test_TWTAddJsEvent()
{
    QStringList expected = SampleWithFields(18);
    const QStringList handler = HandlerLines(QStringLiteral("newjsevent"), JsHandlerBody());
    for (int i = 0; i < handler.size(); ++i)
        expected.insert(DerivedBraceLine + 19 + i, handler.at(i));
    // The body as the designer writes it: lines ended by carriage returns
    // alone.
    const QString body = JsHandlerBody().join(QLatin1Char('\r'));
    int col = 0;
    int line = 0;
    RunSourceEdit(
        SampleWithFields(18),
        [&col, &line, &body](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->AddEventHandler(fileName, editor, QStringLiteral("newjsevent"), body, DerivedClass, line, col);
        },
        expected, QStringLiteral("Add JS event operation failed"));
    CheckHandlerCaret(col, line);
}

void TRefactoringTests::Test_TWTRenameEvent()
{
    QStringList expected = SampleWithHandlers();
    expected[59] = QStringLiteral("      function modifiedjsevent($sender, $params)");
    expected[66] = QStringLiteral("      function modifiedevent($sender, $params)");
    RunSourceEdit(
        SampleWithHandlers(),
        [](const QString &fileName, TCodeEditor *editor) {
            TDesignerSourceEditsLink *link = sourceEdits();
            if (!link)
                return;
            link->RenameEventHandler(fileName, editor, DerivedClass, QStringLiteral("newjsevent"),
                                     QStringLiteral("modifiedjsevent"));
            link->RenameEventHandler(IDEIntf()->GetActiveFileName(), editor, DerivedClass,
                                     QStringLiteral("newevent"), QStringLiteral("modifiedevent"));
        },
        expected, QStringLiteral("Rename event operation failed"));
}

void TRefactoringTests::Test_TWTChangeClassName()
{
    const QStringList input{QStringLiteral("<?php"),
                            QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                            QStringLiteral("//Includes"),
                            QStringLiteral("use_unit(\"forms.inc.php\");"),
                            QStringLiteral("use_unit(\"extctrls.inc.php\");"),
                            QStringLiteral("use_unit(\"stdctrls.inc.php\");"),
                            QString(),
                            QStringLiteral("//Class definition"),
                            QStringLiteral("class Page63 extends Page"),
                            QStringLiteral("{"),
                            QStringLiteral("}"),
                            QString(),
                            QStringLiteral("global $application;"),
                            QString(),
                            QStringLiteral("global $Page63;"),
                            QString(),
                            QStringLiteral("//Creates the form"),
                            QStringLiteral("$Page63=new Page63($application);"),
                            QString(),
                            QStringLiteral("//Read from resource file"),
                            QStringLiteral("$Page63->loadResource(__FILE__);"),
                            QString(),
                            QStringLiteral("//Shows the form"),
                            QStringLiteral("$Page63->show();"),
                            QString(),
                            QStringLiteral("?>")};
    QStringList expected = input;
    expected[8] = QStringLiteral("class NewPage extends Page");
    expected[14] = QStringLiteral("global $NewPage;");
    expected[17] = QStringLiteral("$NewPage=new NewPage($application);");
    expected[20] = QStringLiteral("$NewPage->loadResource(__FILE__);");
    expected[23] = QStringLiteral("$NewPage->show();");
    RunSourceEdit(
        input,
        [](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->ChangeClassName(fileName, editor, QStringLiteral("Page63"), QStringLiteral("NewPage"));
        },
        expected, QStringLiteral("Rename class operation failed"));
}

void TRefactoringTests::Test_TWTDeleteEmptyEvents()
{
    QStringList expected = SampleWithHandlers();
    expected.erase(expected.begin() + 66, expected.begin() + 70);
    QStringList deleted;
    RunSourceEdit(
        SampleWithHandlers(),
        [&deleted](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->DeleteEmptyEvents(fileName, editor, DerivedClass,
                                        {QStringLiteral("newjsevent"), QStringLiteral("newevent")}, deleted);
        },
        expected, QStringLiteral("Delete Empty events operation failed"));
    Check(deleted.size() == 1, QStringLiteral("Deleted Empty Events failed, deleted.count must be 1 and is ") +
                                   QString::number(deleted.size()));
    if (deleted.size() == 1)
        Check(deleted.first() == QStringLiteral("newevent"),
              QStringLiteral("Deleted Empty Events failed, deleted[0] must be newevent and is ") + deleted.first());
}

void TRefactoringTests::Test_TWTDeleteEmptyJSEvents()
{
    QStringList expected = SampleWithHandlers();
    expected.erase(expected.begin() + 59, expected.begin() + 66);
    QStringList deleted;
    RunSourceEdit(
        SampleWithHandlers(),
        [&deleted](const QString &fileName, TCodeEditor *editor) {
            if (TDesignerSourceEditsLink *link = sourceEdits())
                link->DeleteEmptyJSEvents(fileName, editor, DerivedClass,
                                          {QStringLiteral("newjsevent"), QStringLiteral("newevent")}, deleted);
        },
        expected, QStringLiteral("Delete Empty JS events operation failed"));
    Check(deleted.size() == 1, QStringLiteral("Deleted Empty JS Events failed, deleted.count must be 1 and is ") +
                                   QString::number(deleted.size()));
    if (deleted.size() == 1)
        Check(deleted.first() == QStringLiteral("newjsevent"),
              QStringLiteral("Deleted JS Empty Events failed, deleted[0] must be newjsevent and is ") +
                  deleted.first());
}

// ---- The page designer's edits driven through the designer

void TRefactoringTests::Test_Bug_1085_TWTDeleteEmptyPHPEvents()
{
    const QString message = QStringLiteral("Delete empty php events not working, bug #1085");
    DeleteTempFiles();
    NewFormItem();
    WaitFor([] { return IDEIntf()->GetActiveModule() && PageDesignForm(IDEIntf()->GetActiveModule()); }, 20000);
    TModule *page = IDEIntf()->GetActiveModule();
    QWidget *form = PageDesignForm(page);
    Check(form != nullptr, message + QStringLiteral(": no new page with a design"));
    if (!form)
        return;
    const auto editorHas = [](const QString &text) { return [text] { return FocusedEditorHas(text); }; };
    // A button placed, then a double click on it makes its default handler
    // and shows it in the code.
    DropComponentOnPage(page, QStringLiteral("Button"), 120, 80);
    MoveMouseToControl(form, 125, 83);
    MouseDoubleClick();
    Check(WaitFor(editorHas(QStringLiteral("function Button1Click($sender, $params)")), 20000),
          message + QStringLiteral(": the double click shows no handler in the code"));
    SendKeys(QStringLiteral("Test::test{(}{)};"));
    Check(WaitFor(editorHas(QStringLiteral("Test::test();")), 10000),
          message + QStringLiteral(": the call was not typed into the handler"));
    // A class Test with an empty static function test, at file level
    // before the page's globals.
    TCodeEditor *editor = activeEditor();
    const int classLine = IndexOfLineContaining(editorLines(editor), QStringLiteral("global $application;"));
    Check(classLine >= 0, message + QStringLiteral(": the page's code has no global $application"));
    if (editor && classLine >= 0)
        editor->SetCaretPos(QPoint(0, classLine));
    const QStringList keys{QStringLiteral("class Test{ENTER}"), QStringLiteral("{{}"), QStringLiteral("{ENTER}"),
                           QStringLiteral("  static function test{(}{)}"), QStringLiteral("{ENTER}"),
                           QStringLiteral("  {{}"), QStringLiteral("{ENTER}"), QStringLiteral("  {}}"),
                           QStringLiteral("{ENTER}"), QStringLiteral("}"), QStringLiteral("{ENTER}")};
    for (const QString &key : keys)
        SendKeys(key);
    Check(WaitFor(editorHas(QStringLiteral("static function test()")), 10000),
          message + QStringLiteral(": the class was not typed"));
    // Saving removes the page's empty handlers; this one holds a call.
    TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 0);
    if (TModule *module = IDEIntf()->GetActiveModule())
        module->Save();
    WaitFor([] {
        TModule *module = IDEIntf()->GetActiveModule();
        return module && !module->IsModified() && !QApplication::activeModalWidget();
    }, 20000);
    const QStringList lines = editorLines(activeEditor());
    const int head = IndexOfLineContaining(lines, QStringLiteral("function Button1Click($sender, $params)"));
    Check(head >= 0, message);
    Check(head >= 0 && IndexOfLineContaining(lines.mid(head), QStringLiteral("Test::test();")) >= 0 &&
              IndexOfLineContaining(lines.mid(head), QStringLiteral("Test::test();")) <= 3,
          message + QStringLiteral(": the handler's call is gone"));
    CloseActiveAnsweringNo(this);
}

void TRefactoringTests::Test_Bug727()
{
    const QString message = QStringLiteral("Rename a global var on Vorn operation failed");
    TModule *page = NewDesignedPage(false, message);
    if (!page)
        return;
    IDEIntf()->SetActiveViewIndex(0);
    TCodeEditor *editor = activeEditor();
    const int line = IndexOfLineContaining(editorLines(editor), QStringLiteral("global $application;"));
    Check(line >= 0, message + QStringLiteral(": the page's code has no global $application"));
    // On "$application" of the page's global line.
    PlaceCaret(editor, {12, line});
    Wait(100);
    RunCommand(QStringLiteral("$myapplication{ENTER}"), QStringLiteral("RefactorRenameCommand"), 1500);
    const QString file = QFileInfo(IDEIntf()->GetActiveFileName()).fileName();
    const QString pageClass = PageDesign() ? PageDesign()->PageName(page) : QString();
    // Only the project's own files are edited: the component library that
    // the page includes declares the same global, but is never rewritten.
    const QStringList expected{
        QStringLiteral("Rename global $application to $myapplication in ") + file,
        file,
        QStringLiteral("global $application; -> global $myapplication;"),
        QStringLiteral("$%1=new %1($application); -> $%1=new %1($myapplication);").arg(pageClass)};
    QStringList tree;
    WaitFor([&tree, &expected] { return (tree = RefactoringTreeText()) == expected; }, 5000);
    Check(tree == expected, message);
    LogFileComparison(QStringLiteral("Files (actual, expected)"), joined(tree), joined(expected), QString());
    Check(file.compare(QStringLiteral("unit1.php"), Qt::CaseInsensitive) == 0 && pageClass == QStringLiteral("Page1"),
          message + QStringLiteral(": the new page is %1 with the class %2, not unit1.php with Page1").arg(file, pageClass));
    // Only queued: the page's code is as it was.
    Check(LinesContain(editorLines(activeEditor()), QStringLiteral("global $application;")),
          message + QStringLiteral(": the rename was applied without being asked"));
    Wait(100);
    // The pending rename goes with the page, so the next test starts clean.
    RemoveAllRefactorings();
    CloseActiveAnsweringNo(this);
}

void TRefactoringTests::Test_Qrep279090()
{
    LogMessage(QStringLiteral("Qrep 279090"));
    const QString message = QStringLiteral("ERROR Qrep 279090");
    DeleteTempFiles();
    DelayedType(1000, QStringLiteral("{ENTER}"), 1, 0);
    DelayedType(3000, QStringLiteral("{ENTER}"), 1, 1);
    NewApplicationItem();
    TModule *page = IDEIntf()->GetActiveModule();
    QWidget *form = PageDesignForm(page);
    Check(form != nullptr, message + QStringLiteral(": no new page with a design"));
    if (!form)
        return;
    DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
    Wait(200);
    const auto doubleClickButton = [form] {
        MoveMouseToControl(form, 15, 12);
        Wait(100);
        MouseDoubleClick();
    };
    doubleClickButton();
    Wait(200);
    SendKeys(QStringLiteral("echo \"hi!\";"));
    Wait(200);
    SendKeys(QStringLiteral("{F12}"));
    Wait(400);
    doubleClickButton();
    Wait(500);
    const QStringList lines = editorLines(activeEditor());
    int count = 0;
    for (const QString &line : lines)
        count += line.contains(QStringLiteral("Button1Click"));
    Check(count == 1, message + QStringLiteral(": %1 lines name Button1Click").arg(count));
    Check(LinesContain(lines, QStringLiteral("echo \"hi!\";")), message + QStringLiteral(": the handler's echo is gone"));
    // The unit's question and the project's; the slot of the second also
    // drops the start's Enter if it is still waiting.
    CloseAllAnsweringNoTwice(this);
}
