// Marks of the code editor: ids by range, their look, following the text
// through edits, dying with their line, handlers, and the line states.

#include "EditorFixture.h"
#include "editor/CodeEditorServices.h"
#include "editor/MemoHints.h"
#include "editor/SyncEditing.h"
#include "tests/common/TestSupport.h"

#include <QTest>

#include <functional>
#include <limits>
#include <memory>

using namespace editortest;

namespace {

const QString Text = QStringLiteral(
    "<?php\n"            // 0
    "$a = 1;\n"          // 1
    "$b = 2;\n"          // 2
    "function f() {\n"   // 3
    "  return $a;\n"     // 4
    "}\n"                // 5
    "?>\n");             // 6

void Type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClicks(w, QString(c));
    }
}

int LineOf(TCodeEditor *e, int id)
{
    TMemoBookmark *m = e->FindBookmark(id);
    return m ? m->Line() : -1;
}

}  // namespace

class tst_codeeditor_marks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void marksFollowInsertedLines();
    void marksFollowTypedText_data();
    void marksFollowTypedText();
    void markOnAnEmptyLineStaysWhileLinesAreTyped();
    void lineDeletionDestroysMark();
    void joiningLinesKeepsMark();
    void looksByRange();
    void toggleBookmark();
    void highlightLine();
    void errorMarksRenumber();
    void executionPoint();
    void executionPointOutlivesItsServices();
    void breakpointEnabledAndStyle();
    void marksOnLinesOutOfRange_data();
    void marksOnLinesOutOfRange();
    void gutterHintGoesWithTheMouse();
    void unknownIdsDoNothing();
    void lineStates();
    void lineStatesOfAWholeText();
    void scriptedSyncEditing();
    void syncEditingSkipsKeyWords();
};

void tst_codeeditor_marks::marksFollowInsertedLines()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int bp = e->AddBreakpointMark(7, 5);  // "  return $a;", counted from 1
    const int bm = e->SetBookmarkAt(2, 0, 2);
    const int err = e->AddErrorMark(QPoint(1, 1));
    QCOMPARE(bp, 200007);
    QCOMPARE(bm, 92);
    QCOMPARE(err, 100001);
    int moved = 0;
    e->SetBreakpointMarkHandlers(bp, &moved, nullptr, [&](TMemoBookmark *m) {
        ++*static_cast<int *>(m->Data);
    });
    // Two lines above all of them.
    e->SetCaretPos(QPoint(0, 1));
    e->insert(QStringLiteral("// one\n// two\n"));
    QCOMPARE(LineOf(e, bp), 6);
    QCOMPARE(LineOf(e, bm), 4);
    QCOMPARE(LineOf(e, err), 3);
    QCOMPARE(e->LineText(LineOf(e, bp)), QStringLiteral("  return $a;"));
    QCOMPARE(e->LineText(LineOf(e, bm)), QStringLiteral("$b = 2;"));
    QCOMPARE(moved, 1);
    // Ids stay, nothing else appeared.
    QStringList ids;
    for (TMemoBookmark *m : e->Bookmarks())
        ids << QString::number(m->Id);
    ids.sort();
    QCOMPARE(ids, QStringList({"100001", "200007", "92"}));
    // Undo takes them back.
    e->undo();
    QCOMPARE(LineOf(e, bp), 4);
    QCOMPARE(LineOf(e, bm), 2);
}

void tst_codeeditor_marks::marksFollowTypedText_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("line break at the mark's line start") << QPoint(0, 2) << "\n" << 3 << "$b = 2;";
    QTest::newRow("line break at the end of the line above") << QPoint(7, 1) << "\n" << 3 << "$b = 2;";
    QTest::newRow("text at the line start") << QPoint(0, 2) << "xx" << 2 << "xx$b = 2;";
    QTest::newRow("line break below") << QPoint(7, 2) << "\n" << 2 << "$b = 2;";
    // The line break comes after the typed text: the line stays.
    QTest::newRow("text and a line break at the line start") << QPoint(0, 2) << "xx\n" << 2 << "xx";
}

void tst_codeeditor_marks::marksFollowTypedText()
{
    QFETCH(QPoint, at);
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(QString, text);
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int bp = e->AddBreakpointMark(1, 3);
    e->SetCaretPos(at);
    Type(e, typed);
    QCOMPARE(LineOf(e, bp), line);
    QCOMPARE(e->LineText(line), text);
}

