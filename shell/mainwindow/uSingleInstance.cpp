#include "shell/mainwindow/uSingleInstance.h"

#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TInstanceServer *g_server = nullptr;

// The longest command line handed over; beyond it the protocol refuses the
// text rather than read without bound.
constexpr int kMaxCommandLine = 64 * 1024;

// The user id of the process at the other end of a local socket; -1 when
// it cannot be had.
long PeerUid(qintptr descriptor)
{
    struct ucred cred{};
    socklen_t len = sizeof(cred);
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return long(cred.uid);
}

QString RuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat st{};
        if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 0077) == 0)
            return QString::fromLocal8Bit(runtime);
    }
    return ExcludeTrailingPathDelimiter(GetTempDirectory());
}

// The socket address of a path; false when the path is too long for one.
bool SocketAddress(const QString &name, sockaddr_un &address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A connected socket to the name (-1 when nobody answers). Plain sockets:
// the sending process has no application object and no event loop.
int ConnectTo(const QString &name, int timeoutMs)
{
    sockaddr_un address;
    if (!SocketAddress(name, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether an IDE answers on the name.
bool Alive(const QString &name)
{
    const int fd = ConnectTo(name, 500);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A listening socket on the name, readable and writable by its owner only;
// -1 with errno set when the name cannot be had.
int ListenOn(const QString &name)
{
    sockaddr_un address;
    if (!SocketAddress(name, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const mode_t old = ::umask(0077);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    const int saved = errno;
    ::umask(old);
    if (bound != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        errno = bound != 0 ? saved : errno;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void Report(const QString &text)
{
    std::fprintf(stderr, "Tessaly: %s\n", qPrintable(text));
}

}  // namespace

QString InstanceDisplayName()
{
    // A Wayland session names its display by its socket; under X the
    // screen number (":0.1") belongs to the same display as ":0".
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY").trimmed();
    if (!wayland.isEmpty())
        return QStringLiteral("wayland:") + wayland;
    QString x = qEnvironmentVariable("DISPLAY").trimmed();
    const qsizetype colon = x.lastIndexOf(u':');
    const qsizetype dot = x.indexOf(u'.', colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        x.truncate(dot);
    return x;
}

QString InstanceSessionKey()
{
    // The folders are read from the environment (no settings file is read
    // here: this runs before the application object exists).
    auto folder = [](QStandardPaths::StandardLocation location) {
        const QString path = QStandardPaths::writableLocation(location);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    return QString::number(::geteuid()) + u'\n' + InstanceDisplayName() + u'\n'
           + folder(QStandardPaths::GenericDataLocation) + u'\n' + folder(QStandardPaths::GenericConfigLocation);
}

QString InstanceServerName()
{
    const QByteArray digest =
        QCryptographicHash::hash(InstanceSessionKey().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return RuntimeFolder() + QStringLiteral("/Tessaly2010-") + QString::number(::geteuid()) + u'-'
           + QString::fromLatin1(digest);
}

QString JoinParameters(const QStringList &parameters)
{
    QString joined;
    for (const QString &p : parameters)
        joined += u' ' + p;
    return joined.trimmed();
}

bool CheckSingleInstance(const QStringList &parameters)
{
    if (!g_server)
        g_server = new TInstanceServer(InstanceServerName());
    const bool owner = g_server->Take();
    if (!owner && parameters.isEmpty())
        g_server->KeepTrying(3000);
    return owner || parameters.isEmpty();
}

void SetInstanceReceiver(TInstanceReceiver *receiver)
{
    if (g_server)
        g_server->SetReceiver(receiver);
}

void ReleaseInstanceMutex()
{
    delete g_server;
    g_server = nullptr;
}

int SendCommandLineToInstance(const QString &serverName, const QString &commandLine, int answerMs,
                              QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    const int fd = ConnectTo(serverName, 1000);
    if (fd < 0)
        return fail(QStringLiteral("no running IDE answers"));
    auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // Only an IDE of this same user may receive the command line.
    if (PeerUid(fd) != long(::geteuid()))
        return fail(QStringLiteral("the IDE's socket belongs to another user"));
    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        out << UM_RESTOREAPPLICATION << UM_PREVIOUSINSTPARAMS << commandLine;
    }
    if (!WriteAll(fd, frame))
        return fail(QStringLiteral("the running IDE did not take the command line"));
    // The answer comes once the IDE has opened the text (which may show a
    // message first).
    QByteArray answerBytes;
    QDeadlineTimer deadline(answerMs);
    while (answerBytes.size() < int(sizeof(qint32))) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return fail(QStringLiteral("the running IDE did not answer"));
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left < 0 ? 1000 : left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("the running IDE closed the connection"));
        answerBytes.append(buffer, n);
    }
    QDataStream in(answerBytes);
    qint32 answer = 0;
    in >> answer;
    return answer;
}

int ForwardCommandLine(const QStringList &parameters, const TForwardLimits &limits)
{
    const QString joined = JoinParameters(parameters);
    if (joined.isEmpty())
        return 0;
    if (joined.size() > kMaxCommandLine) {
        Report(QStringLiteral("the command line is too long to hand to the running IDE"));
        return 1;
    }
    const QString name = InstanceServerName();
    QElapsedTimer searching;
    searching.start();
    int attempts = 0;
    QString error;
    for (;;) {
        const int answer = SendCommandLineToInstance(name, joined, limits.answerMs, &error);
        if (answer == InstanceAccepted)
            return 0;
        if (answer >= 0) {
            // The IDE answered but did not take the text: send again, a few
            // times.
            if (++attempts >= limits.attempts) {
                Report(QStringLiteral("the running IDE refused the command line (answer %1)").arg(answer));
                return 1;
            }
            continue;
        }
        if (searching.elapsed() >= limits.searchMs) {
            Report(QStringLiteral("could not hand the command line to the running IDE: %1").arg(error));
            return 1;
        }
        QThread::msleep(ulong(limits.lookEveryMs));
    }
}

// ---- TInstanceServer -------------------------------------------------------

TInstanceServer::TInstanceServer(const QString &name, QObject *owner) : QObject(owner), FName(name)
{
}

TInstanceServer::~TInstanceServer()
{
    Close();
}

bool TInstanceServer::Listening() const
{
    return FListenFd >= 0 || (FServer && FServer->isListening());
}

bool TInstanceServer::Take()
{
    if (Listening()) {
        Adopt();
        return true;
    }
    QDir().mkpath(QFileInfo(FName).absolutePath());
    // Starts that race each other decide one after the other.
    QLockFile lock(FName + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    int fd = ListenOn(FName);
    if (fd < 0 && errno == EADDRINUSE && !Alive(FName)) {
        // A socket file that nobody answers on: left by an IDE that ended
        // without removing it.
        ::unlink(QFile::encodeName(FName).constData());
        fd = ListenOn(FName);
    }
    if (fd < 0)
        return false;
    FListenFd = fd;
    Adopt();
    return true;
}

void TInstanceServer::Adopt()
{
    if (FListenFd < 0 || !QCoreApplication::instance())
        return;
    if (!FServer) {
        FServer = new QLocalServer(this);
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::newConnection);
    }
    if (FServer->listen(qintptr(FListenFd)))
        FListenFd = -1;
}

void TInstanceServer::KeepTrying(int intervalMs)
{
    auto *timer = new QTimer(this);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (Take())
            timer->deleteLater();
    });
    timer->start();
}

void TInstanceServer::SetReceiver(TInstanceReceiver *receiver)
{
    Adopt();
    FReceiver = receiver;
    if (!FReceiver)
        return;
    const QList<QLocalSocket *> waiting = FWaiting;
    FWaiting.clear();
    for (QLocalSocket *socket : waiting)
        if (socket)
            readClient(socket);
}

void TInstanceServer::Close()
{
    const bool owned = Listening();
    if (FServer) {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
    if (FListenFd >= 0) {
        ::close(FListenFd);
        FListenFd = -1;
    }
    // The name goes with this IDE.
    if (owned)
        ::unlink(QFile::encodeName(FName).constData());
}

void TInstanceServer::newConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        if (PeerUid(socket->socketDescriptor()) != long(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            FWaiting.removeAll(socket);
            FBuffers.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        if (socket->bytesAvailable() > 0)
            readClient(socket);
    }
}

void TInstanceServer::readClient(QLocalSocket *socket)
{
    FBuffers[socket] += socket->readAll();
    if (!FReceiver) {
        if (!FWaiting.contains(socket))
            FWaiting.append(socket);
        return;
    }
    // Only whole messages are taken here; the receiver gets them from the
    // event loop (handleMessages), never inside the socket's own signal:
    // opening a file may show a box whose loop runs while the sender goes
    // away, and its socket is then freed by that loop.
    bool taken = false;
    for (;;) {
        const QByteArray buffer = FBuffers.value(socket);
        QDataStream in(buffer);
        quint32 code = 0;
        in >> code;
        if (in.status() != QDataStream::Ok)
            break;  // wait for more
        if (code == UM_RESTOREAPPLICATION) {
            FBuffers[socket].remove(0, int(sizeof(quint32)));
            FMessages.append({socket, code, QString()});
            taken = true;
            continue;
        }
        if (code != UM_PREVIOUSINSTPARAMS) {
            FBuffers.remove(socket);
            socket->abort();
            break;
        }
        QString commandLine;
        in >> commandLine;
        if (in.status() != QDataStream::Ok) {
            if (buffer.size() > kMaxCommandLine * 2 + 16) {
                FBuffers.remove(socket);
                socket->abort();
            }
            break;  // wait for the rest of the text
        }
        FBuffers[socket].remove(0, int(in.device()->pos()));
        FMessages.append({socket, code, commandLine});
        taken = true;
    }
    if (taken)
        QMetaObject::invokeMethod(this, &TInstanceServer::handleMessages, Qt::QueuedConnection);
}

void TInstanceServer::handleMessages()
{
    // A message that comes while one is being opened waits for it: the
    // call that is handling them takes it next, in order.
    if (FHandling)
        return;
    FHandling = true;
    const auto done = qScopeGuard([this] { FHandling = false; });
    while (FReceiver && !FMessages.isEmpty()) {
        const TMessage message = FMessages.takeFirst();
        if (message.Code == UM_RESTOREAPPLICATION) {
            FReceiver->UMRestoreApplication();
            continue;
        }
        qint32 answer = 0;
        try {
            answer = FReceiver->UMPreviousInstParams(message.CommandLine);
        } catch (...) {
            // The text was taken before opening it failed.
            answer = InstanceAccepted;
        }
        // The sender may have gone meanwhile: nobody to answer.
        if (!message.Socket || message.Socket->state() != QLocalSocket::ConnectedState)
            continue;
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        out << answer;
        message.Socket->write(reply);
        message.Socket->flush();
    }
}
