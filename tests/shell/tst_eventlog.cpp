// The Event Log window: rows and their colours, the file-and-line parsing of
// log lines (Windows-style and this platform's paths), opening a file from
// a double-click, saving and commenting; an error line brings the log
// forward from behind another tab.

#include "tests/common/TestSupport.h"

#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "editor/uCodeEditor.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "tests/shell/HubFixture.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTest>

// Each slot builds its own TEventLog, so no rows carry over between tests. Lines go in through
// AddLine, or through the hub's LogEvent, and are read back as text, FColors entries, painted
// pixels or opened files. Slots named with a _data ending fill the table for the slot of the same
// name, which runs once for each row. Where a question or message is expected, a TPromptScript
// holding the answer is created before the action that asks.
class tst_eventlog : public QObject
{
    Q_OBJECT

    // The colours found in the pixels of a row of the grid.
    static QSet<QRgb> rowColors(TEventLog &log, int row)
    {
        // The grab is taken from the viewport because visualRect gives viewport coordinates, so
        // the same x and y address the row in the image.
        const QImage image = log.stringgrid->viewport()->grab().toImage();
        const QRect rect = log.stringgrid->visualRect(log.stringgrid->model()->index(row, 0));
        QSet<QRgb> colors;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= std::min(rect.right(), image.width() - 1); ++x)
                colors.insert(image.pixel(x, y) & 0xFFFFFF);
        return colors;
    }

    // QColor::rgb carries alpha in its top byte. Masking it here and in rowColors leaves plain
    // 0xRRGGBB on both sides, so opaque red compares as 0xFF0000 and not 0xFFFF0000.
    static QRgb rgbOf(TColor color) { return ColorToQColor(ColorToRGB(color)).rgb() & 0xFFFFFF; }

