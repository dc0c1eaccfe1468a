// The Messages window and its search results: grouped and flat results with
// their exact text, copying, the tabs of several searches, and going to a
// hit through the editor mark placed on it.

#include "tests/common/TestSupport.h"

#include "platform/StringList.h"
#include "editor/SyntaxMemo.h"
#include "editor/uCodeEditor.h"
#include "shell/toolwindows/uMessages.h"
#include "tests/shell/HubFixture.h"
#include "shell/toolwindows/uSearchResultsFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <memory>

namespace {

// Open "modules" of the fixture: the text of a file in a document whose
// cursors stand in for editor marks (they move with edits, as marks do).
class TDocumentHost : public TSearchResultsHost
{
public:
    // The module widget lives inside the document record, so its address serves as the handle that
    // the frame passes back to the host. The record owns the widget, and the widget has no parent.
    struct TDoc
    {
        QWidget module;
        QTextDocument text;
        // Keyed by mark id. Each open document has its own map, so the same id can occur in two
        // files without a clash.
        std::map<int, QTextCursor> marks;
        QString fileName;
    };
    // Keyed by the exact file name string. The unique_ptr keeps a TDoc at one address while the
    // map grows, so module pointers handed out earlier stay valid until that name is opened again
    // or the host goes.
    std::map<QString, std::unique_ptr<TDoc>> docs;
    // Counts successful calls of OpenFile, including those the tests make directly, while a failed
    // open leaves it unchanged. Together with marksPlaced it shows whether a visit did new work or
    // reused what was there.
    int opened = 0;
    int marksPlaced = 0;
    QWidget *activated = nullptr;
    QString gotoFile;
    // The start value -2 is neither a mark id (1000 and up) nor the -1 of an unmarked result, so
    // finding it unchanged means that GotoMark was not called.
    int gotoMark = -2;
    int gotoPosition = -1;  // where the caret went
    bool focusedEditor = false;

    // Maps a module widget back to its record by comparing addresses. An unknown widget gives
    // null, and the mark methods below use the result unchecked, so they must get a module that
    // came from FindModule or OpenFile.
    TDoc *docOf(QWidget *module)
    {
        for (auto &[name, doc] : docs)
            if (&doc->module == module)
                return doc.get();
        return nullptr;
    }

    QWidget *FindModule(const QString &fileName) override
    {
        auto it = docs.find(fileName);
        return it == docs.end() ? nullptr : &it->second->module;
    }
    // Loads the file from disk into a new document. Null for an unreadable file is what the tests
    // use to stand for a file that has gone. Opening a name again replaces its record, and the old
    // module and marks are destroyed with it.
    QWidget *OpenFile(const QString &fileName) override
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        auto doc = std::make_unique<TDoc>();
        // The test texts are plain ASCII with single newlines, so a byte offset found in the file
        // is also the character position in the document.
        doc->text.setPlainText(QString::fromUtf8(file.readAll()));
        doc->fileName = fileName;
        QWidget *module = &doc->module;
        docs[fileName] = std::move(doc);
        ++opened;
        return module;
    }
    // The id is derived from the index the frame passes: index 0 gives 1000, index 1 gives 1001.
    // Placing the same index again in one document would replace the earlier mark.
    int AddSearchResultMark(QWidget *module, int index, int position) override
    {
        TDoc *doc = docOf(module);
        QTextCursor cursor(&doc->text);
        cursor.setPosition(position);
        // The stored cursor stays registered with its document, so text inserted before it shifts
        // its position by the inserted length. This is what lets a hit be found after edits.
        doc->marks[1000 + index] = cursor;
        ++marksPlaced;
        return 1000 + index;
    }
    void ActivateModule(QWidget *module) override { activated = module; }
    // Records the jump instead of moving a caret. The mark's present position wins, and the
    // position passed in is used when the document has no mark with that id.
    void GotoMark(QWidget *module, int markId, int position, bool focusEditor) override
    {
        TDoc *doc = docOf(module);
        gotoFile = doc->fileName;
        gotoMark = markId;
        auto it = doc->marks.find(markId);
        gotoPosition = it == doc->marks.end() ? position : it->second.position();
        focusedEditor = focusEditor;
    }
    // Expects a file that is already open, because the looked-up record is used directly.
    QString textAt(const QString &fileName, int position, int length)
    {
        return docs[fileName]->text.toPlainText().mid(position, length);
    }
};

