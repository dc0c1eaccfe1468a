// The code editor's own behaviour: text scanners, the status bar, code
// browsing, options and source settings, the colour scheme, search, brackets,
// folding and code templates.

#include "EditorFixture.h"
#include "editor/CodeEditorServices.h"
#include "editor/MemoLines.h"
#include "editor/MemoHints.h"
#include "editor/SyntaxLexer.h"
#include "editor/SyntaxParser.h"
#include "editor/TemplatePopup.h"
#include "tests/common/TestSupport.h"

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTest>

using namespace editortest;

namespace {

// Keeps the panel texts in memory, so the editor writes through SetPanelText and a test reads
// Texts directly. No index is checked beyond what the list itself asserts, so a caller has to
// respect PanelCount; the two-panel bar in statusBar() depends on this.
class TPanels : public TStatusPanels
{
public:
    QStringList Texts;
    // The list starts with count null strings, so a panel that was not written to compares equal
    // to QString().
    explicit TPanels(int count) : Texts(count) {}
    int PanelCount() const override { return int(Texts.size()); }
    QString PanelText(int i) const override { return Texts.at(i); }
    void SetPanelText(int i, const QString &t) override { Texts[i] = t; }
};

// Overrides one string option for a scope. The old value is read in the initialiser list, before
// the body writes the new one, and the destructor puts it back, also when a failed check returns
// early. An editor notices neither change until ApplyEditorOptions is called.
struct TOption
{
    QString Category, Name, Old;
    TOption(const QString &c, const QString &n, const QString &v) : Category(c), Name(n), Old(GetStringOption(c, n))
    {
        SetStringOption(c, n, v);
    }
    // Restores the stored option only. An editor that had applied the override keeps it until the
    // next ApplyEditorOptions, which is why the tests call that again after such a block.
    ~TOption() { SetStringOption(Category, Name, Old); }
};

// Services that record what the editor asks of the IDE.
class TRecordingServices : public TCodeEditorServices
{
public:
    TPanels Bar{5};
    // One entry for each recorded request, in order of arrival, so a test can ask what came first
    // as well as whether something came.
    QStringList Calls;
    // Set by a test to play a running macro recording, which the editor asks about when it fills
    // the status bar.
    bool Recording = false;
    TStatusPanels *StatusBar() override { return &Bar; }
    void ShowSearchBar(TCodeEditor *) override { Calls << QStringLiteral("show search bar"); }
    void HideSearchBar() override { Calls << QStringLiteral("hide search bar"); }
    bool MacroRecording() override { return Recording; }
    void SearchBarWrappedAround(TCodeEditor *) override { Calls << QStringLiteral("wrapped"); }
    // The text is joined to the prefix, so a search for "fun" is recorded as "text fun".
    void SearchBarTextChanged(TCodeEditor *, const QString &text) override { Calls << QStringLiteral("text ") + text; }
    void ShowReplaceDialog(TCodeEditor *) override { Calls << QStringLiteral("replace"); }
    void EditorDestroyed(TCodeEditor *) override { Calls << QStringLiteral("destroyed"); }
};

// Gives a viewport point inside the character at charOffset. Scintilla returns the top left corner
// of the character, and the 2 and 4 pixels added move the point off that edge, so that a click
// there hits this character and not its neighbour or the line above.
QPoint PointOf(TCodeEditor *e, int charOffset)
{
    // Scintilla positions count bytes and the tests count characters, so the offset has to be
    // converted before it is sent.
    const int pos = e->StrPosToPos(charOffset);
    // The message takes the position as its second argument and ignores the first. The 0UL and
    // long types select the matching SendScintilla overload.
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(pos)));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(pos)));
    return QPoint(x + 2, y + 4);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. Each test makes its own editor
// fixture, but the services hub, the options and the hint window factory outlive a test, so a test
// that changes one of them has to put it back.
class tst_codeeditor_behaviour : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so the options are there when the first editor reads them.
    void initTestCase() { EnsureOptions(); }
    void scanners_data();
    void scanners();
    void statusBar();
    void codeBrowsing();
    void editorOptions();
    void undoLimitZeroKeepsNoUndo();
    void sourceSettings();
    void colorScheme();
    void searchMarks();
    void incrementalSearch();
    void escapeHidesSearchBar();
    void matchingBracket();
    void foldingAndCollapsedText();
    void selectionRect();
    void scrollCaretIntoView();
    void templates();
    void servicesToldOfDestruction();
    void hintWindows();
    void htmlHintGoesWithKeysClicksAndTheMouse();
    void textRevision();
};