private slots:
    void emptyLogKeepsOneRow()
    {
        TEventLog log;
        // An empty log still counts one row, with empty text and one colour entry. RowCount
        // therefore cannot tell whether there is anything to clear or save; HasLines can.
        QCOMPARE(log.RowCount(), 1);
        QCOMPARE(log.Line(0), QString());
        QCOMPARE(log.FColors.Count(), 1);
        QCOMPARE(log.FColors[0], QStringLiteral("clWindowText"));
        QVERIFY(!log.HasLines());
        QVERIFY(!log.ClearEventsCommand->isEnabled());
        QVERIFY(!log.SaveEventsToFileCommand->isEnabled());
        QVERIFY(log.AddCommentCommand->isEnabled());

        // The first line reuses the empty row and takes its colour.
        QCOMPARE(log.AddLine(QStringLiteral("first"), clRed), 0);
        QCOMPARE(log.RowCount(), 1);
        QCOMPARE(log.FColors.ToStringList(), QStringList{QStringLiteral("clRed")});
        QVERIFY(log.ClearEventsCommand->isEnabled());
        QCOMPARE(log.AddLine(QStringLiteral("second"), clBlue), 1);
        QCOMPARE(log.RowCount(), 2);
        // Adding a line also makes it the current row. The colour test relies on this when it
        // expects its last row to be painted as selected.
        QCOMPARE(log.stringgrid->currentRow(), 1);

        log.Clear();
        QCOMPARE(log.RowCount(), 1);
        QCOMPARE(log.Line(0), QString());
        QCOMPARE(log.FColors.ToStringList(), QStringList{QStringLiteral("clWindowText")});
        QVERIFY(!log.ClearEventsCommand->isEnabled());
        // An empty line leaves the log empty, so the next line reuses its row.
        QCOMPARE(log.AddLine(QString(), clBlue), 0);
        // The blue empty line before this returned 0 and left the log counting as empty, so "x"
        // also gets index 0 and the row count stays 1.
        QCOMPARE(log.AddLine(QStringLiteral("x"), clRed), 0);
        QCOMPARE(log.RowCount(), 1);
    }

    void longLineShowsWhole()
    {
        // A line cut at the window's edge shows whole when hovered.
        TEventLog log;
        log.resize(300, 120);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        const QString line = QStringLiteral("PHP Warning: include(missing.php): Failed to open stream: No such file "
                                            "or directory in /srv/www/shop/pages/report.php on line 12");
        log.AddLine(line, clRed);
        // Guards the premise of the test: if the text fitted into the narrow viewport, the tooltip
        // check would say nothing about lines that are cut off.
        QVERIFY(log.stringgrid->fontMetrics().horizontalAdvance(line) > log.stringgrid->viewport()->width());
        const QModelIndex cell = log.stringgrid->model()->index(0, 0);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), line);
        log.AddLine(QStringLiteral("short"), clBlack);
        // The tooltip does not depend on the width: a line that fits offers its text as well.
        QCOMPARE(log.stringgrid->model()->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("short"));
    }

    void everyRowKeepsItsColour()
    {
        TEventLog log;
        log.resize(400, 200);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.AddLine(QStringLiteral("PHP Parse error: broken in /srv/x.php on line 3"), clRed);
        log.AddLine(QStringLiteral("Syntax Checking /srv/x.php"), clBlue);
        log.AddLine(QStringLiteral("plain"), clBlack);
        // The colours are kept as names, one for each row in the order of adding. RowColor turns
        // the name back into a TColor.
        QCOMPARE(log.FColors.ToStringList(),
                 (QStringList{QStringLiteral("clRed"), QStringLiteral("clBlue"), QStringLiteral("clBlack")}));
        QCOMPARE(log.RowColor(0), clRed);
        QCOMPARE(log.RowColor(1), clBlue);
        // A row without an entry of its own takes entry 0.
        QCOMPARE(log.RowColor(7), clRed);

        // The selected (last) row is filled with its colour; the red row
        // keeps red text on the window colour.
        QVERIFY(rowColors(log, 2).contains(rgbOf(clBlack)));
        // Row 2 is current after the last AddLine, so rows 0 and 1 are painted unselected here:
        // coloured text on the window colour, without any of the neighbouring row's colour.
        QSet<QRgb> red = rowColors(log, 0);
        QVERIFY(red.contains(rgbOf(clRed)));
        QVERIFY(red.contains(rgbOf(clWindow)));
        QVERIFY(!red.contains(rgbOf(clBlue)));
        QSet<QRgb> blue = rowColors(log, 1);
        QVERIFY(blue.contains(rgbOf(clBlue)));
        QVERIFY(!blue.contains(rgbOf(clRed)));

        // Selecting the red row fills it with red, text in the window colour.
        log.stringgrid->setCurrentCell(0, 0);
        // The set is taken again because the selection has changed how the row is painted. Red is
        // in the set in both states, as text before and as fill now, so the set alone cannot prove
        // the fill; the count below does.
        red = rowColors(log, 0);
        int redPixels = 0;
        const QImage image = log.stringgrid->viewport()->grab().toImage();
        const QRect rect = log.stringgrid->visualRect(log.stringgrid->model()->index(0, 0));
        // Only the top line of pixels in the row is counted. Text could colour no more than
        // scattered pixels there, while a filled background colours nearly all of them, so more
        // than half the width being red means a fill.
        for (int x = rect.left(); x < std::min(rect.right(), image.width()); ++x)
            redPixels += (image.pixel(x, rect.top()) & 0xFFFFFF) == rgbOf(clRed);
        QVERIFY2(redPixels > rect.width() / 2, "the selected row is filled with its own colour");
        QVERIFY(red.contains(rgbOf(clWindow)));
        QCOMPARE(rect.height(), 18);
        // Saves a picture for viewing when the variable names a folder. It plays no part in the
        // result of the test.
        if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
            log.grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/eventlog.png"));
    }

    void parsesFileAndLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");

        // The drive's colon must not be taken for the colon that ends the message: the expected
        // file keeps its "C:" prefix.
        QTest::newRow("windows") << "PHP Parse error: syntax error, unexpected '}' in C:\\site\\index.php on line 12"
                                 << true << "C:\\site\\index.php" << 12;
        QTest::newRow("windows path with blanks")
            << "Parse error: broken in C:\\my site\\x.php on line 4" << true << "C:\\my site\\x.php" << 4;
        QTest::newRow("linux php -l")
            << "PHP Parse error:  syntax error, unexpected token \"}\" in /srv/x.php on line 3" << true
            << "/srv/x.php" << 3;
        // The path follows " in " although the message has no colon, and the blank inside "a b"
        // does not end it; the path runs up to " on line".
        QTest::newRow("linux without colon") << "Warning in /srv/a b/y.php on line 9" << true << "/srv/a b/y.php"
                                             << 9;
        // With no message and no " in " before it, the path starts at the first character.
        QTest::newRow("linux path alone") << "/srv/site/z.php on line 5" << true << "/srv/site/z.php" << 5;
        // The text after "on line" is "x", not a number. The line still counts as found, and the
        // number falls back to 1.
        QTest::newRow("line not a number") << "Error: in C:\\site\\a.php on line x" << true << "C:\\site\\a.php"
                                           << 1;
        // Without "on line" the parse fails. The empty file and the 0 only fill the columns; the
        // test returns before comparing them.
        QTest::newRow("no on line") << "Syntax Checking /srv/x.php" << false << "" << 0;
        // "on line" alone is enough for success, so a caller can get true together with an empty
        // file name and must allow for that.
        QTest::newRow("no colon, no path") << "something on line 2" << true << "" << 2;
    }

    void parsesFileAndLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, file);
        QFETCH(int, line);
        QString fileName;
        int lineNumber = 0;
        QCOMPARE(ParseEventLogLine(text, fileName, lineNumber), found);
        if (!found)
            return;
        QCOMPARE(fileName, file);
        QCOMPARE(lineNumber, line);
    }

    void pathHoldingInPrefersAnExistingFile()
    {
        // The folder itself contains " in ", so the text can be cut in two places. Cutting at the
        // last one would give "/site/p.php"; cutting at the first gives the whole path. The file
        // is written to disk so that the whole path is the candidate that exists.
        const QString folder = testsupport::sandboxDir() + QStringLiteral("/tmp/logged in /site");
        const QString path = testsupport::writeFile(folder + QStringLiteral("/p.php"), "<?php\n");
        QString fileName;
        int line = 0;
        QVERIFY(ParseEventLogLine(QStringLiteral("PHP Warning: x in ") + path + QStringLiteral(" on line 1"),
                                  fileName, line));
        QCOMPARE(fileName, path);
    }

    void doubleClickOpensTheNamedLine_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("linux") << "PHP Parse error:  syntax error, unexpected end of file in %1 on line 3";
        QTest::newRow("windows form") << "Parse error: x in %1 on line 3";
    }

    void doubleClickOpensTheNamedLine()
    {
        QFETCH(QString, pattern);
        const QString path = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/tmp/srv/x.php"),
                                                    "<?php\n\nfunction f( {\n");
        TEventLog log;
        QString opened;
        int openedLine = 0;
        // The callback takes the place of opening: it only records the file and line, so this test
        // covers the mouse handling and the parsing without a hub.
        log.OnOpenFileAt = [&](const QString &file, int line) {
            opened = file;
            openedLine = line;
        };
        log.resize(500, 200);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.AddLine(QStringLiteral("Syntax Checking ") + path, clBlue);
        log.AddLine(pattern.arg(path), clRed);

        // A line without "on line" opens nothing.
        QRect rect = log.stringgrid->visualRect(log.stringgrid->model()->index(0, 0));
        // Adding two lines left row 1 current. The single click first moves the current row to row
        // 0, so the double click is tried on the line that names no position.
        QTest::mouseClick(log.stringgrid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(log.stringgrid->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(opened, QString());

        rect = log.stringgrid->visualRect(log.stringgrid->model()->index(1, 0));
        QTest::mouseClick(log.stringgrid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(log.stringgrid->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(opened, path);
        QCOMPARE(openedLine, 3);
        QVERIFY(QFile::exists(opened));
    }

    void doubleClickOpensThroughTheHub_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("line");
        QTest::newRow("php -l on this platform") << "PHP Parse error:  syntax error in %1 on line 3" << 3;
        QTest::newRow("windows wording") << "Parse error: syntax error, unexpected '}' in %1 on line 4" << 4;
        QTest::newRow("no line number") << "Warning: x in %1 on line" << 1;
    }

    void doubleClickOpensThroughTheHub()
    {
        QFETCH(QString, pattern);
        QFETCH(int, line);
        PrepareOptions();
        THubFixture ide;
        const QString path = testsupport::writeFile(TestFolder(QStringLiteral("eventlog")) + QStringLiteral("/x.php"),
                                                    "<?php\n$a = 1;\nfunction f( {\n}\n");
        TEventLog log;
        TToolWindowsHubLink link;
        ide.Hub->SetToolWindows(&link);
        ToolWindows().EventLog = &log;
        ide.Hub->LogEvent(pattern.arg(path), clRed);
        // Both pointers refer to locals of this test. They are reset right after the one call that
        // needs them, before a failing check could return and leave them pointing at destroyed
        // objects.
        ToolWindows().EventLog = nullptr;
        ide.Hub->SetToolWindows(nullptr);
        QCOMPARE(log.Line(0), pattern.arg(path));
        QCOMPARE(log.RowColor(0), clRed);
        // OnOpenFileAt is not set here, so the file has to arrive as the hub's active module. The
        // handler takes no arguments and works on the only row.
        log.stringgridDblClick();
        auto *module = qobject_cast<TSourceModule *>(ide.Hub->GetActiveModule());
        QVERIFY(module);
        QCOMPARE(module->GetFileName(), path);
        QCOMPARE(module->FEditor->CaretPos(), QPoint(0, line - 1));
    }

    void errorBringsTheLogForward()
    {
        PrepareOptions();
        THubFixture ide;
        QMainWindow window;
        auto *log = new TEventLog(&window);
        auto *other = new QDockWidget(QStringLiteral("Other"), &window);
        other->setObjectName(QStringLiteral("Other"));
        other->setWidget(new QWidget(other));
        window.addDockWidget(Qt::BottomDockWidgetArea, log);
        window.tabifyDockWidget(log, other);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->raise();
        // An empty visible region is the sign that the log lies behind the other tab. The check is
        // retried because the tab change may need events to be processed first.
        QTRY_VERIFY(log->visibleRegion().isEmpty());
        TToolWindowsHubLink link;
        ide.Hub->SetToolWindows(&link);
        ToolWindows().EventLog = log;
        QWidget *focus = other->widget();
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->setFocus();
        // An ordinary line leaves it where it is.
        ide.Hub->LogEvent(QStringLiteral("Started"), clWindowText);
        // Gives a raise that was only queued the chance to happen; without it the next check could
        // pass too early.
        QCoreApplication::processEvents();
        QVERIFY(log->visibleRegion().isEmpty());
        // An error comes forward.
        ide.Hub->LogEvent(QStringLiteral("Cannot start the apache server"), clRed);
        QTRY_VERIFY(!log->visibleRegion().isEmpty());
        ToolWindows().EventLog = nullptr;
        ide.Hub->SetToolWindows(nullptr);
        // "Started" took over the empty row 0, so the error is in row 1.
        QCOMPARE(log->Line(1), QStringLiteral("Cannot start the apache server"));
    }

    void windowsPathMissingHereIsReported()
    {
        PrepareOptions();
        THubFixture ide;
        TEventLog log;
        log.AddLine(QStringLiteral("PHP Parse error: x in C:\\site\\index.php on line 12"), clRed);
        TPromptScript script;
        // The answer must be queued before the double click, because the handler asks while it
        // runs.
        script.Answer(mrOk);
        log.stringgridDblClick();
        QCOMPARE(script.Asked().size(), 1);
        QVERIFY(script.Asked()[0].text.contains(QStringLiteral("C:\\site\\index.php")));
        // The path parses well but names no file on this system, so the handler reports it and
        // opens no module, not even an empty one.
        QVERIFY(!ide.Hub->GetActiveModule());
    }

    void savesTheLines()
    {
        TEventLog log;
        log.AddLine(QStringLiteral("one"), clBlue);
        log.AddLine(QStringLiteral("two"), clRed);
        const QString path = testsupport::sandboxDir() + QStringLiteral("/tmp/events.txt");
        QVERIFY(log.SaveToFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every line ends in "\n", the last included. The file is opened without the Text flag, so
        // the bytes are compared as they were written.
        QCOMPARE(file.readAll(), QByteArray("one\ntwo\n"));
    }

    void commentGoesToTheLogInWindowText()
    {
        TEventLog log;
        QList<QPair<QString, TColor>> logged;
        // The command hands the comment to this callback, and the row comes from the AddLine here.
        // That is how Line(0) can show the note further down.
        log.OnLogEvent = [&](const QString &text, TColor color) {
            logged.append({text, color});
            log.AddLine(text, color);
        };
        {
            TPromptScript script;
            script.AnswerInput(QStringLiteral("my note"));
            log.AddCommentCommand->trigger();
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked()[0].caption, QStringLiteral("Add Comment to Event Log"));
            QCOMPARE(script.Asked()[0].text, QStringLiteral("Comment"));
            QCOMPARE(script.Asked()[0].value, QString());
        }
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].first, QStringLiteral("my note"));
        QCOMPARE(logged[0].second, clWindowText);
        QCOMPARE(log.Line(0), QStringLiteral("my note"));
        {
            TPromptScript script;
            script.CancelInput();
            log.AddCommentCommand->trigger();
        }
        // Still 1: a cancelled input logs nothing, not even an empty line.
        QCOMPARE(logged.size(), 1);
        log.ClearEventsCommand->trigger();
        QVERIFY(!log.HasLines());
    }
};

TESSALY_TEST(tst_eventlog)
#include "tst_eventlog.moc"