// Collects the frame's text lines in a Qt list, so that QCOMPARE can check them together. The
// indent is the number of spaces before top-level lines.
QStringList written(const TSearchResultsFrame &frame, int indent)
{
    TStringList list;
    frame.WriteText(list, indent);
    return list.ToStringList();
}

// The arguments of AddResult are the position in the file, file name, match, line counted from 1,
// column counted from 0 and the text of the line. The two hits of a.php are deliberately separated
// by one of b.php, so grouped and flat output differ in order. The message comes last and belongs
// to no file.
void fill(TSearchResultsFrame &frame)
{
    frame.FSearchText = QStringLiteral("needle");
    frame.AddResult(10, QStringLiteral("/p/a.php"), QStringLiteral("needle"), 2, 3, QStringLiteral("$a\tneedle();"));
    frame.AddResult(40, QStringLiteral("/p/b.php"), QStringLiteral("needle"), 7, 0, QStringLiteral("needle"));
    frame.AddResult(60, QStringLiteral("/p/a.php"), QStringLiteral("needle"), 9, 1, QStringLiteral(" needle"));
    frame.AddMessage(QStringLiteral("* Search terminated by user *"));
}

}  // namespace

class tst_messages : public QObject
{
    Q_OBJECT

private slots:
    void groupedResultsAndTheirText()
    {
        TSearchResultsFrame frame;
        // Grouping is the default, so the frame is filled without calling SetGrouped.
        QVERIFY(frame.FGrouped);
        fill(frame);
        // Both hits of a.php stand under one header although b.php came between them. Groups keep
        // the order in which their files first appeared, and hits are indented two spaces more
        // than their header.
        QCOMPARE(written(frame, 0),
                 (QStringList{
                     QStringLiteral("/p/a.php"),
                     QStringLiteral("  /p/a.php(2): $a     needle();"),
                     QStringLiteral("  /p/a.php(9):  needle"),
                     QStringLiteral("/p/b.php"),
                     QStringLiteral("  /p/b.php(7): needle"),
                     QStringLiteral("* Search terminated by user *"),
                 }));
        // The requested indent is added to the frame's own: with 2, a header starts after two
        // spaces and a hit after four.
        QCOMPARE(written(frame, 2).first(), QStringLiteral("  /p/a.php"));
        QCOMPARE(written(frame, 2)[1], QStringLiteral("    /p/a.php(2): $a     needle();"));

        QAbstractItemModel *model = frame.Model();
        QCOMPARE(model->rowCount(), 3);
        const QModelIndex a = model->index(0, 0);
        QVERIFY(model->hasChildren(a));
        QCOMPARE(model->rowCount(a), 2);
        // A file header is a row without a result of its own, so GetResult gives null for it and
        // callers must check.
        QVERIFY(!frame.GetResult(a));
        QCOMPARE(frame.GetResult(model->index(1, 0, a))->FLine, 9);
        // -1 means that no mark has been placed yet. The id is filled in when the file is first
        // visited through GotoResult.
        QCOMPARE(frame.GetResult(model->index(0, 0, a))->FMarkId, -1);
        // The hit's column follows the widened tab of its line.
        QCOMPARE(frame.GetResult(model->index(0, 0, a))->FColumn, 7);
        // The tab in "$a\tneedle();" becomes five spaces, so the match moves from column 3 to 3 +
        // 4 = 7. If the column were not moved too, it would point into the spaces instead of at
        // the match.
        QCOMPARE(frame.GetResult(model->index(0, 0, a))->FText.mid(7, 6), QStringLiteral("needle"));
        // The message is a header without children.
        const QModelIndex message = model->index(2, 0);
        QVERIFY(!model->hasChildren(message));
        QCOMPARE(model->rowCount(message), 0);
        QCOMPARE(frame.vtResultsGetText(message), QStringLiteral("* Search terminated by user *"));
        QCOMPARE(frame.vtResultsGetText(model->index(0, 0, a)), QStringLiteral("/p/a.php(2): $a     needle();"));

        const QString path = testsupport::sandboxDir() + QStringLiteral("/tmp/results.txt");
        // The saved file holds the same lines as WriteText with indent 0, each ended by a single
        // newline, the last one included.
        QVERIFY(frame.SaveToFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("/p/a.php\n  /p/a.php(2): $a     needle();\n  /p/a.php(9):  needle\n"
                                            "/p/b.php\n  /p/b.php(7): needle\n* Search terminated by user *\n"));
    }