// Each row is a line, a caret column counted from 0 and the five results expected there. The
// values of a row are matched to the columns by order and type, so a new column must be added at
// the same place in the rows.
void tst_codeeditor_behaviour::scanners_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expressionUpTo");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("before");

    // Column 15 is the "e" of items. The full expression runs on to the bracket, the one up to the
    // caret stops after "it", and the text before the caret loses its leading blanks.
    QTest::newRow("member chain") << "  $x = $obj->items[0];" << 15 << "$obj->items" << "$obj->it" << "$obj->items"
                                  << "items" << "$x = $obj->it";
    // Shows where expression and identifier differ: with the caret on b the expression takes the
    // whole chain, while the identifier ends with the part under the caret, "$a->b".
    QTest::newRow("chain with caret in b") << "$a->b->c" << 4 << "$a->b->c" << "$a->" << "$a->b" << "b" << "$a->";
    // The identifier stops in front of "::", whereas the expression carries on through it to name.
    QTest::newRow("static member") << "echo $this->item::name;" << 14 << "$this->item::name" << "$this->it"
                                   << "$this->item" << "item" << "echo $this->it";
    // Slash and dot end an expression, so only "util" is found, but they belong to a file name,
    // which reaches from quote to quote.
    QTest::newRow("include") << "include 'lib/util.inc.php';" << 14 << "util" << "u" << "util"
                             << "lib/util.inc.php" << "include 'lib/u";
    // The scanned line holds doubled backslashes and the caret is on the second of the first pair.
    // A backslash gives no expression, and the file name comes back with its backslashes still
    // doubled.
    QTest::newRow("windows path") << "require \"..\\\\lib\\\\a.php\";" << 12 << "" << "" << ""
                                  << "..\\\\lib\\\\a.php" << "require \"..\\";
    QTest::newRow("on a delimiter") << "f( $a );" << 2 << "" << "" << "" << "" << "f(";
    // A column past the end counts as the end of the line, so the whole word is found and nothing
    // fails.
    QTest::newRow("beyond the end") << "abc" << 99 << "abc" << "abc" << "abc" << "" << "abc";
    QTest::newRow("blank line") << "    " << 2 << "" << "" << "" << "" << "";
    // The tab stays part of the expression, the identifier and the file name, but is trimmed as a
    // leading blank from the text before the caret.
    QTest::newRow("tab is no delimiter") << "\t$v" << 2 << "\t$v" << "\t$" << "\t$v" << "\t$v" << "$";
}

void tst_codeeditor_behaviour::scanners()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, expression);
    QFETCH(QString, expressionUpTo);
    QFETCH(QString, identifier);
    QFETCH(QString, fileName);
    QFETCH(QString, before);
    TEditorFixture f;
    // The line under test stands between two others, so a scanner that ran over a line end would
    // pick up "first" or "last".
    f.Editor->setText(QStringLiteral("first\n") + line + QStringLiteral("\nlast\n"));
    // Caret positions are QPoints with the column in x and the line in y, both counted from 0.
    const QPoint pos(column, 1);
    QCOMPARE(f.Editor->GetExpressionAtPos(pos, false), expression);
    // The flag true ends the expression at the caret instead of at its last character.
    QCOMPARE(f.Editor->GetExpressionAtPos(pos, true), expressionUpTo);
    QCOMPARE(f.Editor->GetIdentifierAtPos(pos, false), identifier);
    QCOMPARE(f.Editor->GetFileNameAtPos(pos), fileName);
    QCOMPARE(f.Editor->GetTextBeforePos(pos), before);
}

void tst_codeeditor_behaviour::statusBar()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    QString text;
    for (int i = 0; i < 11; ++i)
        text += QStringLiteral("line\n");
    // Eleven short lines put this long one at index 11, which makes room for a column of five
    // digits.
    text += QString(13000, QLatin1Char('x'));
    e->setText(text);
    // Starts from an unmodified text, so that the empty panel 3 and the later "Modified" can be
    // told apart.
    e->setModified(false);
    e->SetCaretPos(QPoint(12344, 11));
    TPanels bar(5);
    e->UpdateStatusBar(&bar);
    // Both numbers are shown counted from 1. The caret is in row 12, column 12345, and the panel
    // text ends after four digits of the column.
    QCOMPARE(bar.Texts.at(1), QStringLiteral("12: 1234"));
    QCOMPARE(bar.Texts.at(2), QStringLiteral("Insert"));
    QCOMPARE(bar.Texts.at(3), QString());
    e->SetReplaceMode(true);
    e->insert(QStringLiteral("y"));
    e->UpdateStatusBar(&bar);
    QCOMPARE(bar.Texts.at(2), QStringLiteral("Overwrite"));
    QCOMPARE(bar.Texts.at(3), QStringLiteral("Modified"));
    // Replace mode is still on, so this also shows that "ReadOnly" takes precedence over
    // "Overwrite".
    e->setReadOnly(true);
    e->UpdateStatusBar(&bar);
    QCOMPARE(bar.Texts.at(2), QStringLiteral("ReadOnly"));
    TRecordingServices services;
    // The editor is still read-only and in replace mode, so "Recording" has to win over both.
    services.Recording = true;
    SetCodeEditorServices(&services);
    e->UpdateStatusBar(&bar);
    QCOMPARE(bar.Texts.at(2), QStringLiteral("Recording"));
    // The caret moving fills the hub's status bar.
    e->setReadOnly(false);
    e->SetCaretPos(QPoint(2, 3));
    QTRY_COMPARE(services.Bar.Texts.at(1), QStringLiteral("4: 3"));
    // The sample editor of a dialog (the options' preview) leaves the
    // IDE's status bar alone.
    {
        QDialog dialog;
        // Declared after the dialog and so destroyed before it. In the other order the parent
        // dialog would delete a child that lives on the stack.
        TCodeEditor sample(&dialog);
        sample.setText(QStringLiteral("a\nb\nc\n"));
        sample.SetCaretPos(QPoint(0, 2));
        sample.insert(QStringLiteral("x"));
        // Gives a delayed status update the chance to run. Without it the next check could pass
        // merely because the update had not happened yet.
        QCoreApplication::processEvents();
        QCOMPARE(services.Bar.Texts.at(1), QStringLiteral("4: 3"));
    }
    // The fixture was declared before the services and is destroyed after them, so the hub must
    // let go of the pointer here, or the dying editor would call a destroyed object.
    SetCodeEditorServices(nullptr);
    // A bar with fewer panels gets only those.
    TPanels small(2);
    // TPanels does not guard its index, so an attempt to write panel 2 or higher would end in an
    // assertion of the list.
    e->UpdateStatusBar(&small);
    QCOMPARE(small.Texts.at(1), QStringLiteral("4: 3"));
}

