// The Android build with the SDK tools replaced by small scripts on PATH that
// print what the real tools print (fixtures/android): the SDK's listings,
// the console of a build for an emulator and for a device, the device wait,
// a tool that never ends, and the wizard's ending of a running build.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uCompileAndroid.h"
#include "platform/ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

namespace {

const QString Fixtures = QStringLiteral(ANDROID_FIXTURES);

QString readText(const QString &fileName)
{
    return QString::fromUtf8(ReadBytes(fileName));
}

QStringList consoleOf(const QListWidget &list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << list.item(row)->text();
    return lines;
}

}  // namespace

// Each test starts with its own empty state folder and call log, which init() passes to the stub
// tools through the environment. Parser tests feed text straight to the parsing functions; build
// tests run TCompileAndroid against the stubs, then compare the console list and the logged
// command lines.
class tst_androidbuild : public QObject
{
    Q_OBJECT

    QByteArray FOldPath;
    // Folder of the running test function. Tests drop marker files here before a build and read
    // back what the stubs leave.
    QString FState;
    QString FLog;
    QString FProject;

    // A build of the stubbed SDK; returns when its worker has ended.
    bool build(TCompileAndroid &compile, int emulatorIndex, int limitMs = 30000)
    {
        // True means the build ended, not that it succeeded. The index counts in the list
        // GetEmulatorList() fetched, and -1 builds for a real device. A refused Execute returns at
        // once, as no end would ever be reported.
        bool ended = false;
        compile.OnBuildEnd = [&ended] { ended = true; };
        if (!compile.Execute(emulatorIndex))
            return false;
        return QTest::qWaitFor([&ended] { return ended; }, limitMs);
    }

    void setUpCompile(TCompileAndroid &compile, QListWidget &console)
    {
        // The compiler object keeps only a pointer to the console, so tests declare the list first
        // and it is destroyed last. The blank in "My App" shows up as My_App in the package and
        // file names.
        compile.DestinationDirectory = FProject;
        compile.ApplicationName = QStringLiteral("My App");
        compile.CompanyName = QStringLiteral("Maravel");
        compile.ConsoleOutput = &console;
        compile.Limits.PollInterval = 50;
    }

private slots:
    void initTestCase()
    {
        FOldPath = qgetenv("PATH");
        // The stub folder goes in front, so its scripts win over any installed SDK tools, while
        // the rest of PATH remains available.
        qputenv("PATH", QFile::encodeName(Fixtures) + ':' + FOldPath);
        qputenv("ANDROID_STUB_FIXTURES", QFile::encodeName(Fixtures));
        FProject = testsupport::sandboxDir() + QStringLiteral("/home/android project");
        QDir().mkpath(FProject);
    }

    void cleanupTestCase() { qputenv("PATH", FOldPath); }

    void init()
    {
        FState = testsupport::sandboxDir() + QStringLiteral("/stub-state-") +
                 QString::fromLatin1(QTest::currentTestFunction());
        // init() also runs before each data row, and rows of one function share the folder name.
        // Without the wipe, markers and log lines of one row would reach the next.
        QDir(FState).removeRecursively();
        QDir().mkpath(FState);
        FLog = FState + QStringLiteral("/calls.log");
        qputenv("ANDROID_STUB_STATE", QFile::encodeName(FState));
        qputenv("ANDROID_STUB_LOG", QFile::encodeName(FLog));
        // The tests that set this do not unset it themselves; left in place, it would hang the
        // tools of later tests.
        qunsetenv("ANDROID_STUB_HANG");
    }

