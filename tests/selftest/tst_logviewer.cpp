// The log viewer: the entries listed, the page each kind selects, the
// comparison of two files and the steps from change to change.

#include "tests/common/TestSupport.h"

#include "selftest/uLogViewer.h"
#include "selftest/uTestLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

QString lines(int from, int to, const QString &extra = QString())
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text + extra;
}

}  // namespace

// The tests share the one log that TestLog() returns. Each fills it first and then builds a viewer
// on it, so the row numbers used below are the order in which the entries were added.
class tst_logviewer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function. The log is emptied so that rows and error
    // counts start from zero, and the output folder is set before a test adds entries, because
    // some entries keep their data in files.
    void init()
    {
        // The new folder is created before the assignment deletes the previous one, so the files
        // of the last test go away here.
        FFolder = std::make_unique<QTemporaryDir>();
        SetLogOutputFolder(FFolder->path());
        TestLog()->clear();
    }

    void listsEntriesAndSelectsPages()
    {
        TTestLog *log = TestLog();
        log->AddMessage(QStringLiteral("hello"));
        log->AddError(QStringLiteral("bad"));
        log->AddMultiline(QStringLiteral("Source code"), QStringLiteral("<?php\n\n?>"));
        log->AddException(QStringLiteral("what happened"));
        // Changing the type after adding gives a FILECMP entry that has no comparison data, which
        // the ordinary call for comparisons would not produce.
        log->AddMessage(QStringLiteral("no data"))->atype = QStringLiteral("FILECMP");
        TLogViewer viewer(log);
        // Calling FormShow() and lvItemsSelectItem() directly runs the viewer's code without a
        // visible window, so no events have to be waited for.
        viewer.FormShow();
        QCOMPARE(viewer.lvItems->topLevelItemCount(), 5);
        QCOMPARE(viewer.lvItems->topLevelItem(1)->text(0), QStringLiteral("*ERROR*"));
        QCOMPARE(viewer.lvItems->topLevelItem(1)->text(2), QStringLiteral("bad"));
        // The exception entry does not add to the count: one AddError() and one AddException()
        // give 1. The wording stays plural for one.
        QCOMPARE(viewer.sbStatusPanel0->text(), QStringLiteral("1 errors"));
        viewer.lvItemsSelectItem(2);
        // Multiline text has no page of its own. It shares the exceptions page and its text box,
        // and the empty line inside the text must survive.
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgExceptions));
        QCOMPARE(viewer.meLog->toPlainText(), QStringLiteral("<?php\n\n?>"));
        viewer.lvItemsSelectItem(3);
        QCOMPARE(viewer.meLog->toPlainText(), QStringLiteral("what happened"));
        // Going back to a plain message must leave the text page, not keep the last text in view.
        viewer.lvItemsSelectItem(0);
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgBlank));
        // A comparison entry without "@#@" only shows the Diff page.
        viewer.lvItemsSelectItem(4);
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgDiff));
        QCOMPARE(viewer.ResultGrid->rowCount(), 0);
    }

    void identicalFilesMatch()
    {
        TTestLog *log = TestLog();
        log->AddFileComparison(QStringLiteral("same"), lines(1, 5), lines(1, 5));
        TLogViewer viewer(log);
        viewer.FormShow();
        viewer.lvItemsSelectItem(0);
        // Five lines make five rows. The newline after the last line does not start a sixth.
        QCOMPARE(viewer.ResultGrid->rowCount(), 5);
        QCOMPARE(viewer.StatusPanels[0]->text(), QStringLiteral(" Matches: 5"));
        QCOMPARE(viewer.StatusPanels[1]->text(), QStringLiteral(" Modifies: 0"));
        QCOMPARE(viewer.StatusPanels[2]->text(), QStringLiteral(" Adds: 0"));
        QCOMPARE(viewer.StatusPanels[3]->text(), QStringLiteral(" Deletes: 0"));
        // Columns 1 and 3 hold the text of file 1 and file 2, columns 0 and 2 their line numbers.
        // A matching row keeps a white background.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(viewer.ResultGrid->item(row, 1)->background().color(), QColor(Qt::white));
        QCOMPARE(viewer.lblFile1->text(), QStringLiteral(" File1: file1.txt"));
    }

    void oneExtraLineIsOneAddedRow()
    {
        TTestLog *log = TestLog();
        log->AddFileComparison(QStringLiteral("extra"), lines(1, 4), lines(1, 2, QStringLiteral("new\n")) + lines(3, 4));
        TLogViewer viewer(log);
        viewer.FormShow();
        viewer.lvItemsSelectItem(0);
        QCOMPARE(viewer.ResultGrid->rowCount(), 5);
        QCOMPARE(viewer.StatusPanels[2]->text(), QStringLiteral(" Adds: 1"));
        // The comparison adds 1 for a coloured row and 0 for a white one. A sum of 1 proves that
        // the lines after the insertion were matched again and not marked as changed.
        int coloured = 0;
        for (int row = 0; row < 5; ++row)
            coloured += viewer.ResultGrid->item(row, 3)->background().color() != QColor(Qt::white);
        QCOMPARE(coloured, 1);
        QCOMPARE(viewer.ResultGrid->item(2, 3)->background().color(), QColor(170, 170, 255));
        QCOMPARE(viewer.ResultGrid->item(2, 3)->text(), QStringLiteral("new"));
        // File 1 has no line at this row, so its line number stays empty.
        QVERIFY(viewer.ResultGrid->item(2, 0)->text().isEmpty());
    }

    void navigationStopsAtTheEnds()
    {
        TTestLog *log = TestLog();
        // Changes at rows 2 and 6 of nine.
        log->AddFileComparison(QStringLiteral("two changes"), lines(1, 7),
                               lines(1, 2, QStringLiteral("a\n")) + lines(3, 5, QStringLiteral("b\n")) + lines(6, 7));
        TLogViewer viewer(log);
        viewer.FormShow();
        viewer.lvItemsSelectItem(0);
        // Seven common lines and two added ones. In file 2 "a" follows two lines (row 2) and "b"
        // follows three more (row 6).
        QCOMPARE(viewer.ResultGrid->rowCount(), 9);
        viewer.SelectRow(0);
        // SpeedButton1 steps back and SpeedButton2 forward. With no change above row 0 the
        // selection stays where it is.
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 0);
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 2);
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 6);
        // After the last change a step forward goes to the last row, 8, and a further step stays
        // there.
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 8);
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 8);
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 6);
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 2);
        // Going back works the same way: above the first change the step ends at row 0.
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 0);

        // The window as the user sees it, for a look.
        viewer.resize(900, 600);
        // The list was already filled by the direct FormShow() call. The count of 1 checked at the
        // end shows that showing the window does not add the entry a second time.
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.SelectRow(2);
        // Lets the pending repaint for the new selection happen before the picture is taken.
        QCoreApplication::processEvents();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        // mkpath() also succeeds when the folder exists, so repeated runs overwrite the same
        // picture.
        QDir().mkpath(dir);
        QVERIFY(viewer.grab().save(dir + QStringLiteral("/logviewer.png")));
        // The viewer, shown, fills itself from the log.
        QCOMPARE(viewer.lvItems->topLevelItemCount(), 1);
    }

    // A picture or an exception text that is gone shows nothing, and the
    // viewer stays open; the rows are chosen as the user chooses them.
    void missingSideFilesShowNothing()
    {
        TTestLog *log = TestLog();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        log->AddBitmap(QStringLiteral("Current"), picture, QStringLiteral("\\Shots\\gone.bmp"));
        log->AddException(QStringLiteral("gone too"));
        log->AddBitmap(QStringLiteral("Original"), picture);
        log->AddMultiline(QStringLiteral("Source code"), QStringLiteral("<?php"));
        // For these entries the data field is a file path. Checking the result of remove() proves
        // that the file had been written, so the test really covers a file that has gone.
        QVERIFY(QFile::remove(log->items.at(0)->data));
        QVERIFY(QFile::remove(log->items.at(1)->data));
        TLogViewer viewer(log);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Setting the current item goes through the list's own signals, unlike the direct
        // lvItemsSelectItem() calls of the other tests. The events are processed so that the page
        // has settled before it is checked.
        const auto choose = [&viewer](int row) {
            viewer.lvItems->setCurrentItem(viewer.lvItems->topLevelItem(row));
            QCoreApplication::processEvents();
        };
        // The order of rows matters. The picture that can be loaded comes first, so that the
        // missing one has something to clear: a viewer that merely skipped the missing file would
        // still show 8 x 8 pixels.
        choose(2);
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgBitmaps));
        QCOMPARE(viewer.imLeft->pixmap().size(), QSize(8, 8));
        choose(0);
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgBitmaps));
        QVERIFY(viewer.imLeft->pixmap().isNull());
        // The same order for text: "<?php" is put in the box first, and the missing exception text
        // must then empty it.
        choose(3);
        QCOMPARE(viewer.meLog->toPlainText(), QStringLiteral("<?php"));
        choose(1);
        QCOMPARE(viewer.nbData->currentIndex(), int(TLogViewer::pgExceptions));
        QVERIFY(viewer.meLog->toPlainText().isEmpty());
        QVERIFY(viewer.isVisible());
        // The status bar: the error count, and a second panel.
        QCOMPARE(viewer.sbStatusPanel0->minimumWidth(), 200);
        QCOMPARE(viewer.sbStatusPanel1->minimumWidth(), 50);
        QVERIFY(viewer.sbStatusPanel1->isVisible());
    }

    // The grid's column lines while files are loaded, and the focus
    // rectangle over the selected row from the grid's left edge.
    void gridDrawsColumnLinesAndFocusRectangle()
    {
        TTestLog *log = TestLog();
        log->AddFileComparison(QStringLiteral("one changed"), lines(1, 4), lines(1, 1, QStringLiteral("two\n")) + lines(3, 4));
        TLogViewer viewer(log);
        viewer.resize(800, 500);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.lvItems->setCurrentItem(viewer.lvItems->topLevelItem(0));
        QCoreApplication::processEvents();
        QTableWidget *grid = viewer.ResultGrid;
        QCOMPARE(grid->rowCount(), 4);
        // Keeps the focus rectangle on row 3, away from rows 0 and 1, whose pixels are read below.
        viewer.SelectRow(3);
        QCoreApplication::processEvents();
        // Grabbing the viewport leaves out the header, so the row and column positions, which are
        // viewport coordinates, can be used directly as pixel positions.
        const QImage before = grid->viewport()->grab().toImage();
        const int y = grid->rowViewportPosition(0) + 8;
        const auto left = [grid](int column) { return grid->columnViewportPosition(column); };
        // The last pixel that belongs to the column, hence the -1: a column at 40 that is 100 wide
        // ends at 139.
        const auto right = [grid](int column) {
            return grid->columnViewportPosition(column) + grid->columnWidth(column) - 1;
        };
        // The number columns end without a line. The first text column ends in a dark line, and
        // both text columns begin with a light grey one.
        QCOMPARE(before.pixelColor(right(0), y), QColor(Qt::white));
        QCOMPARE(before.pixelColor(right(2), y), QColor(Qt::white));
        QCOMPARE(before.pixelColor(right(1), y), QColor(51, 51, 51));
        QCOMPARE(before.pixelColor(left(1), y), QColor(192, 192, 192));
        QCOMPARE(before.pixelColor(left(3), y), QColor(192, 192, 192));
        // Between the lines, the cell's own colour: white for an unchanged
        // line, green for the changed one.
        QCOMPARE(before.pixelColor(left(1) + 2, grid->rowViewportPosition(0) + 1), QColor(Qt::white));
        QCOMPARE(before.pixelColor(left(3) + 2, grid->rowViewportPosition(1) + 1), QColor(170, 255, 170));

        // Row 1 selected: its focus rectangle runs over the line-number
        // column too; row 3 loses it.
        viewer.SelectRow(1);
        QCoreApplication::processEvents();
        const QImage after = grid->viewport()->grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        QDir().mkpath(dir);
        QVERIFY(grid->grab().save(dir + QStringLiteral("/logviewer-grid.png")));
        // right(3) is the position of the last pixel, so the width counted from 0 is one more.
        const QRect row1(0, grid->rowViewportPosition(1), right(3) + 1, grid->rowHeight(1));
        const QRect row3(0, grid->rowViewportPosition(3), right(3) + 1, grid->rowHeight(3));
        const QRect lineNumbers1(0, row1.top(), grid->columnWidth(0) - 1, row1.height());
        // The two grabs are compared with each other instead of with fixed colours, so the test
        // does not depend on how the rectangle is drawn.
        QVERIFY(before.copy(lineNumbers1) != after.copy(lineNumbers1));
        QVERIFY(before.copy(row3) != after.copy(row3));
    }

    // The file columns share the grid's width as it is when the comparison
    // shows and after each resize, file 2's label starts at the middle, and
    // a change reached out of view is scrolled to the far edge: "V" makes
    // it the first row shown, "^" the last.
    void columnsFollowTheGridAndStepsScroll()
    {
        TTestLog *log = TestLog();
        QString changed = lines(1, 199);
        changed.replace(QStringLiteral("line 60\n"), QStringLiteral("sixty\n"));
        changed.replace(QStringLiteral("line 150\n"), QStringLiteral("hundred fifty\n"));
        log->AddMessage(QStringLiteral("first"));
        log->AddFileComparison(QStringLiteral("two changes"), lines(1, 199), changed);
        TLogViewer viewer(log);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Leaves a maximised or full-screen state, so that the sizes set below take effect.
        viewer.setWindowState(Qt::WindowNoState);
        viewer.resize(900, 600);
        const auto choose = [&viewer](int row) {
            viewer.lvItems->setCurrentItem(viewer.lvItems->topLevelItem(row));
            QCoreApplication::processEvents();
        };
        // The message entry shows another page, so the window is resized while the grid is out of
        // sight. The columns must then fit the width found when the comparison is chosen.
        choose(0);
        viewer.resize(700, 500);
        QCoreApplication::processEvents();
        choose(1);
        QTableWidget *grid = viewer.ResultGrid;
        // The 80 is the two number columns of 40. The halves are whole numbers: a viewport 681
        // wide gives 300 for each, with one pixel left over.
        const auto shared = [grid] {
            const int half = (grid->viewport()->width() - 80) / 2;
            return grid->columnWidth(0) == 40 && grid->columnWidth(2) == 40 && grid->columnWidth(1) == half
                   && grid->columnWidth(3) == half;
        };
        // Layout changes arrive through events, so the widths are polled until they fit.
        QTRY_VERIFY(shared());
        QTRY_COMPARE(viewer.lblFile2->x(), viewer.Panel1->width() / 2);
        viewer.resize(1000, 500);
        QTRY_VERIFY(shared());
        QTRY_COMPARE(viewer.lblFile2->x(), viewer.Panel1->width() / 2);

        const int visible = viewer.VisibleRows();
        // Fewer than 60 rows in view means that row 59 is hidden when row 0 is at the top, and
        // that rows 59 and 149 never fit together. Each step therefore has to scroll.
        QVERIFY(visible > 5 && visible < 60);
        viewer.SelectRow(0);
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 59);
        QCOMPARE(viewer.TopRow(), 59);
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 149);
        QCOMPARE(viewer.TopRow(), 149);
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 59);
        // Row 59 is now the last one shown: with 20 rows in view the top is 40, and rows 40 to 59
        // are visible.
        QCOMPARE(viewer.TopRow(), 59 - visible + 1);
    }

    void oneEmptyFileListsTheOtherWithoutColours()
    {
        TTestLog *log = TestLog();
        log->AddFileComparison(QStringLiteral("empty"), QString(), lines(1, 3));
        TLogViewer viewer(log);
        viewer.FormShow();
        viewer.lvItemsSelectItem(0);
        QCOMPARE(viewer.ResultGrid->rowCount(), 3);
        QCOMPARE(viewer.ResultGrid->item(1, 3)->text(), QStringLiteral("line 2"));
        // With an empty side no counts are shown at all, not even zeros.
        QVERIFY(viewer.StatusPanels[0]->text().isEmpty());
        // The buttons read no record past the engine's (it holds none).
        viewer.SelectRow(0);
        // With no changes to stop at, the steps go straight to the last row, 2, and back to row 0.
        viewer.SpeedButton2Click();
        QCOMPARE(viewer.SelectedRow(), 2);
        viewer.SpeedButton1Click();
        QCOMPARE(viewer.SelectedRow(), 0);
    }

private:
    // Owns the log output folder. QTemporaryDir deletes it with its contents when init() replaces
    // it or the test object ends.
    std::unique_ptr<QTemporaryDir> FFolder;
};

// The class is declared in a .cpp file, so the moc output that Q_OBJECT needs is included below,
// after the class.
TESSALY_TEST(tst_logviewer)
#include "tst_logviewer.moc"