void tst_codeeditor_marks::markOnAnEmptyLineStaysWhileLinesAreTyped()
{
    // A breakpoint set on the empty line of a new unit, then statements
    // typed from there, each ended with Enter: the first statement has it.
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(QStringLiteral("<?php\n\n?>\n"));
    const int bp = e->AddBreakpointMark(1, 2);
    e->SetCaretPos(QPoint(0, 1));
    Type(e, QStringLiteral("$a = 1;\n$a = 2;\n$a = 3;\n"));
    QCOMPARE(LineOf(e, bp), 1);
    QCOMPARE(e->LineText(1), QStringLiteral("$a = 1;"));
}

void tst_codeeditor_marks::lineDeletionDestroysMark()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int bp = e->AddBreakpointMark(1, 3);
    QStringList events;
    e->SetBreakpointMarkHandlers(bp, nullptr, [&](TMemoBookmark *m) { events << QStringLiteral("deleted %1").arg(m->Id); },
                                 [&](TMemoBookmark *) { events << QStringLiteral("moved"); });
    // Delete "$b = 2;\n" as a whole.
    const int a = e->StrPosToPos(e->CaretPosToStrPos(QPoint(0, 2)));
    const int b = e->StrPosToPos(e->CaretPosToStrPos(QPoint(0, 3)));
    e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, a, b - a);
    QVERIFY(!e->FindBookmark(bp));
    QCOMPARE(events, QStringList({"deleted 200001"}));
}

void tst_codeeditor_marks::joiningLinesKeepsMark()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int bp = e->AddBreakpointMark(1, 3);
    // Backspace at the start of the mark's line joins it to the line above.
    e->SetCaretPos(QPoint(0, 2));
    QTest::keyClick(e, Qt::Key_Backspace);
    QVERIFY(e->FindBookmark(bp));
    QCOMPARE(LineOf(e, bp), 1);
    // Deleting the first character keeps it as well.
    e->SetCaretPos(QPoint(0, 3));
    const int bp2 = e->AddBreakpointMark(2, 4);
    QTest::keyClick(e, Qt::Key_Delete);
    QVERIFY(e->FindBookmark(bp2));
}

void tst_codeeditor_marks::looksByRange()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const TSyntaxAnalyzer *a = e->GetSyntaxAnalyzer();
    TMemoBookmark *bm = e->FindBookmark(e->SetBookmarkAt(4, 2, 1));
    QCOMPARE(bm->ImageIndex, 4);
    QCOMPARE(bm->Band, 0);
    QVERIFY(!bm->BgColor.isValid());
    TMemoBookmark *bp = e->FindBookmark(e->AddBreakpointMark(3, 2));
    QCOMPARE(bp->ImageIndex, 14);
    QCOMPARE(bp->BgColor, a->StyleByName("Enabled break")->BgColor);
    QCOMPARE(bp->ForeColor, a->StyleByName("Enabled break")->Color);
    TMemoBookmark *hit = e->FindBookmark(e->AddSearchResultMark(5, 3));
    QCOMPARE(hit->Id, 1005);
    QCOMPARE(hit->ImageIndex, -1);
    QVERIFY(!hit->BgColor.isValid());
    e->HighlightLine(e->CaretPosToStrPos(QPoint(0, 4)));
    TMemoBookmark *hl = e->FindBookmark(999);
    QCOMPARE(hl->BgColor, QColor(Qt::red));
    QCOMPARE(hl->ForeColor, QColor(Qt::white));
}

void tst_codeeditor_marks::toggleBookmark()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->ToggleBookmark(3, 2, 1);
    QCOMPARE(LineOf(e, 93), 1);
    QCOMPARE(e->FindBookmark(93)->Position(), e->CaretPosToStrPos(QPoint(2, 1)));
    e->ToggleBookmark(3, 0, 4);  // another line: moves there
    QCOMPARE(LineOf(e, 93), 4);
    e->ToggleBookmark(3, 5, 4);  // the same line: removed
    QVERIFY(!e->FindBookmark(93));
    e->ToggleBookmark(3, 0, 2);
    e->RemoveBookmark(93);
    QVERIFY(!e->FindBookmark(93));
}

