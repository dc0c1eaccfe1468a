// What the IDE starts ends with it, however it ends. The program itself is
// started on the test's display with a PHP file, Run Without Debugging
// (Ctrl+Shift+F9, through the X server) starts its local web server, and the
// IDE is ended by SIGKILL, SIGTERM or a crash (SIGSEGV, SIGABRT): the server,
// its workers and every other process the IDE had started are gone soon
// after, and the server's port is free. A server an earlier run of the IDE
// left behind (ours: named by our pid file, apache2 run with our
// configuration, of this user, its IDE gone) is ended when the IDE starts;
// a process the pid file names that is not that server is left alone.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XProgram.h"
#include "tests/xserver/XWindows.h"

#include "platform/ChildProcesses.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uApacheController.h"
#include "shell/hub/uIDEIntf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString serverFolder()
{
    return GetUserDataDir() + QStringLiteral("apache/");
}

QString pidFile()
{
    return serverFolder() + QStringLiteral("logs/httpd.pid");
}

qint64 readPid()
{
    QFile file(pidFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed().toLongLong() : 0;
}

QString describe(const QList<qint64> &pids)
{
    QStringList parts;
    for (qint64 pid : pids) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray text = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ') : QByteArray();
        parts << QStringLiteral("%1 %2").arg(pid).arg(QString::fromLocal8Bit(text.left(80)));
    }
    return parts.join(QStringLiteral("; "));
}

QList<qint64> alive(const QList<qint64> &pids)
{
    QList<qint64> left;
    for (qint64 pid : pids)
        if (ProcessAlive(pid))
            left << pid;
    return left;
}

// A child of the test that ends with it (the kernel sends it SIGKILL when
// the test goes), leading a group of its own; what it writes goes nowhere
// (a worker it leaves must not hold the test's output open).
void startWithTheTest(QProcess &process, const QString &program, const QStringList &arguments)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
}

// Ends the process's group, its leader gone or not (workers stay in it).
void endGroup(QProcess &process, qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
    process.waitForFinished(10000);
}

}  // namespace

class tst_childprocesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void childrenEndWithTheIde_data();
    void childrenEndWithTheIde();
    void leftBehindServerEndsAtStart();
    void foreignProcessOfThePidFileStays();

private:
    int FPort = 0;
    QString FScript;
    QString FUrlFile;
};

void tst_childprocesses::initTestCase()
{
    if (TApacheController::FindApacheProgram().isEmpty())
        QSKIP("apache2 is not installed");
    // The program started by the test reads the settings the test writes
    // in the sandbox, its profile too.
    EnsureOptionCategories();
    FPort = testsupport::freeLoopbackPort();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    FUrlFile = ChooseNoteBrowser();
    GetOptionsManager()->savetoregistry();
    FScript = WorkFile(QStringLiteral("site/hello.php"), "<?php echo 'hello';\n");
    LetServerRead(FScript);
}

void tst_childprocesses::cleanup()
{
    xserver::shotIfFailed();
    // Nothing of a failed function serves on.
    if (const qint64 pid = readPid(); pid > 0 && ProcessAlive(pid)) {
        const QStringList arguments = QString::fromLocal8Bit(
            [&] {
                QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }())
                                          .split(QLatin1Char('\0'));
        if (arguments.contains(serverFolder() + QStringLiteral("conf/httpd.conf")))
            ::kill(-pid_t(pid), SIGKILL);
    }
    QFile::remove(pidFile());
    QFile::remove(FUrlFile);
}

void tst_childprocesses::childrenEndWithTheIde_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("crash (SIGSEGV)") << int(SIGSEGV);
    QTest::newRow("abort (SIGABRT)") << int(SIGABRT);
}

void tst_childprocesses::childrenEndWithTheIde()
{
    QFETCH(int, signal);
    xserver::TProgram ide;
    QString why;
    QVERIFY2(ide.Start({FScript}, &why), qPrintable(why));
    QVERIFY2(ide.WaitForWindow(QStringLiteral("hello.php")), qPrintable(ide.Output()));
    // The file's editor has the keyboard: Run Without Debugging.
    xserver::keys(QStringLiteral("Ctrl+Shift+F9"));
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(FUrlFile) && TApacheController::PortAnswers(FPort),
                              qPrintable(ide.Output()), 60000);
    // The server writes its pid file once it serves.
    QTRY_VERIFY_WITH_TIMEOUT(readPid() > 0, 30000);
    const qint64 server = readPid();
    const QList<qint64> children = ide.Descendants();
    QVERIFY2(children.contains(server), qPrintable(describe(children)));
    QVERIFY(ide.EndWith(signal));
    // Every process the IDE had started goes, and the port is free.
    QTRY_VERIFY2_WITH_TIMEOUT(alive(children).isEmpty() && !TApacheController::PortAnswers(FPort),
                              qPrintable(QStringLiteral("still there: ") + describe(alive(children))), 30000);
}

void tst_childprocesses::leftBehindServerEndsAtStart()
{
    // The server an earlier run left behind: the IDE's own configuration
    // (written as the IDE writes it), its pid file, and no IDE above it.
    const QString root = IDEIntf()->WriteApacheConfig(FScript, QString());
    QCOMPARE(QDir::cleanPath(root), QDir::cleanPath(serverFolder()));
    QStringList arguments{QStringLiteral("-DFOREGROUND"), QStringLiteral("-f"),
                          serverFolder() + QStringLiteral("conf/httpd.conf")};
    if (::geteuid() == 0)
        arguments << QStringLiteral("-D") << QStringLiteral("TESSALY_AS_ROOT");
    QProcess left;
    startWithTheTest(left, TApacheController::FindApacheProgram(), arguments);
    QVERIFY(left.waitForStarted(10000));
    const qint64 group = left.processId();
    const auto ended = qScopeGuard([&] { endGroup(left, group); });
    QTRY_VERIFY_WITH_TIMEOUT(TApacheController::PortAnswers(FPort) && readPid() == left.processId(), 30000);

    xserver::TProgram ide;
    QString why;
    QVERIFY2(ide.Start({}, &why), qPrintable(why));
    QTRY_VERIFY2_WITH_TIMEOUT(left.state() == QProcess::NotRunning && !TApacheController::PortAnswers(FPort),
                              qPrintable(ide.Output()), 60000);
    QVERIFY(ide.Running());
}

void tst_childprocesses::foreignProcessOfThePidFileStays()
{
    // The pid file names a process that is not our server (its number used
    // again by another program): the IDE's start leaves it alone.
    QProcess other;
    startWithTheTest(other, QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(other.waitForStarted(10000));
    const qint64 group = other.processId();
    const auto ended = qScopeGuard([&] { endGroup(other, group); });
    testsupport::writeFile(pidFile(), QByteArray::number(other.processId()) + '\n');

    xserver::TProgram ide;
    QString why;
    QVERIFY2(ide.Start({}, &why), qPrintable(why));
    QVERIFY2(ide.WaitForWindow(QStringLiteral("Corvane")), qPrintable(ide.Output()));
    // The start looks at the pid file as soon as its event loop runs,
    // before the window manager has framed its window; a process ended then
    // (sleep ends at once on SIGTERM) would be gone by now.
    QVERIFY(ProcessAlive(other.processId()));
    QVERIFY(ide.Running());
}

TESSALY_TEST(tst_childprocesses)
#include "tst_childprocesses.moc"