void tst_codeeditor_behaviour::codeBrowsing()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("<?php\necho strlen($name);\n");
    e->setText(text);
    QCoreApplication::processEvents();
    QStringList browsed;
    QPoint at;
    // Collects the words in order and keeps the last caret position; both are compared after the
    // clicks below.
    e->SetOnCodeBrowse([&](TCodeEditor *, QPoint caret, const QString &word) {
        browsed << word;
        at = caret;
    });
    // Aims at the third letter of strlen, so the position reported with the event can be told from
    // the start of the word.
    const int strlenAt = int(text.indexOf("strlen")) + 2;
    // Ctrl held over an identifier: a link.
    QTest::mouseMove(e->viewport(), PointOf(e, strlenAt));
    // QTest::mouseMove cannot carry a modifier, so the move with Ctrl held is built by hand and
    // sent straight to the viewport.
    QMouseEvent move(QEvent::MouseMove, PointOf(e, strlenAt), e->viewport()->mapToGlobal(PointOf(e, strlenAt)),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(e->viewport(), &move);
    QVERIFY(e->HoveredToken() >= 0);
    QCOMPARE(e->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The underline is looked up at the first letter although the mouse is over the third, so the
    // link has to cover the word from its start.
    const int strlenPos = e->StrPosToPos(int(text.indexOf("strlen")));
    QVERIFY(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSyntaxMemo::IndOverlayUnderline, strlenPos) != 0);
    // Ctrl+click raises the event and leaves the caret.
    e->SetCaretPos(QPoint(0, 0));
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(e, strlenAt));
    QCOMPARE(browsed, QStringList({"strlen"}));
    QCOMPARE(at, QPoint(7, 1));
    QCOMPARE(e->CaretPos(), QPoint(0, 0));
    // A variable too.
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(e, int(text.indexOf("$name")) + 1));
    QCOMPARE(browsed.last(), QStringLiteral("$name"));
    // A key word raises nothing and the caret stays.
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(e, int(text.indexOf("echo")) + 1));
    // Still the two words from before, strlen and $name.
    QCOMPARE(browsed.size(), 2);
    QCOMPARE(e->CaretPos(), QPoint(0, 0));
    // Without Ctrl: no link, and a plain click moves the caret.
    QMouseEvent plain(QEvent::MouseMove, PointOf(e, strlenAt), e->viewport()->mapToGlobal(PointOf(e, strlenAt)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &plain);
    // The value -1 stands for no token under the mouse.
    QCOMPARE(e->HoveredToken(), -1);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(e, strlenAt));
    QCOMPARE(e->CaretPos().y(), 1);
    // Switched off by the option.
    TOption off(QStringLiteral("Code Insight"), QStringLiteral("CodeBrowser"), QStringLiteral("0"));
    // The option takes effect only with this call. The override itself lasts to the end of the
    // test.
    e->ApplyEditorOptions();
    QVERIFY(!e->CodeBrowsing());
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(e, strlenAt));
    QCOMPARE(browsed.size(), 2);
}

void tst_codeeditor_behaviour::undoLimitZeroKeepsNoUndo()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    {
        TOption zero(QStringLiteral("Editor Options"), QStringLiteral("UndoLimit"), QStringLiteral("0"));
        e->ApplyEditorOptions();
        // With the limit at 0 the undo below has nothing to take back, so the inserted word stays.
        e->insert(QStringLiteral("kept"));
        e->undo();
        QVERIFY(e->text().contains(QLatin1String("kept")));
    }
    // Back to a limit: typing can be undone again.
    TOption limit(QStringLiteral("Editor Options"), QStringLiteral("UndoLimit"), QStringLiteral("100"));
    e->ApplyEditorOptions();
    e->setText(QStringLiteral("base"));
    // Clears whatever setText left to undo. The insert is then the one step there is, and a single
    // undo must lead back to "base" and not to an earlier text.
    e->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    e->insert(QStringLiteral("gone "));
    e->undo();
    QCOMPARE(e->text(), QStringLiteral("base"));
}

