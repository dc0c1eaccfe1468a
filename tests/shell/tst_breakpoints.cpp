// The IDE's breakpoint list: toggling, groups, the desktop lines (relative
// to the project and back, fields holding commas and quotes, disabled
// breakpoints, lines below 1 left out), and breakpoints shown in an open editor: the gutter toggles
// them, edits move them, deleting the line or the breakpoint removes mark
// and breakpoint once each, closing the tab leaves the breakpoint.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/IniFile.h"
#include "shell/models/uBreakpoints.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// Tests a breakpoint manager first alone, then tied to a hub with a real editor. Entries are built
// with at() and read back by index, which follows the order of adding or loading. The ini tests
// write and parse the "Breakpoints" section, where an entry holds file, line, condition, pass
// count, group and an enabled flag, in that order. The editor tests pass the manager to the hub
// with SetBreakpoints; from then on opening, editing and closing a file change the module, mark
// and line kept in its breakpoints. Both editor tests work in FFolder, set once in initTestCase,
// under different file names.
class tst_breakpoints : public QObject
{
    Q_OBJECT

private:
    QString FFolder;

    // With only file and line given, this describes a breakpoint without condition or group and
    // with pass count 0. Whatever else TBreakpointArgs holds keeps its default.
    static TBreakpointArgs at(const QString &file, int line, const QString &condition = QString(), int pass = 0,
                              const QString &group = QString())
    {
        TBreakpointArgs args;
        args.FileName = file;
        args.Line = line;
        args.Condition = condition;
        args.PassCount = pass;
        args.Group = group;
        return args;
    }

private slots:
    void initTestCase()
    {
        PrepareOptions();
        FFolder = TestFolder(QStringLiteral("breakpoints"));
    }

    void toggleTwiceLeavesNone()
    {
        TBreakpointManager manager;
        int changes = 0;
        QObject::connect(&manager, &TBreakpointManager::Changed, [&changes] { ++changes; });
        TBreakpoint *added = manager.ToggleBreakpoint(QStringLiteral("/www/app/index.php"), 4);
        QVERIFY(added);
        QCOMPARE(added->Condition(), QString());
        QCOMPARE(added->PassCount(), 0);
        QVERIFY(added->Enabled());
        // The second toggle finds the same file and line, removes that entry and returns null
        // instead of a breakpoint.
        QVERIFY(!manager.ToggleBreakpoint(QStringLiteral("/www/app/index.php"), 4));
        QCOMPARE(manager.Count(), 0);
        // One signal came from the adding and one from the removal.
        QCOMPARE(changes, 2);
        // File names keep their case here: another name is another file.
        manager.ToggleBreakpoint(QStringLiteral("/www/app/index.php"), 4);
        manager.ToggleBreakpoint(QStringLiteral("/www/app/Index.php"), 4);
        QCOMPARE(manager.Count(), 2);
        // The "./" is resolved before names are compared, so this finds the first entry, and not
        // the one spelled Index.php.
        QCOMPARE(manager.FindBreakpoint(QStringLiteral("/www/app/./index.php"), 4), manager.GetBreakpoint(0));
    }

    void groups()
    {
        TBreakpointManager manager;
        manager.AddBreakpoint(at(QStringLiteral("/a.php"), 1, QString(), 0, QStringLiteral("Loop")));
        // This is the same group as "Loop" in another case. GetGroups lists it once, in the
        // spelling added first, and sorts without case: "init" comes before "Loop", although a
        // capital L would precede a small i by character code.
        manager.AddBreakpoint(at(QStringLiteral("/a.php"), 2, QString(), 0, QStringLiteral("loop")));
        manager.AddBreakpoint(at(QStringLiteral("/a.php"), 3, QString(), 0, QStringLiteral("init")));
        // An entry without a group adds no empty name to the group list, and disabling a named
        // group passes it by.
        manager.AddBreakpoint(at(QStringLiteral("/a.php"), 4));
        // Group names compare without case, as enabling them does.
        QCOMPARE(manager.GetGroups(), (QStringList{"init", "Loop"}));
        manager.DisableGroup(QStringLiteral("LOOP"));
        QCOMPARE(manager.GetBreakpoint(0)->Enabled(), false);
        QCOMPARE(manager.GetBreakpoint(1)->Enabled(), false);
        QCOMPARE(manager.GetBreakpoint(2)->Enabled(), true);
        QCOMPARE(manager.GetBreakpoint(3)->Enabled(), true);
        // Without a name the call covers the whole list, so it also reaches the entry that has no
        // group.
        manager.DisableGroup();
        QCOMPARE(manager.GetBreakpoint(3)->Enabled(), false);
        manager.EnableGroup();
        QVERIFY(manager.GetBreakpoint(0)->Enabled());
    }

