/*
 * Lets one IDE per user own a local socket and lets later starts hand their command line to it.
 * CheckSingleInstance creates the single TInstanceServer in g_server and tries to take the name;
 * ForwardCommandLine is the sending side, which repeats SendCommandLineToInstance until the text
 * is accepted or the limits run out. On the owning side newConnection and readClient collect bytes
 * per socket, pass complete messages to the receiver and write its answer back. Data that comes
 * before SetInstanceReceiver is kept until then. Both ends compare the peer's user id with their
 * own before they exchange text.
 */
#include "shell/uSingleInstance.h"

#include "shell/uCommon.h"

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

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exists once CheckSingleInstance has run, even when another process owns the name; ask Listening
// for ownership.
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
        // The folder is used only if it belongs to this user and has no group or other permission
        // bits: mode 0700 passes, 0755 falls through to the temporary directory.
        struct stat st{};
        if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 0077) == 0)
            return QString::fromLocal8Bit(runtime);
    }
    QString dir = GetTempDirectory();
    // Trailing slashes go because the caller appends one; a lone "/" is kept.
    while (dir.endsWith(u'/') && dir.size() > 1)
        dir.chop(1);
    return dir;
}

// Whether an IDE answers on the name.
bool Alive(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool alive = probe.waitForConnected(500);
    probe.abort();
    return alive;
}

void Report(const QString &text)
{
    std::fprintf(stderr, "Tessaly: %s\n", qPrintable(text));
}

}  // namespace

// The user id in the name keeps users who share the temporary directory apart: user 1000 gets a
// name ending in "-1000". Both sides must build the name here to meet.
QString InstanceServerName()
{
    return RuntimeFolder() + QStringLiteral("/Tessaly2010-") + QString::number(::geteuid());
}

QString JoinParameters(const QStringList &parameters)
{
    QString joined;
    for (const QString &p : parameters)
        joined += u' ' + p;
    // Drops the space put before the first parameter: "a.php" and "b.php" give "a.php b.php".
    return joined.trimmed();
}

// False means that the name was not obtained and there are parameters to hand over. A start
// without parameters goes on in any case, and retries every 3 seconds so that it can take the name
// once the owner ends.
bool CheckSingleInstance(const QStringList &parameters)
{
    if (!g_server)
        g_server = new TInstanceServer(InstanceServerName());
    const bool owner = g_server->Take();
    if (!owner && parameters.isEmpty())
        g_server->KeepTrying(3000);
    return owner || parameters.isEmpty();
}

bool OwnsInstanceName()
{
    return g_server && g_server->Listening();
}

// Has no effect before CheckSingleInstance has created the server.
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
    // Failures give -1 so that callers can tell them from an answer, which ForwardCommandLine
    // expects to be 0 or more.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(1000))
        return fail(QStringLiteral("no running IDE answers"));
    // Only an IDE of this same user may receive the command line.
    if (PeerUid(socket.socketDescriptor()) != long(::geteuid())) {
        socket.abort();
        return fail(QStringLiteral("the IDE's socket belongs to another user"));
    }
    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        // readClient consumes these in the same order: the restore code, then the parameter code
        // with its text.
        out << UM_RESTOREAPPLICATION << UM_PREVIOUSINSTPARAMS << commandLine;
    }
    socket.write(frame);
    if (!socket.waitForBytesWritten(5000))
        return fail(QStringLiteral("the running IDE did not take the command line"));
    QDeadlineTimer deadline(answerMs);
    // The byte count is tested before the state, so an answer that arrived just before the
    // connection closed still counts. Waiting in slices of at most a second lets the state and the
    // deadline be checked again.
    while (socket.bytesAvailable() < qint64(sizeof(qint32))) {
        if (socket.state() != QLocalSocket::ConnectedState)
            return fail(QStringLiteral("the running IDE closed the connection"));
        if (deadline.hasExpired())
            return fail(QStringLiteral("the running IDE did not answer"));
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    QDataStream in(&socket);
    qint32 answer = 0;
    in >> answer;
    socket.disconnectFromServer();
    return answer;
}