// Checks the defaults, then two sets of overrides, then the defaults again. Each block gives its
// options back on leaving, and ApplyEditorOptions reads them afresh, so a setting from one block
// must not show in the next.
void tst_codeeditor_behaviour::editorOptions()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    QVERIFY(e->Options() & soGroupUndo);
    QVERIFY(e->Options() & soOverwriteBlocks);
    QVERIFY(e->Options() & soUndoAfterSave);
    QVERIFY(!(e->Options() & soHideSelection));
    QVERIFY(e->Options() & soAlwaysShowCaret);
    QCOMPARE(e->marginWidth(0), 20);
    // Only a lower bound is checked for the line number margin, while the other three have exact
    // widths.
    QVERIFY(e->marginWidth(1) >= 19);
    QCOMPARE(e->marginWidth(2), 4);
    QCOMPARE(e->marginWidth(3), 8);
    QCOMPARE(e->LineNumbers.NumberingStyle, lsSparse);
    QVERIFY(e->ShowRightMargin());
    QCOMPARE(e->RightMargin(), 80);
    QVERIFY(e->TemplatePopup());
    QVERIFY(!e->ReplaceMode());
    {
        TOption a(QStringLiteral("Display"), QStringLiteral("ShowLineNumbers"), QStringLiteral("0"));
        TOption b(QStringLiteral("Display"), QStringLiteral("VisibleGutter"), QStringLiteral("0"));
        // This text is not a number; the margin then becomes 0 and does not fall back to the 80
        // seen above.
        TOption c(QStringLiteral("Display"), QStringLiteral("RightMargin"), QStringLiteral("x"));
        TOption d(QStringLiteral("Code Insight"), QStringLiteral("CodeTemplateCompletion"), QStringLiteral("0"));
        TOption g(QStringLiteral("Editor Options"), QStringLiteral("OverwriteMode"), QStringLiteral("1"));
        TOption h(QStringLiteral("Editor Options"), QStringLiteral("GroupUndo"), QStringLiteral("true"));
        TOption i(QStringLiteral("Display"), QStringLiteral("VisibleRightMargin"), QStringLiteral("0"));
        e->ApplyEditorOptions();
        QCOMPARE(e->marginWidth(1), 0);
        QCOMPARE(e->marginWidth(0), 0);
        QCOMPARE(e->RightMargin(), 0);
        QVERIFY(!e->TemplatePopup());
        QVERIFY(e->ReplaceMode());
        QVERIFY(!(e->Options() & soGroupUndo));  // only "1" is true
        QVERIFY(!e->ShowRightMargin());
    }
    {
        TOption a(QStringLiteral("Display"), QStringLiteral("NumberAllLines"), QStringLiteral("1"));
        TOption b(QStringLiteral("Display"), QStringLiteral("GutterWidth"), QStringLiteral("30"));
        // TemplatePopup was switched off in the block before and is not mentioned in this one, so
        // its check below shows that restored options are picked up again.
        e->ApplyEditorOptions();
        QCOMPARE(e->LineNumbers.NumberingStyle, lsDefault);
        QCOMPARE(e->marginWidth(0), 30);
        QVERIFY(e->marginWidth(1) >= 19);
        QVERIFY(e->TemplatePopup());
    }
    // Sparse numbering: every tenth line and the caret line carry numbers.
    e->ApplyEditorOptions();
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("x\n");
    e->setText(text);
    // Line index 4 carries the number 5, which is not a tenth line, so a number there can only
    // come from the caret.
    e->SetCaretPos(QPoint(0, 4));
    // Reads the margin label of a line counted from 0. Scintilla copies the text into the buffer
    // without knowing its size and returns the length in bytes, so a label has to fit into 32
    // bytes; the dash alone takes three in UTF-8.
    auto margin = [&](int line) {
        QByteArray buffer(32, '\0');
        const int n = int(e->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, line, buffer.data()));
        return QString::fromUtf8(buffer.left(n));
    };
    // Waits up to five seconds for the labels to be filled in. The lines after it are then read
    // once, without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(margin(9), QStringLiteral("10"), 5000);
    QCOMPARE(margin(4), QStringLiteral("5"));
    QCOMPARE(margin(3), QStringLiteral("\u2013"));
    QCOMPARE(margin(19), QStringLiteral("20"));
}

void tst_codeeditor_behaviour::sourceSettings()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    TSourceSettingsValues s;
    s.cbUseTabCharacter = true;
    s.cbSmartTab = true;
    // Not a number, so the block indent falls back to 2 rather than failing.
    s.BlockIndent = QStringLiteral("four");
    s.cbShowSpaceCharacter = true;
    s.TabStops = QStringLiteral("4");
    s.cbKeepTrailingBlanks = true;
    s.cbHighlightCurrentLine = false;
    e->ApplySourceSettings(s);
    // Both tab settings are on at this point and the tab character wins. Smart tab shows only once
    // the other is switched off below.
    QCOMPARE(e->TabMode(), tmTabChar);
    QCOMPARE(e->BlockIndent(), 2);
    QVERIFY(e->NonPrinted().Visible);
    QCOMPARE(e->NonPrinted().SpaceChar, QChar(0x00B7));
    // Spaces are replaced by a middle dot, while the tab character is left as itself.
    QCOMPARE(e->NonPrinted().TabChar, QChar(9));
    QCOMPARE(e->tabWidth(), 4);
    QVERIFY(e->Options() & soKeepTrailingBlanks);
    QVERIFY(e->Options() & soAutoIndentMode);
    QVERIFY(!e->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    s.cbUseTabCharacter = false;
    s.BlockIndent = QStringLiteral("3");
    s.cbShowSpaceCharacter = false;
    s.cbKeepTrailingBlanks = false;
    s.cbHighlightCurrentLine = true;
    e->ApplySourceSettings(s);
    QCOMPARE(e->TabMode(), tmSmartTab);
    QCOMPARE(e->BlockIndent(), 3);
    QVERIFY(!e->NonPrinted().Visible);
    // Trailing blanks go when the line is left.
    e->setText(QStringLiteral("abc"));
    e->SetCaretPos(QPoint(3, 0));
    QTest::keyClicks(e, QStringLiteral("   "));
    // Return leaves the line, and the three blanks just typed go because cbKeepTrailingBlanks was
    // switched off above.
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(e->text(), QStringLiteral("abc\n"));
    // Smart tab goes under the next word of the line above.
    e->setText(QStringLiteral("foo    bar baz\n"));
    e->SetCaretPos(QPoint(0, 1));
    QTest::keyClick(e, Qt::Key_Tab);
    // In the line above, bar starts at column 7 and baz at 11. Each Tab goes to the next word
    // start to the right of the caret, so the two presses give 7 and then 11.
    QCOMPARE(e->CaretPos(), QPoint(7, 1));
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(e->CaretPos(), QPoint(11, 1));
}

