// Start-up and the single instance, with the real program started twice
// (offscreen, in this test's sandboxed folders): the first start becomes
// the IDE, a later start with a file hands it over and ends, a later start
// without arguments runs on its own, a start whose arguments are only blanks
// ends at once, and a killed IDE leaves nothing that blocks the next start.
// A start in another session of the same user (another display, another
// home) never hands its file to this session's IDE. A start that goes away
// while its file is being opened (a message box's loop) leaves the IDE
// whole and serving the next start.

#include "tests/common/TestSupport.h"

#include "shell/mainwindow/uSingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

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

    // Changes of the environment: a value, or an empty one to remove it.
    QHash<QString, QString> session;

    void start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = session.cbegin(); it != session.cend(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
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

// This test process's environment changed for a while: a value, or an
// empty one to remove it.
class TSessionEnvironment
{
public:
    explicit TSessionEnvironment(const QHash<QString, QString> &changes)
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const QByteArray name = it.key().toLocal8Bit();
            FSaved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
            if (it.value().isEmpty())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), it.value().toLocal8Bit());
        }
    }
    ~TSessionEnvironment()
    {
        for (const TSaved &s : std::as_const(FSaved)) {
            if (s.set)
                qputenv(s.name.constData(), s.value);
            else
                qunsetenv(s.name.constData());
        }
    }

private:
    struct TSaved
    {
        QByteArray name;
        QByteArray value;
        bool set;
    };
    QList<TSaved> FSaved;
};

// The instance name a process with these environment changes uses.
QString ServerNameIn(const QHash<QString, QString> &session)
{
    TSessionEnvironment environment(session);
    return InstanceServerName();
}

// Waits until an IDE listens on the instance name (of the session).
bool WaitForListening(int ms = 120000, const QHash<QString, QString> &session = {})
{
    const QString name = ServerNameIn(session);
    return QTest::qWaitFor([name] {
        QLocalSocket probe;
        probe.connectToServer(name);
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

// Opens what it is handed as the IDE does when the file shows a message
// first: inside a loop of its own, while which the sender may go away.
class TBoxReceiver : public TInstanceReceiver
{
public:
    std::function<void()> WhileOpening;
    QStringList Opened;

    void UMRestoreApplication() override {}
    qint32 UMPreviousInstParams(const QString &commandLine) override
    {
        Opened << commandLine;
        if (WhileOpening)
            WhileOpening();
        return InstanceAccepted;
    }
};

QByteArray HandOffFrame(const QString &commandLine)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << UM_RESTOREAPPLICATION << UM_PREVIOUSINSTPARAMS << commandLine;
    return frame;
}

}  // namespace

class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joinParameters_data();
    void joinParameters();
    void sessionName_data();
    void sessionName();
    void secondStartHandsOverFile();
    void otherSessionStartsItsOwnIde();
    void secondStartWithoutArgumentsRunsAlone();
    void blankArgumentsEndAtOnce();
    void killedIdeDoesNotBlock();
    void nobodyListeningGivesUp();
    void senderLeavingWhileItsFileOpens();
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

void tst_startup::sessionName_data()
{
    // Each row: the environment of one start, that of a later start, and
    // whether the two are one session (and so share one IDE).
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<bool>("same");
    const QString home = testsupport::sandboxDir() + QStringLiteral("/home");
    const QString otherHome = testsupport::sandboxDir() + QStringLiteral("/other-home");
    QTest::newRow("same display") << QStringList{"DISPLAY=:5"} << QStringList{"DISPLAY=:5"} << true;
    QTest::newRow("another screen of the display")
        << QStringList{"DISPLAY=:5"} << QStringList{"DISPLAY=:5.1"} << true;
    QTest::newRow("another display") << QStringList{"DISPLAY=:5"} << QStringList{"DISPLAY=:6"} << false;
    QTest::newRow("no display and a display") << QStringList{"DISPLAY="} << QStringList{"DISPLAY=:5"} << false;
    QTest::newRow("a Wayland display")
        << QStringList{"DISPLAY=:5"} << QStringList{"DISPLAY=:5", "WAYLAND_DISPLAY=wayland-0"} << false;
    QTest::newRow("another home")
        << QStringList{"DISPLAY=:5", "HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME="}
        << QStringList{"DISPLAY=:5", "HOME=" + otherHome, "XDG_DATA_HOME=", "XDG_CONFIG_HOME="} << false;
    QTest::newRow("another data folder")
        << QStringList{"DISPLAY=:5", "XDG_DATA_HOME=" + home + "/data-a"}
        << QStringList{"DISPLAY=:5", "XDG_DATA_HOME=" + home + "/data-b"} << false;
    QTest::newRow("another settings folder")
        << QStringList{"DISPLAY=:5", "XDG_CONFIG_HOME=" + home + "/config-a"}
        << QStringList{"DISPLAY=:5", "XDG_CONFIG_HOME=" + home + "/config-b"} << false;
}

void tst_startup::sessionName()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, later);
    QFETCH(bool, same);
    auto environment = [](const QStringList &assignments) {
        // WAYLAND_DISPLAY is left out unless a row names it.
        QHash<QString, QString> changes{{QStringLiteral("WAYLAND_DISPLAY"), QString()}};
        for (const QString &a : assignments)
            changes.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
        return changes;
    };
    const QString a = ServerNameIn(environment(first));
    const QString b = ServerNameIn(environment(later));
    QCOMPARE(a == b, same);
    // Both live in the user's one runtime folder and name the user.
    QCOMPARE(QFileInfo(a).path(), QFileInfo(b).path());
    QVERIFY2(QFileInfo(a).fileName().startsWith(QStringLiteral("Tessaly2010-%1-").arg(::geteuid())), qPrintable(a));
}