    void desktopLines()
    {
        TBreakpointManager manager;
        const QString project = QStringLiteral("/www/app/");
        manager.AddBreakpoint(at(project + QStringLiteral("index.php"), 12));
        manager.AddBreakpoint(at(project + QStringLiteral("lib/db.php"), 7, QStringLiteral("f(1,2)"), 3,
                                 QStringLiteral("a,b")));
        manager.AddBreakpoint(at(QStringLiteral("/srv/other.php"), 2, QStringLiteral("$a=='x'")));
        manager.GetBreakpoint(2)->SetEnabled(false);
        TIniFile ini;
        // The manager leaves it to this function how a file name is written. The project prefix
        // has 9 characters, so "/www/app/index.php" becomes "index.php"; "/srv/other.php" lies
        // outside the project and keeps its full path.
        manager.SaveToIni(ini, [project](const QString &file) {
            return file.startsWith(project) ? file.mid(project.size()) : file;
        });
        QCOMPARE(ini.ReadString(QStringLiteral("Breakpoints"), QStringLiteral("Count")), QStringLiteral("3"));
        QCOMPARE(ini.ReadString(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoint0")),
                 QStringLiteral("'index.php',12,'',0,'',1"));
        QCOMPARE(ini.ReadString(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoint1")),
                 QStringLiteral("'lib/db.php',7,'f(1,2)',3,'a,b',1"));
        // A quote inside a field is doubled, so $a=='x' ends in three quotes: two for the inner
        // one and one that closes the field. The commas in f(1,2) need no such treatment, as the
        // quotes around the field protect them.
        QCOMPARE(ini.ReadString(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoint2")),
                 QStringLiteral("'/srv/other.php',2,'$a==''x''',0,'',0"));

        TBreakpointManager loaded;
        // Loading replaces the list. If this entry survived, the count below would be 4 and all
        // indexes would shift by one.
        loaded.AddBreakpoint(at(QStringLiteral("/stale.php"), 1));
        // The folder comes without a trailing slash, unlike the prefix used for saving; the
        // separator is added when a relative name is joined to it.
        loaded.LoadFromIni(ini, QStringLiteral("/www/app"));
        QCOMPARE(loaded.Count(), 3);
        QCOMPARE(loaded.GetBreakpoint(0)->FileName(), QStringLiteral("/www/app/index.php"));
        QCOMPARE(loaded.GetBreakpoint(0)->LineNumber(), 12);
        QCOMPARE(loaded.GetBreakpoint(1)->FileName(), QStringLiteral("/www/app/lib/db.php"));
        QCOMPARE(loaded.GetBreakpoint(1)->Condition(), QStringLiteral("f(1,2)"));
        QCOMPARE(loaded.GetBreakpoint(1)->PassCount(), 3);
        QCOMPARE(loaded.GetBreakpoint(1)->Group(), QStringLiteral("a,b"));
        QCOMPARE(loaded.GetBreakpoint(2)->FileName(), QStringLiteral("/srv/other.php"));
        QCOMPARE(loaded.GetBreakpoint(2)->Condition(), QStringLiteral("$a=='x'"));
        QVERIFY(!loaded.GetBreakpoint(2)->Enabled());
    }

    void linesWrittenElsewhere()
    {
        TIniFile ini;
        // The entries cover a backslash in a path, an empty line, inner quotes that are not
        // doubled and a pass count that is no number. The empty Breakpoint1 takes no place in the
        // list, so Breakpoint2 is found at index 1 and Breakpoint3 at index 2.
        ini.SetText(QStringLiteral("[Breakpoints]\r\nCount=4\r\n"
                                   "Breakpoint0='sub\\page.php',5,'',0,'',1\r\n"
                                   "Breakpoint1=\r\n"
                                   "Breakpoint2='a.php',6,'$a=='y'',z,'',1\r\n"
                                   "Breakpoint3='b.php',9,'',0,'',0\r\n"));
        TBreakpointManager manager;
        manager.LoadFromIni(ini, QStringLiteral("/p"));
        QCOMPARE(manager.Count(), 3);
        QCOMPARE(manager.GetBreakpoint(0)->FileName(), QStringLiteral("/p/sub/page.php"));
        QCOMPARE(manager.GetBreakpoint(1)->LineNumber(), 6);
        QCOMPARE(manager.GetBreakpoint(1)->Condition(), QStringLiteral("$a=='y'"));
        // The "z" reads as 0, and the entry is kept: a bad pass count does not drop a breakpoint
        // as a bad line number does.
        QCOMPARE(manager.GetBreakpoint(1)->PassCount(), 0);
        QVERIFY(!manager.GetBreakpoint(2)->Enabled());
    }

    // Lines count from 1: an entry whose line is below that, or no number
    // at all, is left out, and the entries around it load.
    void linesBelowOneAreLeftOut_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("-2147483648") << "-2147483648";
        QTest::newRow("-1") << "-1";
        QTest::newRow("0") << "0";
        // This is one more than a 32-bit int can hold. The entry has to be dropped, not kept with
        // a wrapped or clamped line.
        QTest::newRow("past what a line holds") << "2147483648";
        QTest::newRow("no number") << "x";
    }

    void linesBelowOneAreLeftOut()
    {
        QFETCH(QString, line);
        TIniFile ini;
        ini.SetText(QStringLiteral("[Breakpoints]\r\nCount=3\r\nBreakpoint0='a.php',1,'',0,'',1\r\n"
                                   "Breakpoint1='b.php',%1,'',0,'',1\r\nBreakpoint2='c.php',3,'',0,'',1\r\n")
                        .arg(line));
        TBreakpointManager manager;
        manager.LoadFromIni(ini, QStringLiteral("/p"));
        // Only b.php is dropped, which moves c.php from entry 2 to index 1.
        QCOMPARE(manager.Count(), 2);
        QCOMPARE(manager.GetBreakpoint(0)->FileName(), QStringLiteral("/p/a.php"));
        QCOMPARE(manager.GetBreakpoint(1)->FileName(), QStringLiteral("/p/c.php"));
        QCOMPARE(manager.GetBreakpoint(1)->LineNumber(), 3);
    }

    // "Count" bounds the entries read, a missing one among them skipped; a
    // count past the entries, or none a file can mean, reads those there
    // are. A save leaves none of an earlier, longer list.
    void countBoundsTheEntries_data()
    {
        // The column holds the whole ini line, so that the last row can leave the key out
        // altogether.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("expected");
        // The entries are numbered 0, 1 and 3. A count of 4 is needed to reach number 3, and the
        // absent number 2 does not end the reading.
        QTest::newRow("as written, one missing") << "Count=4" << "a b c";
        QTest::newRow("fewer") << "Count=2" << "a b";
        QTest::newRow("none") << "Count=0" << "";
        QTest::newRow("past the entries") << "Count=2147483647" << "a b c";
        QTest::newRow("negative") << "Count=-2147483648" << "a b c";
        QTest::newRow("not a number") << "Count=x" << "a b c";
        QTest::newRow("missing") << "" << "a b c";
    }
    void countBoundsTheEntries()
    {
        QFETCH(QString, count);
        QFETCH(QString, expected);
        TIniFile ini;
        ini.SetText(QStringLiteral("[Breakpoints]\r\n%1\r\nBreakpoint0='a.php',1,'',0,'',1\r\n"
                                   "Breakpoint1='b.php',2,'',0,'',1\r\nBreakpoint3='c.php',3,'',0,'',1\r\n")
                        .arg(count));
        TBreakpointManager manager;
        manager.LoadFromIni(ini, QStringLiteral("/p"));
        QStringList names;
        // The base names joined by spaces show both which entries loaded and their order; an empty
        // list gives the empty string that the "none" row expects.
        for (int i = 0; i < manager.Count(); ++i)
            names << QFileInfo(manager.GetBreakpoint(i)->FileName()).completeBaseName();
        QCOMPARE(names.join(QLatin1Char(' ')), expected);
        manager.DeleteAll();
        manager.AddBreakpoint(at(QStringLiteral("/p/c.php"), 3));
        // The save goes into the same ini that still holds the longer list. Entries 0, 1 and 3
        // were there and one breakpoint is left, so Breakpoint1 has to disappear.
        manager.SaveToIni(ini, {});
        QVERIFY(!ini.ValueExists(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoint1")));
        TBreakpointManager loaded;
        loaded.LoadFromIni(ini, QStringLiteral("/p"));
        QCOMPARE(loaded.Count(), 1);
        QCOMPARE(loaded.GetBreakpoint(0)->FileName(), QStringLiteral("/p/c.php"));
    }

    void renameFile()
    {
        TBreakpointManager manager;
        manager.AddBreakpoint(at(QStringLiteral("/p/a.php"), 1));
        manager.AddBreakpoint(at(QStringLiteral("/p/b.php"), 1));
        manager.RenameFile(QStringLiteral("/p/a.php"), QStringLiteral("/p/c.php"));
        QCOMPARE(manager.GetBreakpoint(0)->FileName(), QStringLiteral("/p/c.php"));
        QCOMPARE(manager.GetBreakpoint(1)->FileName(), QStringLiteral("/p/b.php"));
    }

    void shownInAnEditor()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/shown.php"), "a\nb\nc\nd\ne\n");
        // Declared before the fixture, the manager is destroyed after it, so the address given to
        // the hub stays valid for the hub's whole life.
        TBreakpointManager manager;
        THubFixture ide;
        ide.Hub->SetBreakpoints(&manager);
        // A breakpoint made before the file opens shows when it opens.
        manager.AddBreakpoint(at(file, 4, QStringLiteral("$x > 1")));
        TSourceModule *module = ide.Open(file);
        TCodeEditor *editor = module->FEditor;
        TBreakpoint *early = manager.GetBreakpoint(0);
        QCOMPARE(early->Module(), module);
        QVERIFY(early->MarkId() > TCodeEditor::BreakpointBase);
        QVERIFY(editor->FindBookmark(early->MarkId()));
        QVERIFY(editor->FindBookmark(early->MarkId())->Hint.contains(QStringLiteral("Condition: $x > 1")));

        // The gutter toggles one at line 2.
        module->GutterClick(1, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
        QCOMPARE(manager.Count(), 2);
        TBreakpoint *clicked = manager.GetBreakpoint(1);
        QCOMPARE(clicked->LineNumber(), 2);
        // Taken as a plain number now, so that the lookup after the deletion does not need the
        // deleted breakpoint.
        const int clickedMark = clicked->MarkId();

        // Two lines typed above move both.
        editor->SetCaretPos(QPoint(0, 0));
        // The text goes in at the caret, above both marks, and adds two lines: 2 becomes 4 and 4
        // becomes 6.
        editor->insert(QStringLiteral("x\ny\n"));
        QCOMPARE(clicked->LineNumber(), 4);
        QCOMPARE(early->LineNumber(), 6);

        // Deleting through the editor: the mark and the breakpoint go, once.
        int changes = 0;
        // Counting starts only here, after the changes made by adding and moving. Removing the
        // mark must not report back as a second deletion, so the count stays at 1.
        QObject::connect(&manager, &TBreakpointManager::Changed, [&changes] { ++changes; });
        manager.DeleteBreakpoint(clicked, true);
        QCOMPARE(manager.Count(), 1);
        QCOMPARE(changes, 1);
        QVERIFY(!editor->FindBookmark(clickedMark));

        // Deleting the line takes the breakpoint with it.
        editor->setSelection(5, 0, 6, 0);
        editor->removeSelectedText();
        QCOMPARE(manager.Count(), 0);

        // A breakpoint of a closed tab stays, without mark.
        module->GutterClick(0, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QCOMPARE(manager.Count(), 1);
        ide.Hub->CloseModule(module, true);
        QCOMPARE(manager.Count(), 1);
        QVERIFY(!manager.GetBreakpoint(0)->Module());
        // Mark 0 stands for a breakpoint that is shown in no editor.
        QCOMPARE(manager.GetBreakpoint(0)->MarkId(), 0);
    }

    void loadedBreakpointsShowInOpenEditors()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/open.php"), "a\nb\nc\n");
        TBreakpointManager manager;
        THubFixture ide;
        ide.Hub->SetBreakpoints(&manager);
        TSourceModule *module = ide.Open(file);
        TIniFile ini;
        ini.SetText(QStringLiteral("[Breakpoints]\nCount=1\nBreakpoint0='open.php',2,'',0,'',1\n"));
        // Here the file is already open when the breakpoint arrives, the reverse of the order in
        // shownInAnEditor, so loading itself has to attach it to the module. That works only if
        // "open.php" joined to FFolder names the same file the module has open.
        manager.LoadFromIni(ini, FFolder);
        QCOMPARE(manager.Count(), 1);
        QCOMPARE(manager.GetBreakpoint(0)->Module(), module);
        QVERIFY(module->FEditor->FindBookmark(manager.GetBreakpoint(0)->MarkId()));
        ide.Hub->CloseModule(module, true);
    }
};

TESSALY_TEST(tst_breakpoints)
#include "tst_breakpoints.moc"