void tst_codeeditor_marks::highlightLine()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->HighlightLine(e->CaretPosToStrPos(QPoint(0, 2)));
    e->HighlightLine(e->CaretPosToStrPos(QPoint(0, 4)));
    int count = 0;
    for (TMemoBookmark *m : e->Bookmarks())
        count += m->Id == 999;
    QCOMPARE(count, 1);  // moved, not a second one
    QCOMPARE(LineOf(e, 999), 4);
    // A caret move drops it (the editor learns of it when it repaints).
    e->SetCaretPos(QPoint(1, 1));
    QTRY_VERIFY(!e->FindBookmark(999));
    // So does a text change.
    e->HighlightLine(e->CaretPosToStrPos(QPoint(0, 4)));
    QVERIFY(e->FindBookmark(999));
    e->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
    QVERIFY(!e->FindBookmark(999));
    // And the focus leaving the editor.
    e->HighlightLine(e->CaretPosToStrPos(QPoint(0, 4)));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(e, &out);
    QVERIFY(!e->FindBookmark(999));
    // A mark 999 set by someone else is cleared too.
    e->SetBookmark(999, 0);
    e->ClearHighlightLine();
    QVERIFY(!e->FindBookmark(999));
}

void tst_codeeditor_marks::errorMarksRenumber()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    QCOMPARE(e->AddErrorMark(QPoint(0, 1)), 100001);
    QCOMPARE(e->AddErrorMark(QPoint(0, 2)), 100002);
    QCOMPARE(e->ErrorTokens().size(), 2);
    QCOMPARE(e->AddErrorMark(QPoint(7, 1)), -1);  // after the end of "$a = 1;": no token
    e->ClearErrorMarks();
    QVERIFY(e->ErrorTokens().isEmpty());
    QVERIFY(e->FindBookmark(100001));             // the marks stay
    QCOMPARE(e->AddErrorMark(QPoint(2, 4)), 100001);
    QCOMPARE(LineOf(e, 100001), 4);               // the old mark moved
    int count = 0;
    for (TMemoBookmark *m : e->Bookmarks())
        count += m->Id == 100001;
    QCOMPARE(count, 1);
}

void tst_codeeditor_marks::executionPoint()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->ShowExecutionPoint(5);
    TMemoBookmark *m = e->FindBookmark(998);
    QVERIFY(m);
    QCOMPARE(m->Line(), 4);
    QCOMPARE(m->ImageIndex, 16);
    QCOMPARE(m->BgColor, QColor(0xCC, 0x99, 0x99));
    QCOMPARE(e->CaretPos(), QPoint(0, 4));
    QCOMPARE(CodeEditorServices()->ExecutionPointMark(), m);
    // In another editor the old one goes away.
    TEditorFixture g;
    g.Editor->setText(Text);
    g.Editor->ShowExecutionPoint(2);
    QVERIFY(!e->FindBookmark(998));
    QVERIFY(g.Editor->FindBookmark(998));
    CodeEditorServices()->ClearExecutionPoint();
    QVERIFY(!g.Editor->FindBookmark(998));
    QVERIFY(!CodeEditorServices()->ExecutionPointMark());
}

// The services that marked the execution point go (the IDE's personality
// is torn down) while the editor still shows it: freeing the editor later
// touches nothing of them, and the services installed after them are not
// confused with them.
void tst_codeeditor_marks::executionPointOutlivesItsServices()
{
    auto services = std::make_unique<TCodeEditorServices>();
    SetCodeEditorServices(services.get());
    auto f = std::make_unique<TEditorFixture>();
    f->Editor->setText(Text);
    f->Editor->ShowExecutionPoint(3);
    QVERIFY(f->Editor->FindBookmark(998));
    QCOMPARE(services->ExecutionPointMark(), f->Editor->FindBookmark(998));
    SetCodeEditorServices(nullptr);
    services.reset();
    TCodeEditorServices next;
    SetCodeEditorServices(&next);
    f.reset();
    QVERIFY(!next.ExecutionPointMark());
    SetCodeEditorServices(nullptr);
}

