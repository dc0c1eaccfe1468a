// Start-up and the single instance, with the real program started twice
// (offscreen, in this test's sandboxed folders): the first start becomes
// the IDE, a later start with a file hands it over and ends, a later start
// without arguments runs on its own, a start whose arguments are only blanks
// ends at once, and a killed IDE leaves nothing that blocks the next start.

#include "tests/common/TestSupport.h"

#include "shell/mainwindow/uSingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

QString Program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Tessaly");
}

// An IDE process whose start-up log is kept.
struct TIde
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray log;

    void start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessaly.startup.info=true"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(Program(), arguments);
    }
    QByteArray output()
    {
        log += process->readAll();
        return log;
    }
    // Waits until the output holds text.
    bool waitForOutput(const QByteArray &text, int ms = 120000)
    {
        QElapsedTimer t;
        t.start();
        while (!output().contains(text)) {
            if (t.elapsed() > ms || process->state() == QProcess::NotRunning)
                return output().contains(text);
            process->waitForReadyRead(100);
        }
        return true;
    }
    void kill()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    ~TIde() { kill(); }
};

// Waits until an IDE listens on the instance name.
bool WaitForListening(int ms = 120000)
{
    return QTest::qWaitFor([] {
        QLocalSocket probe;
        probe.connectToServer(InstanceServerName());
        if (!probe.waitForConnected(200))
            return false;
        probe.abort();
        return true;
    }, ms);
}

QString SampleFile(const QString &name)
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/" + name, "<?php\necho 'hi';\n");
}

}  // namespace

class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joinParameters_data();
    void joinParameters();
    void secondStartHandsOverFile();
    void secondStartWithoutArgumentsRunsAlone();
    void blankArgumentsEndAtOnce();
    void killedIdeDoesNotBlock();
    void nobodyListeningGivesUp();
};

void tst_startup::initTestCase()
{
    if (!QFileInfo(Program()).isExecutable())
        QSKIP("the Tessaly program is not built");
}

void tst_startup::joinParameters_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("joined");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("blanks") << QStringList{"  ", " "} << QString();
    QTest::newRow("one") << QStringList{"/a/b.php"} << QStringLiteral("/a/b.php");
    // A path with a blank split by the shell is whole again.
    QTest::newRow("split path") << QStringList{"/a/my", "file.php"} << QStringLiteral("/a/my file.php");
    QTest::newRow("two files") << QStringList{"/a.php", "/b.php"} << QStringLiteral("/a.php /b.php");
}

void tst_startup::joinParameters()
{
    QFETCH(QStringList, parameters);
    QFETCH(QString, joined);
    QCOMPARE(JoinParameters(parameters), joined);
}

void tst_startup::secondStartHandsOverFile()
{
    const QString a = SampleFile("a.php");
    const QString b = SampleFile("my b.php");
    TIde first;
    first.start({a});
    QVERIFY2(WaitForListening(), first.output().constData());
    QVERIFY2(first.waitForOutput("opened " + a.toUtf8()), first.output().constData());

    // The second start names a file whose path holds a blank (two
    // arguments after the split): the first IDE opens it, the second ends.
    TIde second;
    second.start(b.split(u' '));
    QVERIFY(second.process->waitForFinished(120000));
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY2(first.waitForOutput("handed over: " + b.toUtf8()), first.output().constData());
    QVERIFY2(first.waitForOutput("opened " + b.toUtf8()), first.output().constData());
    QCOMPARE(first.process->state(), QProcess::Running);
}

void tst_startup::secondStartWithoutArgumentsRunsAlone()
{
    TIde first;
    first.start({});
    QVERIFY(WaitForListening());
    TIde second;
    second.start({});
    // It runs as an IDE of its own: it shows its window instead of ending.
    QVERIFY2(second.waitForOutput("main window shown", 120000), second.output().constData());
    QCOMPARE(second.process->state(), QProcess::Running);
    QVERIFY(!first.output().contains("handed over"));
    QCOMPARE(first.process->state(), QProcess::Running);
}

void tst_startup::blankArgumentsEndAtOnce()
{
    TIde first;
    first.start({});
    QVERIFY(WaitForListening());
    TIde second;
    second.start({QStringLiteral("  "), QStringLiteral(" ")});
    QVERIFY(second.process->waitForFinished(120000));
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY(!second.output().contains("main window shown"));
    // Hand-offs reach the first IDE in order: once a later one has arrived,
    // an earlier one of the blank start would have been seen.
    const QString c = SampleFile("after-blanks.php");
    TIde third;
    third.start({c});
    QVERIFY(third.process->waitForFinished(120000));
    QVERIFY2(first.waitForOutput("handed over: " + c.toUtf8(), 120000), first.output().constData());
    QCOMPARE(first.output().count("handed over"), 1);
}

void tst_startup::killedIdeDoesNotBlock()
{
    const QString c = SampleFile("c.php");
    {
        TIde first;
        first.start({});
        QVERIFY(WaitForListening());
        ::kill(pid_t(first.process->processId()), SIGKILL);
        first.process->waitForFinished(5000);
    }
    // The socket file stays behind, answering nobody.
    QVERIFY(QFileInfo::exists(InstanceServerName()));
    TIde next;
    next.start({c});
    QVERIFY2(next.waitForOutput("opened " + c.toUtf8()), next.output().constData());
    QCOMPARE(next.process->state(), QProcess::Running);
    QVERIFY(WaitForListening());
    // And it receives the next hand-off.
    TIde third;
    third.start({c});
    QVERIFY(third.process->waitForFinished(120000));
    QCOMPARE(third.process->exitCode(), 0);
    QVERIFY2(next.waitForOutput("handed over: " + c.toUtf8()), next.output().constData());
}

void tst_startup::nobodyListeningGivesUp()
{
    // No IDE answers: the search ends after its limit with a message.
    QElapsedTimer t;
    t.start();
    TForwardLimits limits;
    limits.searchMs = 600;
    limits.lookEveryMs = 100;
    QLocalSocket probe;
    probe.connectToServer(InstanceServerName());
    if (probe.waitForConnected(200))
        QSKIP("an IDE is still listening");
    QCOMPARE(ForwardCommandLine({QStringLiteral("/x.php")}, limits), 1);
    // It looked for the whole limit before giving up.
    QVERIFY(t.elapsed() >= 500);
}

TESSALY_TEST(tst_startup)
#include "tst_startup.moc"
