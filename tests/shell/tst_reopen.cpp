// The reopen lists behind File > Reopen and the navigation history behind
// Back and Forward.

#include "tests/common/TestSupport.h"

#include "platform/Registry.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uBrowseHistory.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "shell/hub/uReopenLists.h"
#include "tests/shell/HubFixture.h"
#include "tests/shell/MenuTexts.h"
#include "editor/uCodeEditor.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// The file is really written, with one byte of content, because AddReopenFile() leaves out a path
// that does not exist, as the "missing file is not listed" row shows.
QString file(const QString &name)
{
    return testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/tmp/reopen/") + name, "x");
}

}  // namespace

// The reopen tests drive TReopenLists with files from the sandbox and read the result back as list
// contents, stored text and menu captions. The history tests drive TBrowseHistory with made-up
// paths, since its entries need no file on disk. One further test goes through the hub, where
// closing, opening and jumping feed both lists. The option store is shared by the test functions,
// so they rely on init() for their starting state.
class tst_reopen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers the categories only when the lookup finds no "Reopen" category yet, so an
        // existing registration is left alone.
        if (!GetOptionsManager()->getoptionvalues(QStringLiteral("Reopen")))
            RegisterOptionCategories();
    }

    // Qt Test calls this before each test function and again before each data row. The limits and
    // both stored lists therefore go back to a known state, and no row inherits paths or a lowered
    // MaxFiles from the row before.
    void init()
    {
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxFiles"), QStringLiteral("26"));
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxProjects"), QStringLiteral("10"));
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("Files"), QString());
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("Projects"), QString());
    }

    void reopenTable_data()
    {
        QTest::addColumn<int>("maxFiles");
        QTest::addColumn<QStringList>("steps");  // "+name" closes a file, "-name" opens it
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("newest first") << 26 << QStringList{"+a", "+b"} << QStringList{"b", "a"};
        QTest::newRow("max 2 drops the oldest") << 2 << QStringList{"+a", "+b", "+c"} << QStringList{"c", "b"};
        // Adding a path already on the list does not move it: after a and b the list is b, a, and
        // the second add of a leaves it so.
        QTest::newRow("closing a listed file keeps its place")
            << 26 << QStringList{"+a", "+b", "+a"} << QStringList{"b", "a"};
        // Removing first is what brings a file to the top: b, a becomes b, then a, b. The limit of
        // 2 drops nothing here, because a is not counted twice.
        QTest::newRow("re-opened file comes back on top once")
            << 2 << QStringList{"+a", "+b", "-a", "+a"} << QStringList{"a", "b"};
        QTest::newRow("opening removes it") << 26 << QStringList{"+a", "+b", "-b"} << QStringList{"a"};
        QTest::newRow("missing file is not listed") << 26 << QStringList{"+a", "+?gone"} << QStringList{"a"};
        // Needs a file system that tells a.php from A.php; the two paths must stay separate
        // entries.
        QTest::newRow("names keep their case") << 26 << QStringList{"+a", "+A"} << QStringList{"A", "a"};
    }

    void reopenTable()
    {
        QFETCH(int, maxFiles);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxFiles"), QString::number(maxFiles));
        TReopenLists lists;
        for (const QString &step : steps) {
            const QString name = step.mid(1);
            // A leading "?" builds a path without writing the file. Other names are written again
            // at every step, so the file exists for opening as well as for closing steps.
            const QString path = name.startsWith(QLatin1Char('?'))
                                     ? testsupport::sandboxDir() + QStringLiteral("/tmp/reopen/") + name.mid(1)
                                     : file(name + QStringLiteral(".php"));
            if (step.startsWith(QLatin1Char('+')))
                lists.AddReopenFile(path);
            else
                lists.RemoveFromReopenLists(path);
        }
        QStringList names;
        for (const QString &path : lists.FReopenFiles.ToStringList())
            names.append(QFileInfo(path).completeBaseName());
        QCOMPARE(names, expected);

        // The list is stored and comes back on the next start.
        TReopenLists next;
        // Has the options read again before the second list loads, so the comparison covers the
        // stored form and not just the first object's memory.
        GetOptionsManager()->loadfromregistry();
        next.LoadReopenLists();
        QCOMPARE(next.FReopenFiles.ToStringList(), lists.FReopenFiles.ToStringList());
    }

    // Nothing here asks for a save, so AddReopenFile() itself has to write the list through to the
    // registry. The text has the newest path first and a line feed after the last path too.
    void storedAsOnePathALine()
    {
        TReopenLists lists;
        const QString a = file(QStringLiteral("one.php"));
        const QString b = file(QStringLiteral("two.php"));
        lists.AddReopenFile(a);
        lists.AddReopenFile(b);
        TRegistry reg;
        QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\Reopen"), false));
        QCOMPARE(reg.ReadString(QStringLiteral("Files")), b + QStringLiteral("\n") + a + QStringLiteral("\n"));
    }

    void captionsWithThreeProjects()
    {
        TReopenLists lists;
        const QString p0 = file(QStringLiteral("p0.phprj"));
        const QString p1 = file(QStringLiteral("p1.phprj"));
        const QString p2 = file(QStringLiteral("p&2.phprj"));
        // Added in reverse, because the newest entry comes first: p0 ends up at index 0 and p2 at
        // index 2. The "&" in the name of p2 checks that it is doubled in captions and not taken
        // for a shortcut mark.
        lists.AddReopenProject(p2);
        lists.AddReopenProject(p1);
        lists.AddReopenProject(p0);
        const QString f0 = file(QStringLiteral("f0.php"));
        const QString f1 = file(QStringLiteral("f1.php"));
        lists.AddReopenFile(f1);
        lists.AddReopenFile(f0);

        QStringList texts;
        for (const TReopenLists::TEntry &e : lists.MenuEntries())
            texts.append(e.Caption);
        QString p2Shown = p2;
        p2Shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // The file letters depend on the number of projects allowed, not on the number listed.
        // With MaxProjects at 10 the first file gets 10 + 0 + 55 = 65, "A", and the second 66,
        // "B", although just three projects are there.
        QCOMPARE(texts, (QStringList{"&0 " + p0, "&1 " + p1, "&2 " + p2Shown, "&A " + f0, "&B " + f1}));

        // With three projects allowed the files start at "&=": the rule is
        // the character MaxProjects + index + 55.
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxProjects"), QStringLiteral("3"));
        // Entry 3 is the first file, after projects 0 to 2. Its character is 3 + 0 + 55 = 58,
        // which is ":".
        QCOMPARE(lists.MenuEntries()[3].Caption, QStringLiteral("&:") + QStringLiteral(" ") + f0);
        // Back to 10, so that the menus built below letter their files from "A" again.
        SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxProjects"), QStringLiteral("10"));

        // The menus: File > Reopen, the Open button's drop-down, the popup.
        TActionClientItem reopen(nullptr), dropDown(nullptr);
        QMenu popup;
        TAction customize(QStringLiteral("FileReopenCustomizeCommand"), static_cast<QObject *>(nullptr));
        customize.SetCaption(QStringLiteral("&Properties..."));
        QList<int> reopenedProjects, reopenedFiles;
        lists.OnReopenProject = [&](int i) { reopenedProjects.append(i); };
        lists.OnReopenFile = [&](int i) { reopenedFiles.append(i); };
        lists.RefreshReopenMenu(&reopen, &dropDown, &popup, &customize);
        QCOMPARE(menuCaptions(reopen),
                 (QStringList{"&0 " + p0, "&1 " + p1, "&2 " + p2Shown, "-", "&A " + f0, "&B " + f1, "-",
                              "&Properties..."}));
        // The drop-down has the same entries as File > Reopen but ends after the files, without
        // the closing separator and the customize action.
        QCOMPARE(menuCaptions(dropDown), (QStringList{"&0 " + p0, "&1 " + p1, "&2 " + p2Shown, "-", "&A " + f0,
                                                  "&B " + f1}));
        QStringList popupTexts;
        for (QAction *a : popup.actions())
            popupTexts << a->text();
        // The popup carries no shortcut prefixes and no separators, so its positions differ from
        // the other menus. A doubled "&" stays, since QAction text also treats a single one as a
        // shortcut mark.
        QCOMPARE(popupTexts, (QStringList{p0, p1, p2Shown, f0, f1}));
        // The callbacks get the index within their own list, not the menu position. Item 1 is
        // project 1; item 5 follows three projects, a separator and f0, so it is file 1; popup
        // action 3 follows three projects, so it is file 0. That gives files 1, 0 in the order of
        // the calls.
        reopen.Item(1)->Action()->Execute();
        reopen.Item(5)->Action()->Execute();
        popup.actions()[3]->trigger();
        QCOMPARE(reopenedProjects, QList<int>{1});
        QCOMPARE(reopenedFiles, (QList<int>{1, 0}));
        QCOMPARE(reopen.Item(4)->Action()->Tag(), 0);
        QCOMPARE(reopen.Item(5)->Action()->Tag(), 1);
        // The rendered menu shows the same.
        QMenu shown;
        TActionMainMenuBar::FillMenu(&shown, &reopen);
        QCOMPARE(shown.actions().size(), 8);
        QCOMPARE(shown.actions()[4]->text(), "&A " + f0);

        // Rebuilding replaces the entries and keeps Customize.
        lists.RemoveFromReopenLists(p1);
        lists.RefreshReopenMenu(&reopen, &dropDown, &popup, &customize);
        // No event loop runs here, so objects given to deleteLater() would linger. Delivering the
        // deferred deletes now means the checks below see what survives the rebuild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menuCaptions(reopen), (QStringList{"&0 " + p0, "&1 " + p2Shown, "-", "&A " + f0, "&B " + f1, "-",
                                                "&Properties..."}));
        // Two projects and two files are left; separators and the customize action are not
        // counted.
        QCOMPARE(lists.EntryActions().size(), 4);
        QVERIFY(lists.RemoveFromReopenLists(f0));
        // The result tells whether the path was on a list, so a second removal returns false.
        QVERIFY(!lists.RemoveFromReopenLists(f0));

        // Without projects the files follow one separator.
        TReopenLists files;
        files.AddReopenFile(f1);
        // The drop-down, the popup and the customize action may be null. The separator after the
        // files is still added then, which leaves one at the end.
        files.RefreshReopenMenu(&reopen, nullptr, nullptr, nullptr);
        QCOMPARE(menuCaptions(reopen), (QStringList{"-", "&A " + f1, "-"}));
    }

    void historyKeepsOneEntryPerPlace()
    {
        TBrowseHistory history;
        QList<std::tuple<QString, int, int>> visits;
        history.OnOpenFileAt = [&](const QString &f, int column, int line) { visits.append({f, column, line}); };
        TActionClientItem back(nullptr), forward(nullptr);
        history.BackMenu = [&] { return &back; };
        history.ForwardMenu = [&] { return &forward; };

        // The arguments are file, column, line, both counted from 1. An entry is stored as
        // "file|line|" with the column as its object.
        history.AddBrowseHistoryEntry(QStringLiteral("/p/A.php"), 5, 10);
        history.AddBrowseHistoryEntry(QStringLiteral("/p/b.php"), 1, 3);
        history.AddBrowseHistoryEntry(QStringLiteral("/p/A.php"), 7, 10);
        QCOMPARE(history.FBrowseHistory.ToStringList(),
                 (QStringList{QStringLiteral("/p/b.php|3|"), QStringLiteral("/p/A.php|10|")}));
        QCOMPARE(history.FBrowseHistory.Objects(1).toInt(), 7);
        QCOMPARE(history.FBrowseHistoryIndex, 1);
        // Another case is another file.
        history.AddBrowseHistoryEntry(QStringLiteral("/p/a.php"), 1, 10);
        QCOMPARE(history.FBrowseHistory.Count(), 3);
        QCOMPARE(history.FBrowseHistoryIndex, 2);
        // The current place is in neither menu. Back lists the nearest place first, and an empty
        // direction shows one item with an empty caption.
        QCOMPARE(menuCaptions(back), (QStringList{"/p/A.php 10 ", "/p/b.php 3 "}));
        QCOMPARE(menuCaptions(forward), QStringList{QString()});

        QVERIFY(!history.Forward());
        QVERIFY(history.Back());
        QCOMPARE(visits.last(), std::make_tuple(QStringLiteral("/p/A.php"), 6, 9));
        QCOMPARE(menuCaptions(back), QStringList{"/p/b.php 3 "});
        QCOMPARE(menuCaptions(forward), QStringList{"/p/a.php 10 "});
        QVERIFY(history.Back());
        QCOMPARE(visits.last(), std::make_tuple(QStringLiteral("/p/b.php"), 0, 2));
        QVERIFY(!history.Back());
        QCOMPARE(menuCaptions(back), QStringList{QString()});
        QCOMPARE(menuCaptions(forward), (QStringList{"/p/A.php 10 ", "/p/a.php 10 "}));

        // A drop-down entry goes to its place.
        forward.Item(1)->Action()->Execute();
        QCOMPARE(history.FBrowseHistoryIndex, 2);
        QCOMPARE(visits.last(), std::make_tuple(QStringLiteral("/p/a.php"), 0, 9));
        QVERIFY(history.Back());
        QCOMPARE(history.FBrowseHistoryIndex, 1);
        QVERIFY(history.Forward());
        QCOMPARE(history.FBrowseHistoryIndex, 2);
    }

    void hubKeepsClosedFilesAndVisitedPlaces()
    {
        PrepareOptions();
        THubFixture ide;
        const QString folder = TestFolder(QStringLiteral("hubreopen"));
        const QString a = testsupport::writeFile(folder + QStringLiteral("/a.php"), "<?php\n\n\n$a = 1;\n");
        const QString b = testsupport::writeFile(folder + QStringLiteral("/B.php"), "<?php\n");
        ide.Hub->LoadReopenLists();
        TSourceModule *moduleA = ide.Open(a);
        TSourceModule *moduleB = ide.Open(b);
        QVERIFY(moduleA && moduleB);
        ide.Hub->CloseModule(moduleB, true);
        QCOMPARE(ide.Hub->ReopenLists().FReopenFiles.ToStringList(), QStringList{b});
        // Opening it again takes it off the list.
        moduleB = ide.Open(b);
        QVERIFY(ide.Hub->ReopenLists().FReopenFiles.IsEmpty());

        // The place before a jump is remembered, and Back goes there.
        ide.Hub->ActivateModule(moduleA);
        moduleA->FEditor->SetCaretPos(QPoint(2, 3));
        ide.Hub->AddCurrentPositionToHistory();
        ide.Hub->ActivateModule(moduleB);
        ide.Hub->AddCurrentPositionToHistory();
        QCOMPARE(ide.Hub->BrowseHistory().FBrowseHistory.ToStringList(),
                 (QStringList{a + QStringLiteral("|4|"), b + QStringLiteral("|1|")}));
        QVERIFY(ide.Hub->BrowseHistory().Back());
        QCOMPARE(ide.Hub->GetActiveModule(), moduleA);
        QCOMPARE(moduleA->FEditor->CaretPos(), QPoint(2, 3));
    }

    void historyEntryParts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::newRow("plain") << "/p/x.php|12|" << "/p/x.php" << 12;
        // The name may itself contain "|", so the line number has to be found from the end of the
        // entry.
        QTest::newRow("bar in the name") << "/p/a|b.php|3|" << "/p/a|b.php" << 3;
        // An unreadable line number gives 0, and Entry() still succeeds with the file name.
        QTest::newRow("line not a number") << "/p/x.php|z|" << "/p/x.php" << 0;
    }

    void historyEntryParts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        QFETCH(int, line);
        TBrowseHistory history;
        history.FBrowseHistory.AddObject(entry, 4);
        QString f;
        // Both start at -1, a value no row expects, so an output that Entry() leaves unset makes
        // the test fail.
        int l = -1, c = -1;
        QVERIFY(history.Entry(0, f, l, c));
        QCOMPARE(f, file);
        QCOMPARE(l, line);
        QCOMPARE(c, 4);
    }
};

TESSALY_TEST(tst_reopen)
#include "tst_reopen.moc"