void tst_codeeditor_marks::breakpointEnabledAndStyle()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int id = e->AddBreakpointMark(4, 2);
    e->SetBreakpointMarkEnabled(id, false);
    TMemoBookmark *m = e->FindBookmark(id);
    QCOMPARE(m->ImageIndex, 15);
    QCOMPARE(m->ForeColor, QColor(128, 128, 128));
    e->SetBreakpointMarkEnabled(id, true);
    QCOMPARE(m->ImageIndex, 14);
    QCOMPARE(m->ForeColor, QColor(Qt::black));
    e->SetBreakpointMarkStyle(id, false);  // from the cached "Disabled break"
    QCOMPARE(m->ForeColor, QColor(128, 128, 128));
    e->SetBreakpointMarkHint(id, QStringLiteral("Condition: $a > 1"));
    QCOMPARE(m->Hint, QStringLiteral("Condition: $a > 1"));
    e->MoveBreakpointMark(id, 6);
    QCOMPARE(m->Line(), 5);
    e->RemoveBreakpointMark(id);
    QVERIFY(!e->FindBookmark(id));
}

// The execution point and breakpoint marks take lines from 1 as peers and
// files give them: one below 1 (however far) marks the first line, one past
// the end the last.
void tst_codeeditor_marks::marksOnLinesOutOfRange_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("shown");  // from 0
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("largest") << std::numeric_limits<int>::max() << 7;
}

void tst_codeeditor_marks::marksOnLinesOutOfRange()
{
    QFETCH(int, line);
    QFETCH(int, shown);
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    const int added = e->AddBreakpointMark(1, line);
    QCOMPARE(LineOf(e, added), shown);
    const int moved = e->AddBreakpointMark(2, 3);
    e->MoveBreakpointMark(moved, line);
    QCOMPARE(LineOf(e, moved), shown);
    e->ShowExecutionPoint(line);
    QCOMPARE(LineOf(e, 998), shown);
    CodeEditorServices()->ClearExecutionPoint();
}

// The hint of a breakpoint mark shows while the mouse rests on the gutter
// and goes when the mouse leaves the editor.
void tst_codeeditor_marks::gutterHintGoesWithTheMouse()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->resize(400, 300);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    const int id = e->AddBreakpointMark(7, 2);
    e->SetBreakpointMarkHint(id, QStringLiteral("Condition: $a > 1"));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0,
                                        e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1)))
                  + 2;
    emit e->SCN_DWELLSTART(0, 2, y);
    QVERIFY(e->HintWindow());
    QVERIFY(e->HintWindow()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(e, &leave);
    QVERIFY(!e->HintWindow()->isVisible());
}

void tst_codeeditor_marks::unknownIdsDoNothing()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->RemoveBookmark(12345);
    e->SetBreakpointMarkEnabled(200099, true);
    e->SetBreakpointMarkHint(200099, QStringLiteral("x"));
    e->MoveBreakpointMark(200099, 2);
    e->SetBreakpointMarkHandlers(200099, nullptr, nullptr, nullptr);
    QVERIFY(e->Bookmarks().isEmpty());
}

void tst_codeeditor_marks::lineStates()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->ResetLineStates();
    for (int l = 0; l < e->lines(); ++l)
        QCOMPARE(e->LineState(l), int(lsUnchanged));
    e->SetCaretPos(QPoint(7, 1));
    QTest::keyClicks(e, QStringLiteral(" // one"));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, QStringLiteral("$c = 3;"));
    QCOMPARE(e->LineState(0), int(lsUnchanged));
    QCOMPARE(e->LineState(1), int(lsModified));
    QCOMPARE(e->LineState(2), int(lsNew));
    QCOMPARE(e->LineState(3), int(lsUnchanged));
    e->MarkLinesSaved();
    QCOMPARE(e->LineState(1), int(lsSaved));
    QCOMPARE(e->LineState(2), int(lsSaved));
    QCOMPARE(e->LineState(3), int(lsUnchanged));
}

