/*
 * Runs a private PostgreSQL server for tests, in a temporary folder and on a loopback port. A
 * start locates the programs, creates a cluster with a random password and launches it; SQL can be
 * executed only after that has succeeded. The external programs go through one runner, which
 * switches to the postgres user when the test runs as root and relies on the paths the start has
 * stored. Stopping, also done by the destructor, shuts the server down and then deletes the
 * folder.
 */
#include "tests/dataexplorer/PgTestServer.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// The bin folder of the newest installed PostgreSQL server.
QString findServerBinDir()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, because as text 9.6 would sort ahead of 15. A folder name that is not a
    // number converts to 0 and goes last.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    for (const QString &v : versions) {
        const QString bin = lib.filePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    // Reached only when no version folder holds both programs.
    const QString initdb = testsupport::findProgram(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

QString randomPassword()
{
    // Without l, I, O, 0 and 1, which are easily confused. The 57 characters left need no quoting;
    // sizeof counts the closing NUL as well, hence the minus one.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text;
    for (int i = 0; i < 24; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return text;
}

}  // namespace

PgTestServer::~PgTestServer()
{
    stop();
}

bool PgTestServer::run(const QString &program, const QStringList &args, QString *why,
                       int timeoutMs) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The postgres user may have no access to the directory the test was started in, but it owns
    // this one.
    p.setWorkingDirectory(m_root);
    const QString exe = m_binDir + QLatin1Char('/') + program;
    // PostgreSQL refuses to run its server as root. The -- ends runuser's own options, so that -D
    // and the like reach the program.
    if (m_asRoot)
        p.start(m_runuser, QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                       QStringLiteral("--"), exe} + args);
    else
        p.start(exe, args);
    const bool finished = p.waitForFinished(timeoutMs);
    // A timeout counts as failure. The second wait lets the killed process end before QProcess is
    // destroyed.
    if (!finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    if (why)
        *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    return false;
}

// Missing means the machine lacks something the server needs, Failed that the setup itself broke.
// Unlike in run and execute, why must not be null here. It may hold the text of a failed attempt
// even when the result is Started.
PgTestServer::Result PgTestServer::start(QString *why)
{
    m_binDir = findServerBinDir();
    if (m_binDir.isEmpty()) {
        *why = QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) are not installed");
        return Result::Missing;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *why = QStringLiteral("the Qt SQL driver QPSQL is not installed");
        return Result::Missing;
    }
    m_asRoot = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (m_asRoot) {
        m_runuser = testsupport::findProgram(QStringLiteral("runuser"),
                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const passwd *pw = ::getpwnam("postgres");
        if (m_runuser.isEmpty() || !pw) {
            *why = QStringLiteral("running as root needs runuser and a \"postgres\" user");
            return Result::Missing;
        }
        // Copied at once, since getpwnam returns a pointer to storage that later calls may
        // overwrite.
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }

    // The test sandbox below TMPDIR is private to root; the cluster lives
    // in its own folder that the postgres user can reach.
    QByteArray templ = (m_asRoot ? QByteArray("/tmp") : QDir::tempPath().toLocal8Bit())
                       + "/tessaly-pg-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so templ afterwards holds the real path.
    if (!::mkdtemp(templ.data())) {
        *why = QStringLiteral("cannot create a temporary folder for the cluster");
        return Result::Failed;
    }
    // Set before the steps that can fail, so that stop() can remove a half-built cluster too.
    m_root = QString::fromLocal8Bit(templ);
    m_dataDir = m_root + QStringLiteral("/data");
    const QString socketDir = m_root + QStringLiteral("/socket");
    const QString pwFile = m_root + QStringLiteral("/pwfile");
    QDir().mkpath(socketDir);
    m_password = randomPassword();
    testsupport::writeFile(pwFile, m_password.toUtf8() + '\n');
    // The data folder is not in this list because initdb creates it, which is why the server's
    // user must own m_root. Without root the ids are the process's own and nothing changes.
    for (const QString &path : {m_root, socketDir, pwFile}) {
        if (::chown(path.toLocal8Bit().constData(), uid, gid) != 0) {
            *why = QStringLiteral("cannot hand %1 to the postgres user").arg(path);
            return Result::Failed;
        }
    }
    QFile::setPermissions(pwFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // With scram-sha-256 for all connections, even local ones need the password. The C locale
    // keeps sort order the same on every machine.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dataDir, QStringLiteral("-U"), user(),
              QStringLiteral("--pwfile=") + pwFile, QStringLiteral("--auth=scram-sha-256"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")},
             why, 120000))
        return Result::Failed;

    // The free port may be taken by someone else before the server binds it.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = testsupport::freeLoopbackPort();
        const QString options = QStringLiteral(
            "-c listen_addresses=127.0.0.1 -p %1 -c unix_socket_directories=%2 -c fsync=off")
            .arg(m_port).arg(socketDir);
        // -w makes pg_ctl wait until the server is ready, for at most 60 seconds. The runner's 90
        // seconds are longer, so pg_ctl gives up first and can report why.
        m_running = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), m_dataDir, QStringLiteral("-l"),
                         m_root + QStringLiteral("/server.log"), QStringLiteral("-o"), options,
                         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                         QStringLiteral("start")},
                        why, 90000);
    }
    if (!m_running) {
        // pg_ctl says little about the cause, so the last 2000 characters of the server's log are
        // added.
        QFile log(m_root + QStringLiteral("/server.log"));
        if (log.open(QIODevice::ReadOnly))
            *why += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll()).right(2000);
        return Result::Failed;
    }
    return Result::Started;
}

void PgTestServer::stop()
{
    if (m_running) {
        // Fast mode cuts off open sessions instead of waiting for clients to leave. The folder is
        // deleted only afterwards, as the server still writes to it while shutting down.
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dataDir, QStringLiteral("-m"), QStringLiteral("fast"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            nullptr, 60000);
        m_running = false;
    }
    if (!m_root.isEmpty()) {
        QDir(m_root).removeRecursively();
        m_root.clear();
    }
}

bool PgTestServer::execute(const QString &sql, QString *why) const
{
    // Qt keeps connections by name, so each call takes a new one, such as pg-test-setup-1, and
    // leaves the connections of the tests alone.
    static int counter = 0;
    const QString name = QStringLiteral("pg-test-setup-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host());
        db.setPort(m_port);
        db.setDatabaseName(database());
        db.setUserName(user());
        db.setPassword(m_password);
        if (!db.open()) {
            if (why)
                *why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && why)
                *why = q.lastError().text();
        }
    }
    // The inner block has ended by now, so db and q are gone; Qt warns when a connection is
    // removed while objects still use it.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
