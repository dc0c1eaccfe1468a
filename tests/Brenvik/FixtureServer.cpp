/*
 * Runs a PHP script under php's built-in web server as a child process and reads back the requests
 * it logged. start() passes the script its settings in environment variables, then probes the port
 * until a connection succeeds. It also sets the log path that requests() and clearRequests() use,
 * so a start has to come before either of them. stop() ends the child; it serves as clean-up
 * between failed attempts as well as on destruction.
 */
#include "tests/Brenvik/FixtureServer.h"

#include "tests/common/TestSupport.h"

#include "platform/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

QString fixturePath(const QString &name)
{
    return QStringLiteral(BRENVIK_FIXTURES "/") + name;
}

QString phpProgram()
{
    // The versioned program name wins; plain "php" is tried only when that one is not found.
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    return php.isEmpty() ? testsupport::findProgram(QStringLiteral("php")) : php;
}

TFixtureServer::~TFixtureServer()
{
    stop();
}

bool TFixtureServer::start(const QString &metadata, const QString &user, const QString &password,
                           QString *why)
{
    const QString php = phpProgram();
    if (php.isEmpty()) {
        *why = QStringLiteral("php is not installed");
        return false;
    }
    // Counts the starts within this process, so each start gets a folder and log of its own
    // ("fixture-server-1", then "fixture-server-2") and reads no requests of an earlier server.
    static int serial = 0;
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/fixture-server-%1").arg(++serial);
    QDir().mkpath(dir);
    FLog = dir + QStringLiteral("/requests.log");
    const QString metadataFile = QFileInfo(metadata).isAbsolute() ? metadata : fixturePath(metadata);

    // A port that was free a moment ago may be taken before php binds it;
    // a few attempts make that harmless.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FPort = testsupport::freeLoopbackPort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIXTURE_METADATA"), metadataFile);
        env.insert(QStringLiteral("FIXTURE_USER"), user);
        env.insert(QStringLiteral("FIXTURE_PASSWORD"), password);
        env.insert(QStringLiteral("FIXTURE_LOG"), FLog);
        FProcess.setProcessEnvironment(env);
        FProcess.setWorkingDirectory(dir);
        FProcess.setStandardOutputFile(dir + QStringLiteral("/server.out"));
        FProcess.setStandardErrorFile(dir + QStringLiteral("/server.err"));
        // The server ends with the test process, however that ends (killed
        // by a time-out too): the kernel sends it SIGKILL when its parent
        // goes. A parent that went before the request took hold is caught
        // by the parent check.
        const pid_t parent = ::getpid();
        // This runs in the forked child before php replaces it, and the signal setting survives
        // that step. Linux ties the signal to the thread that started the child, so start()
        // belongs on a thread that lasts as long as the server is needed.
        FProcess.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
        });
        // "-n" makes php ignore php.ini, so the machine's own settings do not change the answers.
        FProcess.start(php, {QStringLiteral("-n"), QStringLiteral("-S"),
                             QStringLiteral("127.0.0.1:%1").arg(FPort), fixturePath(QStringLiteral("server.php"))});
        if (!FProcess.waitForStarted(10000))
            continue;
        const bool listening = WaitUntil(
            [&] {
                // A php that has already exited ends the wait at once instead of using up the 20
                // seconds; the state check after the wait tells this case from a real connection.
                if (FProcess.state() != QProcess::Running)
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), FPort);
                return probe.waitForConnected(200);
            },
            20000);
        if (listening && FProcess.state() == QProcess::Running)
            return true;
        // QProcess refuses to start while its process is still running, so the child has to be
        // gone before the next attempt.
        stop();
    }
    *why = QStringLiteral("php -S did not start listening");
    return false;
}

void TFixtureServer::stop()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
}

QList<QJsonObject> TFixtureServer::requests() const
{
    QList<QJsonObject> list;
    QFile f(FLog);
    if (!f.open(QIODevice::ReadOnly))
        return list;
    // The log holds one JSON object per line. The newline at its end leaves an empty last piece,
    // which is skipped.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            list << QJsonDocument::fromJson(line).object();
    return list;
}

void TFixtureServer::clearRequests() const
{
    QFile::remove(FLog);
}
