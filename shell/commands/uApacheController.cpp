#include "shell/commands/uApacheController.h"

#include "platform/ChildProcesses.h"
#include "platform/Waiting.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uAplExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The arguments a process was started with.
QStringList processArguments(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray &part : file.readAll().split('\0'))
        arguments << QFile::decodeName(part);
    return arguments;
}

}  // namespace

TApacheController::TApacheController(QObject *owner) : QObject(owner)
{
}

TApacheController::~TApacheController()
{
    if (FExec && FExec->IsRunning())
        FExec->CloseAllProcesses();
}

int TApacheController::ConfiguredPort()
{
    bool ok = false;
    const int port = GetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port")).trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

bool TApacheController::PortAnswers(int port)
{
    if (port <= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback answers or refuses at once; nothing is sent.
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

QString TApacheController::FindApacheProgram()
{
    const QString found =
        QStandardPaths::findExecutable(QStringLiteral("apache2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("apache2")) : found;
}

bool TApacheController::IsRunning() const
{
    return FExec && FExec->IsRunning();
}

qint64 TApacheController::ProcessId() const
{
    return IsRunning() ? FExec->ProcessId() : 0;
}

QString TApacheController::serverLogTail() const
{
    QString text = FExec ? FExec->Output().trimmed() : QString();
    QFile log(QDir(ApacheConfiguration).filePath(QStringLiteral("logs/error.log")));
    if (log.open(QIODevice::ReadOnly)) {
        if (log.size() > 4096)
            log.seek(log.size() - 4096);
        const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString tail = lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(QLatin1Char('\n'));
        if (!tail.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + tail;
    }
    return text;
}

QString TApacheController::WorkerUser()
{
    return ::geteuid() == 0 ? QStringLiteral("www-data") : QString();
}

QString TApacheController::LastErrorLogLine(const QString &containing) const
{
    if (ApacheConfiguration.isEmpty())
        return QString();
    QFile log(QDir(ApacheConfiguration).filePath(QStringLiteral("logs/error.log")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    if (log.size() > 16384)
        log.seek(log.size() - 16384);
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (containing.isEmpty() || lines.at(i).contains(containing, Qt::CaseInsensitive))
            return lines.at(i).trimmed();
    return QString();
}

QString TApacheController::ConfigurationFile() const
{
    return QDir(ApacheConfiguration).filePath(QStringLiteral("conf/httpd.conf"));
}

qint64 TApacheController::LeftoverServer() const
{
    if (ApacheConfiguration.isEmpty())
        return 0;
    QFile pidFile(QDir(ApacheConfiguration).filePath(QStringLiteral("logs/httpd.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    bool number = false;
    const qint64 pid = QString::fromLatin1(pidFile.readAll()).trimmed().toLongLong(&number);
    if (!number || pid <= 1 || pid == ::getpid() || (FExec && FExec->ProcessId() == pid) || !ProcessAlive(pid))
        return 0;
    // A process id is used again once its process ended: only apache2 run
    // with this very configuration is the server of an earlier session.
    const QStringList arguments = processArguments(pid);
    const qsizetype config = arguments.indexOf(QStringLiteral("-f"));
    if (arguments.isEmpty() || QFileInfo(arguments.first()).fileName() != QLatin1String("apache2") || config < 0
        || config + 1 >= arguments.size() || QDir::cleanPath(arguments.at(config + 1)) != QDir::cleanPath(ConfigurationFile()))
        return 0;
    // Started by this user, and left behind: the IDE that started it is
    // gone (a server whose parent runs this very program belongs to an IDE
    // that still runs).
    if (QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId() != ::geteuid())
        return 0;
    const qint64 parent = ParentProcess(pid);
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (parent > 1 && !program.isEmpty() && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(parent)) == program)
        return 0;
    return pid;
}

bool TApacheController::EndLeftoverServer()
{
    const qint64 pid = LeftoverServer();
    if (pid == 0)
        return false;
    // The server's workers belong to its process group (it was started as
    // one) or end with it.
    const bool group = ::getpgid(pid_t(pid)) == pid_t(pid);
    ::kill(group ? -pid_t(pid) : pid_t(pid), SIGTERM);
    const int port = FPort ? FPort : ConfiguredPort();
    if (!WaitUntil([pid, port] { return !ProcessAlive(pid) && !PortAnswers(port); }, StopTimeoutMs))
        ::kill(group ? -pid_t(pid) : pid_t(pid), SIGKILL);
    WaitUntil([pid, port] { return !ProcessAlive(pid) && !PortAnswers(port); }, StopTimeoutMs);
    return true;
}

bool TApacheController::start()
{
    bool portTaken = false;
    for (int retry = 0;; ++retry) {
        if (startOnce(portTaken))
            return true;
        if (!portTaken || !ChooseAnotherPort || retry >= TakenPortRetries)
            return false;
        const QString taken = FLastError;
        if (!ChooseAnotherPort()) {
            FLastError = taken;
            return false;
        }
    }
}

bool TApacheController::startOnce(bool &portTaken)
{
    portTaken = false;
    FLastError.clear();
    const int port = ConfiguredPort();
    if (port == 0) {
        FLastError = QStringLiteral("The web server's port \"%1\" is not a number from 1 to 65535.")
                         .arg(GetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port")));
        return false;
    }
    // The server started before still serves.
    if (IsRunning() && port == FPort && PortAnswers(port))
        return true;
    if (IsRunning())
        FExec->CloseAllProcesses();
    // A server this IDE started in a session that ended without stopping it
    // would serve the old configuration: it is ended first.
    if (!IsRunning())
        EndLeftoverServer();
    if (PortAnswers(port)) {
        portTaken = true;
        FLastError = QStringLiteral("Port %1 is in use by another program.").arg(port);
        return false;
    }
    if (!FExec)
        FExec = new TAplExec(this);
    FExec->AplName = ApacheBinary;
    FExec->AplParams = {QStringLiteral("-DFOREGROUND"), QStringLiteral("-f"), ConfigurationFile()};
    // As root the server's workers run as www-data (the configuration says
    // so under this name).
    if (::geteuid() == 0)
        FExec->AplParams << QStringLiteral("-D") << QStringLiteral("TESSALY_AS_ROOT");
    FExec->ShowType = TShowType::stHide;
    FExec->WaitForEnd = false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the IDE's php.ini applies: no folder of further ini files.
    environment.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
    FExec->Environment = environment;
    FExec->Execute();
    FPort = port;
    const bool up = WaitUntil([this, port] { return !FExec->IsRunning() || PortAnswers(port); }, StartTimeoutMs);
    if (up && FExec->IsRunning())
        return true;
    const QString details = serverLogTail();
    if (FExec->IsRunning()) {
        FExec->CloseAllProcesses();
        FLastError = QStringLiteral("The web server did not answer on port %1 in time.").arg(port);
    } else {
        FLastError = QStringLiteral("The web server ended with exit code %1.").arg(FExec->ExitCode());
        // Taken after the check above, by a program that may not answer
        // yet (bound, not listening).
        portTaken = details.contains(QLatin1String("Address already in use"), Qt::CaseInsensitive);
    }
    if (!details.isEmpty())
        FLastError += QLatin1Char('\n') + details;
    return false;
}

bool TApacheController::stop()
{
    FLastError.clear();
    const bool ours = FExec != nullptr && FExec->ProcessId() > 0;
    if (FExec) {
        FExec->CloseAllProcesses();
        delete FExec;
        FExec = nullptr;
    }
    const int port = FPort ? FPort : ConfiguredPort();
    // Without a server of ours there is nothing to wait for but the one an
    // earlier session left running: a program that holds the port is not
    // ours to end.
    if (!ours && !EndLeftoverServer()) {
        if (!PortAnswers(port))
            return true;
        FLastError = QStringLiteral("Port %1 is in use by another program.").arg(port);
        return false;
    }
    if (WaitUntil([port] { return !PortAnswers(port); }, StopTimeoutMs))
        return true;
    FLastError = QStringLiteral("Port %1 still answers after the web server was stopped.").arg(port);
    return false;
}

bool TApacheController::restart()
{
    if (!stop())
        return false;
    return start();
}
