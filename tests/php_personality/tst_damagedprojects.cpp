// Damaged input in the IDE the main block builds: a group that lists
// itself, project files cut short, of random bytes or empty, desktops
// claiming huge counts or a breakpoint below line 1, watch groups whose titles differ only in case, and
// a damaged packet on the debugger port.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uXDebugger.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "shell/models/uBreakpoints.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/models/uWatchGroups.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTest>

namespace {

// The files of a damaged fixture in a fresh project folder; the folder.
QString copyFixture(const QString &name)
{
    const QString folder = ProjectFolder(QStringLiteral("damaged-") + name);
    const QDir from(QStringLiteral(PROJECT_FIXTURES "/damaged/") + name);
    for (const QString &file : from.entryList(QDir::Files))
        QFile::copy(from.filePath(file), folder + QLatin1Char('/') + file);
    return folder;
}

QString describe(const TWatchGroups &groups)
{
    QStringList texts;
    for (int i = 0; i < groups.Count(); ++i) {
        QStringList watches;
        for (const TWatch *watch : groups.Group(i)->Watches)
            watches << watch->FullName;
        texts << groups.Group(i)->Title + QLatin1Char('(') + watches.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return texts.join(QLatin1Char(' '));
}

}  // namespace

class tst_damagedprojects : public QObject
{
    Q_OBJECT

private:
    TIdeFixture *FIde = nullptr;

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    }

    void cleanupTestCase()
    {
        ResetProjects(FIde->hub);
        delete FIde;
        FIde = nullptr;
    }

    void cleanup() { ResetProjects(FIde->hub); }

    // A group listing itself opens without recursing: what can be opened
    // is, and the groups it lists are named in one warning.
    void groupListingItself()
    {
        const QString folder = copyFixture(QStringLiteral("group-lists-itself"));
        const QString self = folder + QStringLiteral("/g.groupproj");
        {
            TPromptScript script;
            script.Answer(mrOk);
            auto *group = qobject_cast<TProjectGroup *>(FIde->hub->OpenProjectGroup(self));
            QVERIFY(group);
            QCOMPARE(group->Filename(), self);
            QVERIFY(group->projects.isEmpty());
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().at(0).type, mtWarning);
            QCOMPARE(script.Asked().at(0).text,
                     QStringLiteral("The project group %1 lists project groups, which a group cannot hold. "
                                    "Not opened:\n%1")
                         .arg(self));
        }
        ResetProjects(FIde->hub);