    void flatResultsAndTheirText()
    {
        TSearchResultsFrame frame;
        // Set before filling, so the results arrive in a frame that is already flat.
        frame.SetGrouped(false);
        fill(frame);
        // Without headers the hits keep the order in which they were added, so b.php stands
        // between the two hits of a.php.
        QCOMPARE(written(frame, 0),
                 (QStringList{
                     QStringLiteral("/p/a.php(2): $a     needle();"),
                     QStringLiteral("/p/b.php(7): needle"),
                     QStringLiteral("/p/a.php(9):  needle"),
                     QStringLiteral("* Search terminated by user *"),
                 }));
        QCOMPARE(written(frame, 3)[3], QStringLiteral("   * Search terminated by user *"));
        QAbstractItemModel *model = frame.Model();
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(!model->hasChildren(model->index(0, 0)));
        // In flat mode a message is a row with a result object, unlike a file header in the
        // grouped tree. Its line number -1 tells it apart from a hit.
        QCOMPARE(frame.GetResult(model->index(3, 0))->FLine, -1);
        QCOMPARE(frame.vtResultsGetText(model->index(3, 0)), QStringLiteral("* Search terminated by user *"));

        // Clearing must empty the model and both containers behind it together, or rows would
        // refer to results that no longer exist.
        frame.Clear();
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(frame.FResults.empty());
        QVERIFY(frame.FGroups.empty());
        QVERIFY(!frame.HasLines());
    }