// The styles are changed directly in the analyzer, and the editor takes them over in
// ApplyColorScheme. Nearly every colour set here is different, so a value that ends up in the
// wrong place fails its check.
void tst_codeeditor_behaviour::colorScheme()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    TSyntaxAnalyzer *a = e->GetSyntaxAnalyzer();
    a->Styles[ssRightMargin].Color = QColor(10, 20, 30);
    a->Styles[ssLineNumber].Color = QColor(1, 2, 3);
    a->Styles[ssLineNumber].BgColor = QColor(4, 5, 6);
    a->Styles[ssModifiedLine].Color = QColor(7, 8, 9);
    a->Styles[ssModifiedLine].BgColor = QColor(11, 12, 13);
    a->Styles[ssCodeFoldingTree].Color = QColor(14, 15, 16);
    a->Styles[ssCodeFoldingTree].BgColor = QColor(17, 18, 19);
    a->Styles[ssSyncEditBackground].BgColor = QColor(20, 21, 22);
    a->Styles[ssWhitespace].BgColor = QColor(250, 250, 240);
    e->ApplyColorScheme();
    QCOMPARE(e->RightMarginColor(), QColor(10, 20, 30));
    QCOMPARE(e->LineNumbers.FontColor, QColor(1, 2, 3));
    QCOMPARE(e->LineNumbers.UnderColor, QColor(1, 2, 3));
    QCOMPARE(e->Gutter.Bands.at(1).Color, QColor(4, 5, 6));
    // Bands 1 and 2 share the background of the line number style.
    QCOMPARE(e->Gutter.Bands.at(2).Color, QColor(4, 5, 6));
    QCOMPARE(e->LineStateDisplay.SavedColor, QColor(7, 8, 9));
    QCOMPARE(e->LineStateDisplay.NewColor, QColor(11, 12, 13));
    // New and modified lines both use the background of ssModifiedLine, and saved lines use its
    // foreground.
    QCOMPARE(e->LineStateDisplay.ModifiedColor, QColor(11, 12, 13));
    QCOMPARE(e->Gutter.CollapsePenColor, QColor(14, 15, 16));
    QCOMPARE(e->Gutter.Bands.at(3).Color, QColor(17, 18, 19));
    // One image holds both fold buttons side by side, the minus to the left of the plus, so the x
    // coordinate decides which button is looked at.
    QCOMPARE(QColor(e->Gutter.ExpandButtons.pixel(3, 7)), QColor(14, 15, 16));   // the minus
    QCOMPARE(QColor(e->Gutter.ExpandButtons.pixel(12, 7)), QColor(14, 15, 16));  // the plus's bar crossing
    QCOMPARE(QColor(e->Gutter.ExpandButtons.pixel(12, 12)), QColor(17, 18, 19)); // the tree line erased
    // Scintilla packs a colour with red in the lowest byte and blue in the highest of the three,
    // the reverse of QRgb. The whitespace background has to arrive in style 0.
    QCOMPARE(int(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0)), 250 | (250 << 8) | (240 << 16));
    // The marks take the colours of the changed styles.
    a->Styles[ssErrorLine].BgColor = QColor(200, 0, 200);
    e->setText(QStringLiteral("a\nb\n"));
    // Makes the mark that is looked up as bookmark 999 below.
    e->HighlightLine(2);
    e->ApplyColorScheme();
    QCOMPARE(e->FindBookmark(999)->BgColor, QColor(200, 0, 200));
}

void tst_codeeditor_behaviour::searchMarks()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("count = 1;\nCount++;\nrecount(count);\n");
    e->setText(text);
    e->SearchText(QStringLiteral("count"));
    // SearchText ignores case and word limits: count, Count, the end of recount and the count in
    // the brackets make four.
    QCOMPARE(e->SearchMarks().size(), 4);
    e->SetCaretPos(QPoint(0, 1));
    // The caret stands directly in front of Count, and a match that starts at the caret is taken,
    // not skipped.
    e->FindNext(true);
    QCOMPARE(e->selectedText(), QStringLiteral("Count"));
    e->FindNext(true);
    // The caret is at the end of the match, so its length of 5 is subtracted to get the start,
    // which lies two letters into recount.
    QCOMPARE(e->CaretPosToStrPos(e->CaretPos()) - 5, int(text.indexOf("recount")) + 2);
    e->FindNext(false);
    QCOMPARE(e->selectedText(), QStringLiteral("Count"));
    // Whole words, case: through the search parameters.
    TSearchParams p;
    p.Text = QStringLiteral("count");
    p.MatchCase = true;
    p.WholeWords = true;
    // Case rules out Count and whole words rule out recount, which leaves the first word and the
    // one in the brackets.
    QCOMPARE(e->FindAll(p), 2);
    // Opening the find dialog clears the marks, and the next step needs that state.
    e->ShowFind();
    QVERIFY(e->SearchMarks().isEmpty());
    // Next without marks searches the find dialog's text first.
    CodeEditorServices()->FindParams().Text = QStringLiteral("recount");
    e->SetCaretPos(QPoint(0, 0));
    e->FindNext(true);
    QCOMPARE(e->selectedText(), QStringLiteral("recount"));
}