void tst_startup::otherSessionStartsItsOwnIde()
{
    // The user's IDE on one display with one home, and a start with a file
    // on another display with another home (the same user, the same
    // runtime folder).
    const QHash<QString, QString> here{{QStringLiteral("DISPLAY"), QStringLiteral(":91")},
                                       {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
    const QString otherHome = testsupport::sandboxDir() + QStringLiteral("/home-of-the-other-session");
    QVERIFY(QDir().mkpath(otherHome));
    const QHash<QString, QString> there{{QStringLiteral("DISPLAY"), QStringLiteral(":92")},
                                        {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                                        {QStringLiteral("HOME"), otherHome},
                                        {QStringLiteral("XDG_DATA_HOME"), QString()},
                                        {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                                        {QStringLiteral("XDG_CACHE_HOME"), QString()}};
    TIde first;
    first.session = here;
    first.start({});
    QVERIFY2(WaitForListening(120000, here), first.output().constData());

    const QString file = SampleFile("other-session.php");
    TIde other;
    other.session = there;
    other.start({file});
    // It becomes an IDE of its own that opens the file itself.
    QVERIFY2(other.waitForOutput("opened " + file.toUtf8()), other.output().constData());
    QCOMPARE(other.process->state(), QProcess::Running);
    QVERIFY(WaitForListening(120000, there));

    // A second start in the first session still hands over, to the first
    // IDE alone.
    const QString mine = SampleFile("same-session.php");
    TIde second;
    second.session = here;
    second.start({mine});
    QVERIFY(second.process->waitForFinished(120000));
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY2(first.waitForOutput("handed over: " + mine.toUtf8()), first.output().constData());
    QVERIFY(!first.output().contains("handed over: " + file.toUtf8()));
    QVERIFY(!other.output().contains("handed over"));
    QCOMPARE(first.process->state(), QProcess::Running);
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

void tst_startup::senderLeavingWhileItsFileOpens()
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("ide"));
    TInstanceServer server(name);
    QVERIFY(server.Take());
    TBoxReceiver receiver;
    server.SetReceiver(&receiver);

    auto sender = std::make_unique<QLocalSocket>();
    bool letGo = false;
    receiver.WhileOpening = [&] {
        sender->abort();
        // The box stays up until the IDE has let the sender's socket go.
        letGo = QTest::qWaitFor([&server] { return server.findChildren<QLocalSocket *>().isEmpty(); }, 10000);
    };
    sender->connectToServer(name);
    QVERIFY(sender->waitForConnected(5000));
    sender->write(HandOffFrame(QStringLiteral("/a.php")));
    QVERIFY(sender->waitForBytesWritten(5000));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.Opened, QStringList{QStringLiteral("/a.php")}, 10000);
    QVERIFY(letGo);

    // The next start is served and answered as before.
    receiver.WhileOpening = nullptr;
    QLocalSocket next;
    next.connectToServer(name);
    QVERIFY(next.waitForConnected(5000));
    next.write(HandOffFrame(QStringLiteral("/b.php")));
    QVERIFY(next.waitForBytesWritten(5000));
    QTRY_VERIFY_WITH_TIMEOUT(next.bytesAvailable() >= qint64(sizeof(qint32)), 10000);
    QDataStream in(&next);
    qint32 answer = 0;
    in >> answer;
    QCOMPARE(answer, InstanceAccepted);
    QCOMPARE(receiver.Opened, (QStringList{QStringLiteral("/a.php"), QStringLiteral("/b.php")}));
}

TESSALY_TEST(tst_startup)
#include "tst_startup.moc"