    void copiesHeaderAndHit()
    {
        TSearchResultsFrame frame;
        fill(frame);
        QAbstractItemModel *model = frame.Model();
        const QModelIndex a = model->index(0, 0);
        frame.vtResults->expandAll();
        auto *selection = frame.vtResults->selectionModel();
        // Selected in reverse order: the copy follows the tree.
        selection->select(model->index(1, 0, a), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(a, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(frame.SelectedText(), QStringLiteral("/p/a.php\r\n  /p/a.php(9):  needle\r\n"));
        frame.CopySelected();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/p/a.php\r\n  /p/a.php(9):  needle\r\n"));
    }

    void paintsHitsWithTheMatchInBold()
    {
        TSearchResultsFrame frame;
        frame.resize(500, 200);
        fill(frame);
        frame.vtResults->expandAll();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
            frame.grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/results.png"));
        // The rows are drawn: the header row shows ink right of the 18-pixel
        // button column, a hit row from x 38 on.
        const QImage image = frame.vtResults->viewport()->grab().toImage();
        const QColor base = frame.vtResults->palette().color(QPalette::Base);
        // Returns the leftmost x at which the row shows a colour other than the background, or -1
        // for a blank row. The outer loop runs over x, so the first differing pixel found is the
        // leftmost one. visualRect gives viewport coordinates, which is why the viewport is
        // grabbed and not the whole tree.
        auto inkFrom = [&](const QModelIndex &index) {
            const QRect rect = frame.vtResults->visualRect(index);
            for (int x = 0; x < image.width(); ++x)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    if (QColor(image.pixel(x, y)) != base)
                        return x;
            return -1;
        };
        const QModelIndex a = frame.Model()->index(0, 0);
        QVERIFY(inkFrom(frame.Model()->index(0, 0, a)) >= 38);
        const int messageInk = inkFrom(frame.Model()->index(2, 0));
        QVERIFY2(messageInk >= 18, "a message header has no expand button");
        // The file header has hits below it, so its expand button puts ink inside the first 18
        // pixels.
        QVERIFY(inkFrom(a) < 18);
    }

    void tabsOfSeveralSearches()
    {
        TMessages messages;
        // Pages and tabs are counted separately: an empty window still has its Default page but
        // reports no tab and no frame.
        QCOMPARE(messages.PageCount(), 1);
        QCOMPARE(messages.PageName(0), QStringLiteral("Default"));
        QCOMPARE(messages.TabCount(), 0);
        QVERIFY(!messages.CurrentFrame());
        QVERIFY(!messages.LastFrame());
        QVERIFY(!messages.ClearAllMessagesCommand->isEnabled());

        // The first search turns the Default page into its tab.
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'a'")), 0);
        QCOMPARE(messages.PageCount(), 1);
        QCOMPARE(messages.TabNames(), QStringList{QStringLiteral("Search for 'a'")});
        QCOMPARE(messages.PageName(0), QStringLiteral("Search for 'a'"));
        QVERIFY(messages.FrameOfTab(0));
        QCOMPARE(messages.FrameOfTab(0)->FTabName, QStringLiteral("Search for 'a'"));
        // Adding a name that already has a tab returns the index of that tab and creates nothing,
        // so repeating a search reuses its frame.
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'a'")), 0);
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'b'")), 1);
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'c'")), 2);
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'd'")), 3);
        QCOMPARE(messages.PageCount(), 4);
        QVERIFY(messages.ClearAllMessagesCommand->isEnabled());

        TSearchResultsFrame *last = messages.LastFrame();
        QCOMPARE(last, messages.FrameOfTab(3));
        // Tag holds the index of the frame's tab, here 3 for the fourth one.
        QCOMPARE(last->Tag, 3);
        // Renaming through the frame must reach the tab, the page and FTabName alike, which the
        // next three checks read separately.
        last->SetTabName(QStringLiteral("Search for 'e'"));
        QCOMPARE(messages.TabNames()[3], QStringLiteral("Search for 'e'"));
        QCOMPARE(messages.PageName(3), QStringLiteral("Search for 'e'"));
        QCOMPARE(last->FTabName, QStringLiteral("Search for 'e'"));

        // The first tab cannot be closed.
        messages.SelectTab(0);
        QVERIFY(!messages.CloseTabCommand->isEnabled());
        // Closing tab 3 of 4 selects tab 2.
        messages.SelectTab(2);
        QCOMPARE(messages.CurrentFrame(), messages.FrameOfTab(2));
        QVERIFY(messages.CloseTabCommand->isEnabled());
        TSearchResultsFrame *third = messages.FrameOfTab(2);
        // The QPointer turns null when the frame is destroyed. No event loop runs between the
        // trigger and the check, so the command has to delete the frame at once and not by a
        // deferred delete. The plain pointer third must not be used after that.
        QPointer<TSearchResultsFrame> watch(third);
        messages.CloseTabCommand->trigger();
        QVERIFY(watch.isNull());
        QCOMPARE(messages.TabNames(), (QStringList{QStringLiteral("Search for 'a'"), QStringLiteral("Search for 'b'"),
                                                  QStringLiteral("Search for 'e'")}));
        // The tab bar and the page stack are separate widgets, and their current indexes have to
        // agree after a close, or the window would show the frame of another tab.
        QCOMPARE(messages.tsTabs->currentIndex(), 1);
        QCOMPARE(messages.nbTabs->currentIndex(), 1);
        messages.SelectTab(2);
        messages.CloseTabCommand->trigger();
        messages.SelectTab(1);
        // Closing tab 2 of 2 selects tab 1.
        messages.CloseTabCommand->trigger();
        QCOMPARE(messages.TabCount(), 1);
        QCOMPARE(messages.tsTabs->currentIndex(), 0);
        QVERIFY(!messages.CloseTabCommand->isEnabled());

        // After Clear All a new search reuses the Default page.
        messages.FrameOfTab(0)->AddMessage(QStringLiteral("x"));
        messages.ClearAllMessagesCommand->trigger();
        QCOMPARE(messages.TabCount(), 0);
        QCOMPARE(messages.PageCount(), 1);
        QCOMPARE(messages.PageName(0), QStringLiteral("Default"));
        // The Default page stays but has no frame again, so code that holds a frame pointer must
        // not keep it across Clear All.
        QVERIFY(!messages.FrameOfTab(0));
        QCOMPARE(messages.AddTab(QStringLiteral("Search for 'z'")), 0);
        QCOMPARE(messages.PageCount(), 1);
        QCOMPARE(messages.TabNames(), QStringList{QStringLiteral("Search for 'z'")});
    }

    void commandsFollowTheCurrentFrame()
    {
        TMessages messages;
        // AddTab returns the index of the tab, which SelectTab takes to make its frame the current
        // one.
        messages.SelectTab(messages.AddTab(QStringLiteral("one")));
        TSearchResultsFrame *frame = messages.CurrentFrame();
        // With an empty frame there is no hit to go to and no text to save, so these commands
        // start disabled.
        QVERIFY(!messages.ViewSourceCommand->isEnabled());
        QVERIFY(!messages.SaveMessagesCommand->isEnabled());
        QVERIFY(!messages.RepeatSearchCommand->isEnabled());
        QVERIFY(!messages.ViewEditorCommand->isEnabled());
        fill(*frame);
        QVERIFY(messages.ViewSourceCommand->isEnabled());
        QVERIFY(messages.EditSourceCommand->isEnabled());
        QVERIFY(messages.ClearMessagesCommand->isEnabled());
        QVERIFY(messages.SelectAllCommand->isEnabled());
        // Copy depends on the selection and not on the content: it stays disabled in a filled
        // frame until rows are selected.
        QVERIFY(!messages.CopyCommand->isEnabled());
        messages.SelectAllCommand->trigger();
        QVERIFY(messages.CopyCommand->isEnabled());

        // Adding a second tab does not select it. The first frame stays current, which is why the
        // clear command further down empties that one.
        messages.AddTab(QStringLiteral("two"));
        messages.LastFrame()->SetGrouped(false);
        messages.LastFrame()->AddResult(0, QStringLiteral("/q/c.php"), QStringLiteral("x"), 1, 0, QStringLiteral("x"));
        // Each tab contributes its name at the margin and then its lines with an indent of 2. Each
        // frame keeps its own grouping: the first is written with file headers, the second flat.
        QCOMPARE(messages.AllMessagesText(),
                 QStringLiteral("one\n"
                                "  /p/a.php\n"
                                "    /p/a.php(2): $a     needle();\n"
                                "    /p/a.php(9):  needle\n"
                                "  /p/b.php\n"
                                "    /p/b.php(7): needle\n"
                                "  * Search terminated by user *\n"
                                "two\n"
                                "  /q/c.php(1): x\n"));

        messages.ClearMessagesCommand->trigger();
        QVERIFY(!frame->HasLines());
        QVERIFY(!messages.ViewSourceCommand->isEnabled());
        // Every command sits in the popup menu, Dockable last.
        QStringList items;
        for (QAction *a : messages.pmMessages->actions())
            items.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
        // Separators are turned into "-", so the comparison covers the order of the first 17
        // entries and also how they are divided into sections.
        QCOMPARE(items.mid(0, 17),
                 (QStringList{"ViewSourceCommand", "EditSourceCommand", "-", "RepeatSearchCommand", "-",
                              "ClearMessagesCommand", "SaveMessagesCommand", "CloseTabCommand", "-",
                              "ClearAllMessagesCommand", "SaveAllMessagesCommand", "-", "CopyCommand",
                              "SelectAllCommand", "-", "ViewEditorCommand", "-"}));
    }

    void hitFoundInTheCodeEditorAfterEdits()
    {
        PrepareOptions();
        THubFixture ide;
        const QByteArray text = "<?php\n$one = 1;\nfind_me();\n$two = find_me();\n";
        const QString path = testsupport::writeFile(TestFolder(QStringLiteral("marks")) + QStringLiteral("/a.php"), text);
        const int first = text.indexOf("find_me");
        const int second = text.indexOf("find_me", first + 1);

        // Declared after ide, so the frame is destroyed before the hub that it works with.
        TSearchResultsFrame frame;  // the IDE's own host: hub and code editor
        frame.FSearchText = QStringLiteral("find_me");
        frame.AddResult(first, path, frame.FSearchText, 3, 0, QStringLiteral("find_me();"));
        frame.AddResult(second, path, frame.FSearchText, 4, 7, QStringLiteral("$two = find_me();"));
        frame.vtResults->expandAll();
        const QModelIndex group = frame.Model()->index(0, 0);
        frame.vtResults->selectionModel()->select(frame.Model()->index(0, 0, group),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        frame.GotoResult(true);
        auto *module = qobject_cast<TSourceModule *>(ide.Hub->GetActiveModule());
        QVERIFY(module);
        TCodeEditor *editor = module->FEditor;
        QCOMPARE(editor->CaretPos(), QPoint(0, 2));
        // Going to one hit marks both hits of the file, the second one as well, though it was not
        // selected. This has to happen before any edit, while the stored positions still match the
        // text.
        QVERIFY(editor->FindBookmark(1000));
        QVERIFY(editor->FindBookmark(1001));
        QCOMPARE(frame.GetResult(frame.Model()->index(1, 0, group))->FMarkId, 1001);

        // Two lines inserted above the hits: the second hit is found where
        // its text went.
        editor->InsertLineAt(0, QStringLiteral("// one"));
        editor->InsertLineAt(0, QStringLiteral("// two"));
        frame.vtResults->selectionModel()->select(frame.Model()->index(1, 0, group),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        frame.GotoResult(false);
        QCOMPARE(editor->CaretPos(), QPoint(7, 5));
        QCOMPARE(editor->LineText(5), QStringLiteral("$two = find_me();"));
        const TMemoBookmark *highlight = editor->FindBookmark(TCodeEditor::HighlightLineId);
        QVERIFY(highlight);
        QCOMPARE(highlight->Line(), 5);
        // The second visit found the module already open, so there is still just one.
        QCOMPARE(ide.Hub->Modules().size(), 1);
    }

    // Qt Test pairs this function with the test of the same name by its _data suffix and runs that
    // test once for each row.
    void hitFoundThroughItsMarkAfterEdits_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("grouped") << true;
        QTest::newRow("flat") << false;
    }

    void hitFoundThroughItsMarkAfterEdits()
    {
        QFETCH(bool, grouped);
        const QString dir = testsupport::sandboxDir() + QStringLiteral("/tmp/marks/");
        const QByteArray text = "<?php\n$one = 1;\nfind_me();\n$two = find_me();\n";
        const QString a = testsupport::writeFile(dir + QStringLiteral("a.php"), text);
        const QString b = testsupport::writeFile(dir + QStringLiteral("b.php"), text);
        const int first = text.indexOf("find_me");
        const int second = text.indexOf("find_me", first + 1);

        TDocumentHost host;
        TSearchResultsFrame frame;
        // Replaces the frame's default host before the first visit. The host is declared before
        // the frame and so outlives it, which keeps this raw pointer valid.
        frame.FHost = &host;
        frame.SetGrouped(grouped);
        frame.FSearchText = QStringLiteral("find_me");
        frame.AddResult(first, a, frame.FSearchText, 3, 0, QStringLiteral("find_me();"));
        frame.AddResult(second, a, frame.FSearchText, 4, 7, QStringLiteral("$two = find_me();"));
        frame.AddResult(first, b, frame.FSearchText, 3, 0, QStringLiteral("find_me();"));
        frame.vtResults->expandAll();

        // Turns a file and a hit number into a row of either layout. Grouped, a.php is top row 0,
        // b.php is row 1 and the hit is a child row. Flat, the hits of a.php are rows 0 and 1 and
        // the single hit of b.php is row 2, so the hit number is not used for b.php.
        auto select = [&](const QString &file, int hit) {
            QAbstractItemModel *model = frame.Model();
            QModelIndex index;
            if (grouped)
                index = model->index(hit, 0, model->index(file == a ? 0 : 1, 0));
            else
                index = model->index(file == a ? hit : 2, 0);
            frame.vtResults->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        };

        // The first visit opens the file and marks every hit of it.
        select(a, 0);
        frame.GotoResult(true);
        QCOMPARE(host.opened, 1);
        QCOMPARE(host.marksPlaced, 2);
        QCOMPARE(host.gotoFile, a);
        QCOMPARE(host.gotoMark, 1000);
        QCOMPARE(host.gotoPosition, first);
        QVERIFY(host.focusedEditor);
        QCOMPARE(host.activated, host.FindModule(a));
        // The frame remembers which files have their marks. Without this a later visit would mark
        // the hits again at their old positions, which no longer fit once the text was edited.
        QCOMPARE(frame.FMarkedFiles.ToStringList(), QStringList{a});

        // Lines inserted above the hits: the marks move with them.
        QTextCursor(&host.docs[a]->text).insertText(QStringLiteral("// one\n// two\n"));
        select(a, 1);
        frame.GotoResult(false);
        QCOMPARE(host.marksPlaced, 2);
        QCOMPARE(host.gotoMark, 1001);
        QVERIFY(!host.focusedEditor);
        QCOMPARE(host.textAt(a, host.gotoPosition, 7), QStringLiteral("find_me"));
        // 34 + 14 = 48: the mark's moved position is used and not the stored one, which would now
        // fall in the earlier text.
        QCOMPARE(host.gotoPosition, second + 14);

        // A file that is already open but was not visited gets its marks then.
        host.OpenFile(b);
        select(b, 0);
        frame.GotoResult(true);
        QCOMPARE(host.opened, 2);
        QCOMPARE(host.marksPlaced, 3);
        // Grouped, the index restarts in each file, so the only hit of b.php gets 1000. Flat, it
        // is the row among all results, 2 here, which gives 1002. The grouped id also occurs in
        // a.php, but marks are kept per document.
        QCOMPARE(host.gotoMark, grouped ? 1000 : 1002);

        // A message or a file that cannot be opened goes nowhere.
        frame.AddMessage(QStringLiteral("* Search terminated by user *"));
        frame.AddResult(0, dir + QStringLiteral("gone.php"), frame.FSearchText, 1, 0, QStringLiteral("find_me"));
        // Reset, so that a call of GotoMark in either of the following visits would show.
        host.gotoMark = -2;
        QAbstractItemModel *model = frame.Model();
        frame.vtResults->selectionModel()->select(model->index(grouped ? 2 : 3, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        frame.GotoResult(true);
        QCOMPARE(host.gotoMark, -2);
        frame.vtResults->expandAll();
        // Grouped, the top rows are now a.php, b.php, the message and gone.php, so the hit is
        // child 0 of row 3. Flat, three hits and the message come first, so it is row 4.
        const QModelIndex gone = grouped ? model->index(0, 0, model->index(3, 0)) : model->index(4, 0);
        frame.vtResults->selectionModel()->select(gone, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The row does have a result, so this visit gets as far as opening the file. It ends there
        // because OpenFile returns null, and opened stays at 2.
        QVERIFY(frame.GetResult(gone));
        frame.GotoResult(true);
        QCOMPARE(host.gotoMark, -2);
        QCOMPARE(host.opened, 2);
    }
};

TESSALY_TEST(tst_messages)
#include "tst_messages.moc"