void tst_codeeditor_behaviour::incrementalSearch()
{
    TRecordingServices services;
    // Installed before the editor is made and removed after the inner block has destroyed it, so
    // the editor has one set of services for its whole life.
    SetCodeEditorServices(&services);
    {
        TEditorFixture f;
        TCodeEditor *e = f.Editor.get();
        e->setText(QStringLiteral("function fun() {}\nfunc();\n"));
        e->SetCaretPos(QPoint(0, 1));
        e->StartIncrementalSearch();
        QVERIFY(services.Calls.contains(QStringLiteral("show search bar")));
        // The keys go to the editor and not to a search bar; the editor builds the search string
        // itself and reports the whole string after a change.
        QTest::keyClicks(e, QStringLiteral("fun"));
        QCOMPARE(e->IncSearchString(), QStringLiteral("fun"));
        QCOMPARE(e->selectedText(), QStringLiteral("fun"));
        QCOMPARE(e->CaretPos().y(), 1);
        QVERIFY(services.Calls.contains(QStringLiteral("text fun")));
        QTest::keyClicks(e, QStringLiteral("ct"));
        // "funct" only in line 0 after the start: wrapped around.
        QCOMPARE(e->CaretPos().y(), 0);
        QVERIFY(services.Calls.contains(QStringLiteral("wrapped")));
        QTest::keyClick(e, Qt::Key_Backspace);
        // Backspace shortens "funct" by one letter and keeps the search active.
        QCOMPARE(e->IncSearchString(), QStringLiteral("func"));
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(!e->IncSearchActive());
        QVERIFY(services.Calls.contains(QStringLiteral("hide search bar")));
    }
    SetCodeEditorServices(nullptr);
}

void tst_codeeditor_behaviour::escapeHidesSearchBar()
{
    TRecordingServices services;
    SetCodeEditorServices(&services);
    {
        TEditorFixture f;
        f.Editor->setText(QStringLiteral("abc abc"));
        f.Editor->SearchText(QStringLiteral("abc"));
        QCOMPARE(f.Editor->SearchMarks().size(), 2);
        QTest::keyClick(f.Editor.get(), Qt::Key_Escape);
        QVERIFY(f.Editor->SearchMarks().isEmpty());
        // Being the first entry, it also shows that SearchText asked nothing of the services
        // before Escape was pressed.
        QCOMPARE(services.Calls.first(), QStringLiteral("hide search bar"));
        f.Editor->ShowReplace();
        QVERIFY(services.Calls.contains(QStringLiteral("replace")));
    }
    SetCodeEditorServices(nullptr);
}

void tst_codeeditor_behaviour::matchingBracket()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    // The brace in the string 'f' is called with is a trap: a plain count of characters would stop
    // there instead of at the last brace, which closes the block.
    const QString text = QStringLiteral("<?php\nif ($a) {\n  f('}');\n}\n");
    e->setText(text);
    e->SetCaretPos(e->StrPosToCaretPos(int(text.indexOf('{'))));
    e->FindMatchingBracket();
    QCOMPARE(e->CaretPosToStrPos(e->CaretPos()), int(text.lastIndexOf('}')));
    // The pair is highlighted while the caret is on a bracket.
    const int open = e->StrPosToPos(int(text.indexOf('{')));
    // The caret is at the closing brace now, so finding the mark on the opening one shows that the
    // partner is highlighted too. The wait leaves time for the highlighting to follow the caret.
    QTRY_VERIFY_WITH_TIMEOUT(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSyntaxMemo::IndBraceBack, open) != 0, 5000);
    e->FindMatchingBracket();
    QCOMPARE(e->CaretPosToStrPos(e->CaretPos()), int(text.indexOf('{')));
}

void tst_codeeditor_behaviour::foldingAndCollapsedText()
{
    // The function picks the analyzer for the fixture, here the HTML one, since the test needs
    // tags to fold.
    TEditorFixture f([](TPHPSyntaxes &s) { return s.htmlSyntax.get(); });
    TCodeEditor *e = f.Editor.get();
    e->setText(QStringLiteral("<div>\n<p>a</p>\n<!-- a\nnote -->\n</div>\n"));
    // Styles the whole text at once, so the fold levels can be read without waiting for a repaint.
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    auto level = [&](int line) { return int(e->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line)); };
    QVERIFY(level(0) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG);
    // The p element opens and closes in the same line, so there is nothing to fold.
    QVERIFY(!(level(1) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG));
    QVERIFY(level(2) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG);
    QCOMPARE(level(1) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, QsciScintillaBase::SC_FOLDLEVELBASE + 1);
    // The last line of the comment lies inside both the div and the comment, hence two levels
    // above the base.
    QCOMPARE(level(3) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, QsciScintillaBase::SC_FOLDLEVELBASE + 2);
    QCOMPARE(e->SyntaxLexer()->CollapsedTextOfLine(0), QStringLiteral("< div >"));
    QCOMPARE(e->SyntaxLexer()->CollapsedTextOfLine(2), QStringLiteral("<!--...-->"));
    // A click on the fold button folds the element.
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L)) + 4;
    // Steps over the first three margins and 3 pixels into the fourth, where the fold buttons are.
    const int x = e->marginWidth(0) + e->marginWidth(1) + e->marginWidth(2) + 3;
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QVERIFY(!e->SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, 0));
    QVERIFY(!e->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1));
}