// A whole text replaced gives every line its state; the markers of the
// lines on screen show it wherever the editor is scrolled to, as they do
// after the changed lines are saved.
void tst_codeeditor_marks::lineStatesOfAWholeText()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(Text);
    e->ResetLineStates();
    QString big;
    for (int i = 0; i < 3000; ++i)
        big += QStringLiteral("$v%1 = %1;\n").arg(i);
    e->setText(big);
    const int count = e->lines();
    QCOMPARE(e->LineState(0), int(lsModified));
    for (int l = 1; l < count; ++l)
        QCOMPARE(e->LineState(l), int(lsNew));
    using SB = QsciScintillaBase;
    const unsigned stateMask = unsigned(e->SendScintilla(SB::SCI_GETMARGINMASKN, 2));
    QVERIFY(stateMask != 0);
    const auto markers = [&](int line) { return unsigned(e->SendScintilla(SB::SCI_MARKERGET, line)) & stateMask; };
    // Every line on screen shows the marker of its state: one marker, the
    // same for all lines of one state.
    const auto screenShows = [&](const std::function<unsigned(int)> &wanted) {
        const int first = int(e->SendScintilla(SB::SCI_GETFIRSTVISIBLELINE));
        const int shown = int(e->SendScintilla(SB::SCI_LINESONSCREEN));
        for (int l = first; l < std::min(count, first + shown); ++l)
            if (markers(l) != wanted(l))
                return false;
        return true;
    };
    const unsigned modified = markers(0);
    const unsigned added = markers(1);
    QVERIFY(modified != 0 && added != 0 && modified != added);
    QVERIFY(!(modified & (modified - 1)) && !(added & (added - 1)));
    const auto asEdited = [&](int line) { return line == 0 ? modified : added; };
    for (int top : {0, count / 2, count - 10}) {
        e->SendScintilla(SB::SCI_SETFIRSTVISIBLELINE, top);
        QTRY_VERIFY(screenShows(asEdited));
    }
    e->MarkLinesSaved();
    for (int l = 0; l < count; ++l)
        QCOMPARE(e->LineState(l), int(lsSaved));
    const unsigned saved = markers(int(e->SendScintilla(SB::SCI_GETFIRSTVISIBLELINE)));
    QVERIFY(saved != 0 && saved != modified && saved != added);
    for (int top : {count - 10, 0, count / 3}) {
        e->SendScintilla(SB::SCI_SETFIRSTVISIBLELINE, top);
        QTRY_VERIFY(screenShows([&](int) { return saved; }));
    }
    // Lines waiting for their markers move with lines typed above them.
    e->SendScintilla(SB::SCI_SETFIRSTVISIBLELINE, 0);
    e->SetCaretPos(QPoint(0, 0));
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(e->LineState(count - 1), int(lsSaved));
    e->SendScintilla(SB::SCI_SETFIRSTVISIBLELINE, count / 2);
    QTRY_VERIFY(screenShows([&](int) { return saved; }));
}

void tst_codeeditor_marks::scriptedSyncEditing()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("<?php\n$total = $count + $count;\necho $total;\n");
    e->setText(text);
    // The button sits on the line of the selection's end.
    e->SendScintilla(QsciScintillaBase::SCI_SETSEL, e->StrPosToPos(6), e->StrPosToPos(int(text.size()) - 1));
    QList<TGutterObject> objects;
    e->OnGetGutterImage(2, objects);
    QCOMPARE(objects.size(), 1);
    QCOMPARE(objects.first().Hint, QStringLiteral("Create sync range"));
    objects.first().OnClick();
    QVERIFY(e->SyncEditing()->Active());
    QCOMPARE(e->SyncEditing()->Words(0), QStringList({"$total", "$count"}));
    // Typing in one occurrence changes the others.
    e->SetCaretPos(QPoint(6, 1));  // after "$total" on line 1
    QTest::keyClicks(e, QStringLiteral("Sum"));
    QTRY_COMPARE(e->text(), QStringLiteral("<?php\n$totalSum = $count + $count;\necho $totalSum;\n"));
    // Without a selection the button removes the range.
    e->SetCaretPos(QPoint(0, 1));
    objects.clear();
    e->OnGetGutterImage(1, objects);
    QCOMPARE(objects.first().Hint, QStringLiteral("Remove sync range"));
    objects.first().OnClick();
    QVERIFY(!e->SyncEditing()->Active());
}

void tst_codeeditor_marks::syncEditingSkipsKeyWords()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("<?php\necho $a; echo $a;\n");
    e->setText(text);
    QVERIFY(!e->OnCanSyncEdit(QStringLiteral("echo")));
    QVERIFY(!e->OnCanSyncEdit(QStringLiteral("ECHO")));
    QVERIFY(e->OnCanSyncEdit(QStringLiteral("$a")));
    QVERIFY(e->SyncEditing()->AddRange(6, int(text.size())));
    QCOMPARE(e->SyncEditing()->Words(0), QStringList({"$a"}));
    // Nothing to synchronize: no range.
    e->SyncEditing()->Clear();
    QVERIFY(!e->SyncEditing()->AddRange(0, 5));
}

TESSALY_TEST(tst_codeeditor_marks)
#include "tst_codeeditor_marks.moc"