    void targets_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("levels");
        QTest::newRow("sdk listing") << readText(Fixtures + QStringLiteral("/targets.txt"))
                                     << QStringList{"3", "12"} << QStringList{"8", "17"};
        // The id is the bare 12, without the quoted alias, and the level is "17" with no carriage
        // return left on it.
        QTest::newRow("carriage returns") << QStringLiteral("id: 12 or \"android-17\"\r\n Name: Android 4.2\r\n API level: 17\r\n")
                                          << QStringList{"12"} << QStringList{"17"};
        // An id that is no number is kept whole.
        QTest::newRow("named id") << QStringLiteral("id: android-21\nName: Android 5\nAPI level: 21\n")
                                  << QStringList{"android-21"} << QStringList{"21"};
        QTest::newRow("nothing") << QStringLiteral("Available Android targets:\n") << QStringList{} << QStringList{};
    }

    void targets()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, levels);
        // Filled side by side, so entry n of both lists belongs to the same platform and a wrongly
        // paired level shows.
        QStringList gotIds, gotLevels;
        for (const TPlatform &p : ParseAndroidTargets(output)) {
            gotIds << p.Target;
            gotLevels << p.ApiLevel;
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotLevels, levels);
    }

    void avdsMatchTargets()
    {
        // The targets are passed in because a device's Target is looked up there: Nexus_4 gets 12,
        // the id listed with API level 17.
        const QList<TEmulatorDevice> avds = ParseAndroidAvds(readText(Fixtures + QStringLiteral("/avds.txt")),
                                                            ParseAndroidTargets(readText(Fixtures + QStringLiteral("/targets.txt"))));
        // Old_Phone's API level 7 has no target: it is not listed.
        QCOMPARE(avds.size(), 1);
        QCOMPARE(avds.first().Name, QStringLiteral("Nexus_4"));
        QCOMPARE(avds.first().Target, QStringLiteral("12"));
    }

    void deviceOnline_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("emulatorOnline");
        QTest::addColumn<bool>("deviceOnline");
        // An online emulator counts for both questions, whereas the serial number in the next row
        // counts only as a real device.
        QTest::newRow("emulator") << QStringLiteral("List of devices attached\nemulator-5554\tdevice\n\n") << true << true;
        QTest::newRow("usb device") << QStringLiteral("List of devices attached\n0123456789ABCDEF\tdevice\n") << false << true;
        QTest::newRow("offline") << QStringLiteral("List of devices attached\nemulator-5554\toffline\n") << false << false;
        QTest::newRow("unauthorized") << QStringLiteral("List of devices attached\nemulator-5554\tunauthorized\r\n") << false << false;
        // The message contains both "devices" and "emulators", and the list's heading contains
        // "devices" too, so finding the word alone must not count as online.
        QTest::newRow("none") << QStringLiteral("error: no devices/emulators found\n") << false << false;
        QTest::newRow("empty list") << QStringLiteral("List of devices attached\n\n") << false << false;
    }

    void deviceOnline()
    {
        QFETCH(QString, output);
        QFETCH(bool, emulatorOnline);
        QFETCH(bool, deviceOnline);
        QCOMPARE(AdbDeviceOnline(output, sEmulator), emulatorOnline);
        QCOMPARE(AdbDeviceOnline(output, sRealDevice), deviceOnline);
    }

    void javaIdentifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("blank") << QStringLiteral("My App") << QStringLiteral("My_App");
        QTest::newRow("dash") << QStringLiteral("my-app 2") << QStringLiteral("my_app_2");
        // A leading digit is kept behind an added underscore, not replaced; blanks and dashes are
        // replaced one for one.
        QTest::newRow("digit first") << QStringLiteral("2go") << QStringLiteral("_2go");
    }

    void javaIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(JavaIdentifier(name), id);
    }

    void emulatorBuild()
    {
        QListWidget console;
        TCompileAndroid compile;
        setUpCompile(compile, console);
        QCOMPARE(compile.GetEmulatorList(), QStringList{QStringLiteral("Nexus_4")});
        QVERIFY(build(compile, 0));
        // The rows are joined with line feeds and one is added at the end, to match a text file
        // that ends in a line feed.
        QCOMPARE(consoleOf(console).join(QLatin1Char('\n')) + QLatin1Char('\n'),
                 readText(Fixtures + QStringLiteral("/console-emulator.txt")));
        // The last row is current, so the list has followed the output.
        QCOMPARE(console.currentRow(), console.count() - 1);
        // Empty parts are skipped, or the log's final line feed would make calls.last() an empty
        // string.
        const QStringList calls = readText(FLog).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // 12 is the target id of Nexus_4, the emulator at index 0.
        QVERIFY2(calls.contains(QStringLiteral("android update project -p . -t 12")), qPrintable(calls.join('\n')));
        QVERIFY(calls.contains(QStringLiteral("emulator @Nexus_4 -no-boot-anim")));
        QVERIFY(calls.contains(QStringLiteral("adb -e wait-for-device install -r bin/My_App-debug.apk")));
        QVERIFY(calls.contains(QStringLiteral(
            "adb -e shell am start -a android.intent.action.MAIN -n com.Maravel.My_App/com.Maravel.My_App.My_App")));
        // The server is restarted before an emulator build and stopped after it.
        QCOMPARE(calls.value(2), QStringLiteral("adb kill-server"));
        // value() returns an empty string beyond the end, so a log that is too short fails the
        // comparison instead of an assertion.
        QCOMPARE(calls.value(3), QStringLiteral("adb start-server"));
        QCOMPARE(calls.last(), QStringLiteral("adb kill-server"));
    }

    void deviceBuildKeepsTheServer()
    {
        QListWidget console;
        TCompileAndroid compile;
        setUpCompile(compile, console);
        // The result is not used, but the call is needed: without it Execute(-1) refuses to start,
        // as noTargetNoDeviceBuild() shows.
        compile.GetEmulatorList();
        QVERIFY(build(compile, -1));
        QCOMPARE(consoleOf(console).join(QLatin1Char('\n')) + QLatin1Char('\n'),
                 readText(Fixtures + QStringLiteral("/console-device.txt")));
        const QStringList calls = readText(FLog).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first target, its id whole.
        QCOMPARE(calls.value(2), QStringLiteral("android update project -p . -t 3"));
        QVERIFY(!calls.contains(QStringLiteral("adb start-server")));
        // A real device is addressed with -d, where the emulator build uses -e.
        QVERIFY(calls.contains(QStringLiteral("adb -d wait-for-device install -r bin/My_App-debug.apk")));
    }

    void deviceThatStaysOffline_data()
    {
        QTest::addColumn<QString>("state");
        // An empty state writes no second marker, so only stay-offline is present in this row.
        QTest::newRow("no devices/emulators found") << QString();
        QTest::newRow("offline") << QStringLiteral("offline");
    }

    void deviceThatStaysOffline()
    {
        QFETCH(QString, state);
        testsupport::writeFile(FState + QStringLiteral("/stay-offline"), "");
        if (!state.isEmpty())
            testsupport::writeFile(FState + QLatin1Char('/') + state, "");
        QListWidget console;
        TCompileAndroid compile;
        setUpCompile(compile, console);
        // In milliseconds; 1000 gives the "within 1 s" of the expected message.
        compile.Limits.DeviceOnline = 1000;
        compile.GetEmulatorList();
        QVERIFY(build(compile, 0));
        const QStringList lines = consoleOf(console);
        QCOMPARE(lines.last(), QStringLiteral("ERROR: no emulator came online within 1 s"));
        QVERIFY(!lines.join('\n').contains(QLatin1String("Installing")));
        // The log is checked as well as the console, proving that the install command was never
        // run, not merely left unmentioned.
        QVERIFY(!readText(FLog).contains(QLatin1String("install")));
    }

    void toolThatNeverEnds()
    {
        qputenv("ANDROID_STUB_HANG", "1");
        QListWidget console;
        TCompileAndroid compile;
        setUpCompile(compile, console);
        // The message gives whole seconds, rounded down: 1500 ms is reported as 1 s.
        compile.Limits.Build = 1500;
        compile.GetEmulatorList();
        QVERIFY(build(compile, -1));
        const QStringList lines = consoleOf(console);
        QCOMPARE(lines.mid(lines.size() - 3),
                 QStringList({QStringLiteral("Buildfile: build.xml"), QString(),
                              QStringLiteral("ERROR: \"ant debug\" did not end within 1 s and was stopped")}));
        // What the tool started went with it.
        const qint64 child = readText(FState + QStringLiteral("/hanging")).trimmed().toLongLong();
        // A missing or unreadable id converts to 0, which must not reach the wait below.
        QVERIFY(child > 0);
        // Polled for up to 5 s, as the process may vanish slightly after the build has reported
        // its end.
        QVERIFY(QTest::qWaitFor([child] { return !ProcessAlive(child); }, 5000));
    }

    void cancelEndsTheBuild()
    {
        qputenv("ANDROID_STUB_HANG", "1");
        QListWidget console;
        TCompileAndroid compile;
        setUpCompile(compile, console);
        compile.GetEmulatorList();
        bool ended = false;
        // Execute is called directly here because build() would wait for the end before Cancel()
        // could be reached.
        compile.OnBuildEnd = [&ended] { ended = true; };
        QVERIFY(compile.Execute(-1));
        // The marker shows that the tool is really running, so Cancel() meets a busy build and not
        // one still starting.
        QVERIFY(QTest::qWaitFor([this] { return QFile::exists(FState + QStringLiteral("/hanging")); }, 10000));
        compile.Cancel();
        QVERIFY(QTest::qWaitFor([&ended] { return ended; }, 10000));
        // A cancelled build still reports its end, but must not claim completion on the console.
        QVERIFY(!consoleOf(console).join('\n').contains(QLatin1String("Process completed")));
    }

    void noTargetNoDeviceBuild()
    {
        TCompileAndroid compile;
        // GetEmulatorList() was not called, so neither a target nor an emulator is known and both
        // kinds of build are refused.
        QVERIFY(!compile.Execute(-1));
        QVERIFY(!compile.Execute(0));
    }
};

// The moc include has to follow the class, since Q_OBJECT is used in a source file and the
// generated code needs the full declaration.
TESSALY_TEST(tst_androidbuild)
#include "tst_androidbuild.moc"