void tst_codeeditor_behaviour::selectionRect()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(QStringLiteral("abcdef\nghijkl\nmnopqr\n"));
    e->setSelection(0, 2, 2, 4);
    // setSelection takes line before column, while the points hold column before line, so 0, 2, 2,
    // 4 becomes (2, 0) and (4, 2).
    QCOMPARE(e->GetSelectionRect(), qMakePair(QPoint(2, 0), QPoint(4, 2)));
    e->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, e->StrPosToPos(e->CaretPosToStrPos(QPoint(4, 0))));
    e->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, e->StrPosToPos(e->CaretPosToStrPos(QPoint(1, 2))));
    // The rectangle was drawn from its upper right to its lower left corner. The result is put in
    // order, with the smaller column and line in the first point.
    QCOMPARE(e->GetSelectionRect(), qMakePair(QPoint(1, 0), QPoint(4, 2)));
}

void tst_codeeditor_behaviour::scrollCaretIntoView()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    e->setText(text);
    e->SetCaretPos(QPoint(0, 150));
    e->ScrollCaretIntoView();
    const int onScreen = int(e->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    // The caret line ends up in the middle. The division drops the remainder: with 21 lines on
    // screen the top line would be 140.
    QCOMPARE(e->TopLine(), 150 - onScreen / 2);
}