        // Beside itself, the project it lists opens.
        const QString both = folder + QStringLiteral("/both.groupproj");
        testsupport::writeFile(both, "[Projects]\r\nItem1=both.groupproj\r\nItem2=p.phprj\r\nItem3=g.groupproj\r\n");
        TPromptScript script;
        script.Answer(mrOk);
        auto *group = qobject_cast<TProjectGroup *>(FIde->hub->OpenProjectGroup(both));
        QVERIFY(group);
        QCOMPARE(group->projects.size(), 1);
        QCOMPARE(group->projects.at(0)->Filename(), folder + QStringLiteral("/p.phprj"));
        QCOMPARE(script.Asked().size(), 1);
        QVERIFY(script.Asked().at(0).text.endsWith(both + QLatin1Char('\n') + self));
    }

    // A damaged project file opens as far as it reads, and says so, naming
    // the files it lists that are missing; a whole one opens without a word.
    void damagedProjectFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");  // "" for a whole file
        QTest::addColumn<QStringList>("missing");
        const QByteArray whole = "[PHPProject]\r\nVersion=3\r\n\r\n[Files]\r\nItem1=index.php\r\nItem2=gone.php\r\n\r\n"
                                 "[MainScript]\r\nScript=index.php\r\n\r\n[Parameters]\r\nvalue=\r\n";
        QTest::newRow("whole, a file missing") << whole << QString() << QStringList();
        QTest::newRow("cut inside a line") << whole.left(whole.indexOf("[MainScript]") + 5) << "line 8 is not a setting"
                                           << QStringList{"gone.php"};
        QTest::newRow("cut inside a value") << whole.left(whole.indexOf("gone.php") + 3) << "it was cut short"
                                            << QStringList{"gon"};
        QTest::newRow("empty") << QByteArray() << "it is empty" << QStringList();
        QByteArray noise;
        for (int i = 0; i < 300; ++i)
            noise += char((i * 73 + 11) % 256);
        QTest::newRow("random bytes") << noise << "it is not text" << QStringList();
    }

    void damagedProjectFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        QFETCH(QStringList, missing);
        const QString folder = ProjectFolder(QStringLiteral("damaged-file"));
        testsupport::writeFile(folder + QStringLiteral("/index.php"), "<?php\n");
        const QString file = testsupport::writeFile(folder + QStringLiteral("/shop.phprj"), bytes);
        TPromptScript script;
        script.Answer(mrOk);
        QVERIFY(FIde->hub->OpenProject(file));
        if (why.isEmpty()) {
            QVERIFY(script.Asked().isEmpty());
            return;
        }
        QCOMPARE(script.Asked().size(), 1);
        QCOMPARE(script.Asked().at(0).type, mtWarning);
        QString expected = QStringLiteral("The project file %1 is damaged: %2. Only what could be read was opened.")
                               .arg(file, why);
        if (!missing.isEmpty()) {
            QStringList paths;
            for (const QString &name : missing)
                paths << folder + u'/' + name;
            expected += QStringLiteral("\n\nThese files it names are missing:\n") + paths.join(u'\n');
        }
        QCOMPARE(script.Asked().at(0).text, expected);
    }

    // Counts a desktop claims beyond its entries cost nothing: only the
    // entries there are are read.
    void desktopHugeCounts_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::newRow("breakpoints") << "p.dsk";
        QTest::newRow("watch groups") << "q.dsk";
    }
    void desktopHugeCounts()
    {
        QFETCH(QString, desktop);
        const QString folder = copyFixture(QStringLiteral("dsk-huge-counts"));
        if (desktop != QLatin1String("p.dsk")) {
            QFile::remove(folder + QStringLiteral("/p.dsk"));
            QVERIFY(QFile::rename(folder + QLatin1Char('/') + desktop, folder + QStringLiteral("/p.dsk")));
        }
        auto *project = qobject_cast<TProject *>(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QVERIFY(project);
        QCOMPARE(project->files, QStringList{folder + QStringLiteral("/index.php")});
        QCOMPARE(BreakpointManager().Count(), 0);
        QCOMPARE(describe(WatchGroups()), QStringLiteral("Watches()"));
    }

    // A breakpoint on line -2147483648 is left out when the desktop is read;
    // the rest of the desktop loads: the file it opens shows without marks.
    void desktopBreakpointBelowLineOne()
    {
        const QString folder = copyFixture(QStringLiteral("dsk-breakpoint-line-intmin"));
        auto *project = qobject_cast<TProject *>(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QVERIFY(project);
        QCOMPARE(BreakpointManager().Count(), 0);
        TSourceModule *module = FIde->hub->FindModule(folder + QStringLiteral("/index.php"));
        QVERIFY(module && module->FEditor);
        QVERIFY(module->FEditor->Bookmarks().isEmpty());
    }

    // Titles differing only in case keep their own sections: load, save and
    // load again gives the same groups.
    void watchGroupTitlesDifferingInCase()
    {
        const QString folder = copyFixture(QStringLiteral("watchgroup-case"));
        auto *project = qobject_cast<TProject *>(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QVERIFY(project);
        const QString expected = QStringLiteral("Watches() watches($a)");
        QCOMPARE(describe(WatchGroups()), expected);
        WatchGroups().AddWatch(0, QStringLiteral("$b"));
        project->savedsk();
        const TIniFile written(project->DSKFilename());
        QCOMPARE(written.ReadString(QStringLiteral("Watchgroup_Watches"), QStringLiteral("watch0")),
                 QStringLiteral("'$b',1,0,0,7"));
        QVERIFY(!written.ValueExists(QStringLiteral("Watchgroup_Watches"), QStringLiteral("watch1")));

        ResetProjects(FIde->hub);
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QCOMPARE(describe(WatchGroups()), QStringLiteral("Watches($b) watches($a)"));
        ActiveProject()->savedsk();
        ResetProjects(FIde->hub);
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QCOMPARE(describe(WatchGroups()), QStringLiteral("Watches($b) watches($a)"));
    }

    // A packet announcing 2^63-1 bytes on the debugger port ends that
    // session with a red Event Log line; the debugger listens on.
    void damagedDebugPacketInTheEventLog()
    {
        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);
        QVERIFY(control->CreateDebugger());
        auto *debugger = qobject_cast<TXDebugger *>(control->Debugger());
        QVERIFY(debugger);
        TEventLog *log = ToolWindows().EventLog;
        QVERIFY(log);
        QFile packet(QStringLiteral(PROJECT_FIXTURES "/damaged/dbgp-length-overflow.bin"));
        QVERIFY(packet.open(QIODevice::ReadOnly));
        QTcpSocket peer;
        peer.connectToHost(QStringLiteral("127.0.0.1"), debugger->Port());
        QVERIFY(peer.waitForConnected(10000));
        peer.write(packet.readAll());
        peer.flush();
        const QString line = QStringLiteral("The debug engine announced a packet larger than 33554432 bytes; "
                                            "the debug session was ended.");
        const auto rowOf = [log, &line] {
            for (int row = 0; row < log->RowCount(); ++row)
                if (log->Line(row) == line)
                    return row;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(rowOf() >= 0, 10000);
        QCOMPARE(log->RowColor(rowOf()), TColor(clRed));
        log->resize(900, 160);
        GrabForReview(log, QStringLiteral("eventlog-damaged-debug-packet"));
        QTRY_VERIFY_WITH_TIMEOUT(debugger->Sessions().isEmpty(), 10000);
        QTcpSocket next;
        next.connectToHost(QStringLiteral("127.0.0.1"), debugger->Port());
        QVERIFY(next.waitForConnected(10000));
        QTRY_COMPARE_WITH_TIMEOUT(debugger->Sessions().size(), 1, 10000);
        next.abort();
        control->ReleaseDebugger();
    }
};

TESSALY_TEST(tst_damagedprojects)
#include "tst_damagedprojects.moc"
