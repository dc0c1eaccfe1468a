#pragma once
// One IDE per user session when it is started with files to open.
//
// A session is the user, the display the IDE shows its windows on and the
// folders its settings and data live in: two logins of one user on two
// displays, or with two homes, never hand files to each other's IDE.
//
// The first IDE of a session owns a local socket named
// "Tessaly2010-<user id>-<session digest>" in the user's runtime folder
// ($XDG_RUNTIME_DIR when it is the user's own, else the user's private
// temporary folder). Only processes of the same user can
// reach it: the socket file is for its owner only and both ends check the
// other's user id. A later start with parameters connects to it, asks the
// running IDE to come to the front (restore request), hands over the
// command line joined into one text (command line hand-off) and waits for
// the answer 101, which the running IDE gives once it has opened the text
// as one path. A later start without parameters runs as a second,
// independent IDE; it takes the name over when the first IDE ends.
//
// A socket file left by an IDE that was killed answers no connection; the
// next start removes it and takes the name. Starts that race each other
// decide one after the other under a lock file beside the socket.

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// Message codes of the hand-off.
inline constexpr quint32 UM_RESTOREAPPLICATION = 0x8066;
inline constexpr quint32 UM_PREVIOUSINSTPARAMS = 0x8067;
// The answer of a running IDE that took the command line.
inline constexpr qint32 InstanceAccepted = 101;

// What the running IDE's main window does with the two messages.
class TInstanceReceiver
{
public:
    virtual ~TInstanceReceiver() = default;
    // Restore request: restore the window, or bring the IDE to the front.
    virtual void UMRestoreApplication() = 0;
    // Command line hand-off: returns the answer (101 once the text was
    // taken; the text is then opened as one path).
    virtual qint32 UMPreviousInstParams(const QString &commandLine) = 0;
};

// The display of this process: "wayland:<name>" under Wayland, else the X
// display without its screen number; empty without either.
QString InstanceDisplayName();
// What makes this process's session: the user id, the display, and the
// user's data and settings folders, one a line.
QString InstanceSessionKey();
// Full path of the socket of this session's IDE.
QString InstanceServerName();

// All parameters in order, each preceded by one blank, then trimmed: a path
// holding a blank that the shell split in two is whole again.
QString JoinParameters(const QStringList &parameters);

// True when this process is to start the IDE: it now owns the name, or it
// has no parameters.
bool CheckSingleInstance(const QStringList &parameters);

// Hands the command line to the running IDE and returns the process's exit
// code: 0 when handed off (or nothing to hand off), 1 when no running IDE
// took it within the time limits; the reason then goes to standard error.
struct TForwardLimits
{
    int searchMs = 10000;   // how long to look for a running IDE
    int lookEveryMs = 1000; // pause between two looks
    int attempts = 5;       // sends while the answer is not 101
    int answerMs = 300000;  // longest wait for one answer
};
int ForwardCommandLine(const QStringList &parameters, const TForwardLimits &limits = TForwardLimits());

// One attempt: restore request and hand-off to the IDE listening on
// serverName; returns its answer, or -1 when none could be had (error says
// why).
int SendCommandLineToInstance(const QString &serverName, const QString &commandLine, int answerMs,
                              QString *error = nullptr);

// The receiver of this process's messages (the main window); messages that
// arrived before it exists wait for it.
void SetInstanceReceiver(TInstanceReceiver *receiver);

// Stops listening and removes the socket (at program end).
void ReleaseInstanceMutex();

// The owner of the name: accepts connections and hands each message to the
// receiver.
class TInstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceServer(const QString &name, QObject *owner = nullptr);
    ~TInstanceServer() override;

    // Takes the name: listens, removing a stale socket first. False when a
    // live IDE owns it (or it cannot be had).
    bool Take();
    bool Listening() const;
    // Tries to take the name every few seconds while it is not ours (a
    // second IDE becomes the receiver when the first ends).
    void KeepTrying(int intervalMs);
    void SetReceiver(TInstanceReceiver *receiver);
    void Close();
    // Serves the name through the event loop once an application exists.
    void Adopt();

private:
    void newConnection();
    void readClient(QLocalSocket *socket);
    void handleMessages();

    // A message read whole, waiting for the receiver.
    struct TMessage
    {
        QPointer<QLocalSocket> Socket;
        quint32 Code = 0;
        QString CommandLine;
    };

    QString FName;
    QLocalServer *FServer = nullptr;
    // The listening socket taken before the application existed.
    int FListenFd = -1;
    TInstanceReceiver *FReceiver = nullptr;
    QList<QLocalSocket *> FWaiting;
    QHash<QLocalSocket *, QByteArray> FBuffers;
    QList<TMessage> FMessages;
    bool FHandling = false;
};