void tst_codeeditor_behaviour::templates()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    TTemplatePopup *popup = e->GetTemplatePopup();
    QVERIFY(popup);
    QCOMPARE(popup->Width, 300);
    QCOMPARE(popup->Height, 100);
    QVERIFY(!popup->AutoSelect);
    // Compares the whole set, so an additional option fails the test as well as a missing one.
    QCOMPARE(popup->Options, int(ctIncludeOwn | ctEnableSearch | ctDisplayShortCut | ctRightDesc | ctFiltered));
    // The bar in a template marks where the caret goes and is not inserted itself.
    popup->Templates = {
        TCodeTemplate{QStringLiteral("forb"), QStringLiteral("for loop"), {QStringLiteral("for ($i = 0; $i < |; $i++) {"), QStringLiteral("}")}},
        TCodeTemplate{QStringLiteral("fore"), QStringLiteral("foreach"), {QStringLiteral("foreach ($a as $v) {"), QStringLiteral("  |"), QStringLiteral("}")}},
        TCodeTemplate{QStringLiteral("if"), QStringLiteral("if"), {QStringLiteral("if (|)")}},
    };
    QCOMPARE(popup->Matching(QStringLiteral("for")).size(), 2);
    // The result holds indexes into Templates, and case is ignored. An empty filter, as in the
    // next check, lets all three through.
    QCOMPARE(popup->Matching(QStringLiteral("FORE")), QList<int>({1}));
    QCOMPARE(popup->Matching(QString()).size(), 3);
    e->setText(QStringLiteral("<?php\n  fore"));
    e->SetCaretPos(QPoint(6, 1));
    // Replaces the typed "fore" in front of the caret. The following lines get the two blanks of
    // the current line's indent, so "  |" turns into four blanks with the caret at column 4.
    popup->InsertTemplate(1);
    QCOMPARE(e->text(), QStringLiteral("<?php\n  foreach ($a as $v) {\n    \n  }"));
    QCOMPARE(e->CaretPos(), QPoint(4, 2));
    e->undo();
    // A single undo brings the typed word back, so removing it and inserting the template have to
    // form one undo step.
    QCOMPARE(e->text(), QStringLiteral("<?php\n  fore"));
    // Ctrl+J shows the list; Enter takes the current entry.
    e->SetCaretPos(QPoint(6, 1));
    QTest::keyClick(e, Qt::Key_J, Qt::ControlModifier);
    QVERIFY(popup->IsShown());
    // Accepts the current entry directly, in place of a key press in the list.
    popup->CloseUp(true);
    QVERIFY(e->text().contains(QStringLiteral("foreach")));
    // The size is kept in the options.
    popup->Width = 420;
    popup->Height = 150;
    popup->OnCloseUp();
    QCOMPARE(GetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateWidth")), QStringLiteral("420"));
    QCOMPARE(GetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateHeight")), QStringLiteral("150"));
    // The sizes were written to the options by OnCloseUp and not through TOption, so they are set
    // back by hand to the 300 and 100 checked at the start.
    SetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateWidth"), QStringLiteral("300"));
    SetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateHeight"), QStringLiteral("100"));
}

void tst_codeeditor_behaviour::servicesToldOfDestruction()
{
    TRecordingServices services;
    SetCodeEditorServices(&services);
    {
        // The editor is destroyed at the end of this block, while the services are still installed
        // to hear of it.
        TEditorFixture f;
    }
    SetCodeEditorServices(nullptr);
    QVERIFY(services.Calls.contains(QStringLiteral("destroyed")));
}

namespace {
// A small hint window that reports itself as HTML. It only has to be shown and placed, so the text
// is stored and not rendered.
class THtmlHint : public TSyntHintWindow
{
public:
    using TSyntHintWindow::TSyntHintWindow;
    void ActivateHint(const QRect &rect, const QString &text) override
    {
        FCaption = text;
        setGeometry(rect);
        show();
    }
    // A fixed size regardless of the text, which keeps the tests independent of fonts.
    QRect CalcHintRect(int, const QString &) override { return QRect(0, 0, 10, 10); }
    bool IsHTML() const override { return true; }
};
}  // namespace

void tst_codeeditor_behaviour::hintWindows()
{
    // The factory is shared by all memos and has to be set before the fixture is made, because the
    // new editor is expected to have an HTML window from the start.
    TSyntaxMemo::SetHTMLHintWindowFactory([](TSyntaxMemo *memo) { return new THtmlHint(memo); });
    {
        TEditorFixture f;
        TCodeEditor *e = f.Editor.get();
        QVERIFY(e->HintWindow()->IsHTML());
        QCOMPARE(e->HintWindow()->Color(), QColor(0xFF, 0xFF, 0xC6));
        // The guarded pointer turns null when the window is deleted, so it can be tested
        // afterwards without touching freed memory.
        QPointer<TSyntHintWindow> html = e->HintWindow();
        e->UseHTMLHintWindow();
        QCOMPARE(e->HintWindow(), html.data());  // no switch when it is one already
        e->UsePlainHintWindow();
        QVERIFY(!e->HintWindow()->IsHTML());
        // Checked without running the event loop, so the old window has to be deleted at once and
        // not later.
        QVERIFY(html.isNull());                  // the old window is freed
        e->UseHTMLHintWindow();
        QVERIFY(e->HintWindow()->IsHTML());
    }
    TSyntaxMemo::SetHTMLHintWindowFactory(nullptr);
    TEditorFixture g;
    g.Editor->UseHTMLHintWindow();
    QVERIFY(!g.Editor->HintWindow()->IsHTML());  // no HTML window in this program
}

void tst_codeeditor_behaviour::htmlHintGoesWithKeysClicksAndTheMouse()
{
    // The Help Insight hint stays while the mouse rests or moves into it to
    // follow a link; Escape, an arrow, a click in the text and the mouse
    // leaving for elsewhere take it away. A modifier alone does not.
    TSyntaxMemo::SetHTMLHintWindowFactory([](TSyntaxMemo *memo) { return new THtmlHint(memo); });
    {
        TEditorFixture f;
        TCodeEditor *e = f.Editor.get();
        e->setText(QStringLiteral("<?php\necho $total;\n"));
        e->OnTokenHint = [](int, QString &hint) { hint = QStringLiteral("help on $total"); };
        // Asks for the window anew at each call, so it does not hold on to one that has been
        // replaced.
        auto shown = [e] { return e->HintWindow() && e->HintWindow()->isVisible(); };
        // Puts the caret back into $total before asking for the hint, because the arrow key and
        // the click in between move it.
        auto show = [e, &shown] {
            e->SetCaretPos(QPoint(7, 1));
            e->ShowHintAtCaret();
            return shown();
        };
        e->setFocus();
        QVERIFY(show());
        QTest::keyClick(e, Qt::Key_Control);
        QVERIFY(shown());
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(!shown());
        QVERIFY(show());
        QTest::keyClick(e, Qt::Key_Down);
        QVERIFY(!shown());
        QVERIFY(show());
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
        QVERIFY(!shown());
        QVERIFY(show());
        // A Leave event carries no position, so the real cursor is moved first for the editor to
        // find out where the mouse went. The order of these two steps matters.
        QCursor::setPos(e->HintWindow()->geometry().center());
        QEvent intoTheHint(QEvent::Leave);
        QCoreApplication::sendEvent(e, &intoTheHint);
        QVERIFY(shown());
        // Well outside both the editor and the small hint, so this time the same event has to
        // close it.
        QCursor::setPos(e->mapToGlobal(QPoint(e->width() + 200, e->height() + 200)));
        QEvent elsewhere(QEvent::Leave);
        QCoreApplication::sendEvent(e, &elsewhere);
        QVERIFY(!shown());
        QVERIFY(show());
        // Typing changes the text and therefore comes last; the steps before it rely on $total
        // being where it was.
        QTest::keyClicks(e, QStringLiteral("x"));
        QVERIFY(!shown());
    }
    TSyntaxMemo::SetHTMLHintWindowFactory(nullptr);
}

void tst_codeeditor_behaviour::textRevision()
{
    // Work kept per text (the refactorings' syntax check) is kept under
    // the revision: it moves with every change of the text, made, undone
    // or set, never with the caret, and two editors never share one.
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(QStringLiteral("<?php\n$a = 1;\n"));
    // Collects the revisions seen so far, so a new one is compared with all earlier ones and not
    // just with the last.
    QSet<quint64> seen{e->TextRevision()};
    e->SetCaretPos(QPoint(2, 1));
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen.contains(e->TextRevision()));
    e->insert(QStringLiteral("x"));
    QVERIFY(!seen.contains(e->TextRevision()));
    seen.insert(e->TextRevision());
    e->undo();
    // The text is the same as before the insert, yet the revision must be new; going back to the
    // old number would fail here.
    QVERIFY(!seen.contains(e->TextRevision()));
    seen.insert(e->TextRevision());
    // A change through the line list, past the editor's own insert and undo, has to count as well.
    e->GetLines()->SetStrings(0, QStringLiteral("<?php //"));
    QVERIFY(!seen.contains(e->TextRevision()));
    seen.insert(e->TextRevision());
    // The second editor is made while the first still exists, and its revision must not match one
    // that the first has used.
    TEditorFixture other;
    QVERIFY(!seen.contains(other.Editor->TextRevision()));
}

TESSALY_TEST(tst_codeeditor_behaviour)
#include "tst_codeeditor_behaviour.moc"