// Returns 0 when the text was accepted or there was none, and 1 after reporting a failure.
// Refusals are limited by number and failed exchanges by time: with attempts at 3, the third
// refusal ends the loop.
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
        // The time is checked after a try, so at least one is made even with a limit of 0.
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
    return FServer && FServer->isListening();
}

// Tries to become the listener on the name and returns whether this object now is. It may be
// called again after a failure, as KeepTrying does, and it can block for some seconds on the lock.
bool TInstanceServer::Take()
{
    if (Listening())
        return true;
    QDir().mkpath(QFileInfo(FName).absolutePath());
    // Starts that race each other decide one after the other.
    QLockFile lock(FName + QStringLiteral(".lock"));
    // A lock left by a crashed start counts as stale after 10 seconds. The lock object releases
    // the file on every return below.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::newConnection);
    }
    if (FServer->listen(FName))
        return true;
    if (FServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // The probe must come before removeServer, which would otherwise delete the socket file of an
    // IDE that is still running.
    if (Alive(FName))
        return false;
    // A socket file that nobody answers on: left by an IDE that ended
    // without removing it.
    QLocalServer::removeServer(FName);
    return FServer->listen(FName);
}

void TInstanceServer::KeepTrying(int intervalMs)
{
    auto *timer = new QTimer(this);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // The timer ends itself after the first success; until then each timeout tries again.
        if (Take())
            timer->deleteLater();
    });
    timer->start();
}

void TInstanceServer::SetReceiver(TInstanceReceiver *receiver)
{
    FReceiver = receiver;
    if (!FReceiver)
        return;
    // Works on a copy, because a socket that disconnects meanwhile removes itself from FWaiting.
    const QList<QLocalSocket *> waiting = FWaiting;
    FWaiting.clear();
    for (QLocalSocket *socket : waiting)
        if (socket)
            readClient(socket);
}

void TInstanceServer::Close()
{
    if (FServer) {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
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
        // Bytes that arrived before readyRead was connected raise no further signal, so they are
        // read here.
        if (socket->bytesAvailable() > 0)
            readClient(socket);
    }
}

// Adds the new bytes to the socket's buffer and handles as many complete messages as it holds. A
// message may arrive in pieces: parsing starts from the front of the buffer each time, and bytes
// are removed only once the part they belong to is complete.
void TInstanceServer::readClient(QLocalSocket *socket)
{
    // The receiver may run an event loop in which the client disconnects and the socket is
    // deleted, so the guard is checked after each call to it.
    QPointer<QLocalSocket> guard(socket);
    FBuffers[socket] += socket->readAll();
    if (!FReceiver) {
        if (!FWaiting.contains(socket))
            FWaiting.append(socket);
        return;
    }
    for (;;) {
        if (!guard)
            return;
        const QByteArray buffer = FBuffers.value(socket);
        QDataStream in(buffer);
        quint32 code = 0;
        in >> code;
        if (in.status() != QDataStream::Ok)
            return;  // wait for more
        if (code == UM_RESTOREAPPLICATION) {
            FBuffers[socket].remove(0, int(sizeof(quint32)));
            FReceiver->UMRestoreApplication();
            continue;
        }
        if (code != UM_PREVIOUSINSTPARAMS) {
            FBuffers.remove(socket);
            socket->abort();
            return;
        }
        QString commandLine;
        in >> commandLine;
        if (in.status() != QDataStream::Ok) {
            // Text travels as two bytes a character, so an unfinished message may reach 64 * 1024
            // * 2 + 16 = 131088 bytes before the connection is dropped.
            if (buffer.size() > kMaxCommandLine * 2 + 16) {
                FBuffers.remove(socket);
                socket->abort();
            }
            return;  // wait for the rest of the text
        }
        // Removed before the receiver runs, so that a nested readClient does not handle the same
        // message twice.
        FBuffers[socket].remove(0, int(in.device()->pos()));
        qint32 answer = 0;
        try {
            answer = FReceiver->UMPreviousInstParams(commandLine);
        } catch (...) {
            // The text was taken before opening it failed.
            answer = InstanceAccepted;
        }
        if (!guard)
            return;
        QByteArray reply;
        QDataStream out(&reply, QIODevice::WriteOnly);
        out << answer;
        socket->write(reply);
        socket->flush();
    }
}
