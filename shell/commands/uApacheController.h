#pragma once
// The local web server: Debian's apache2 with its PHP module, run in the
// foreground as a process group of the IDE with the configuration the hub
// writes (uApacheConfig); the kernel tells it to end when the IDE ends,
// however the IDE ends. Starting waits until the server's port answers on
// 127.0.0.1, stopping until it refuses; both waits keep the event loop
// running and have a time limit.
//
// A port that already answers before the server is started belongs to
// another program: that is reported, never taken for our server. The one
// exception is the server this IDE started in an earlier session that
// ended without stopping it (a crash): the process the server's pid file
// names, when it is apache2 of this user run with this configuration and
// the IDE above it is gone, is ended when the IDE starts, before a server
// start and by a stop. Nothing else is ever ended.

#include <QObject>
#include <QString>

#include <functional>

class TAplExec;

class TApacheController : public QObject
{
    Q_OBJECT
public:
    explicit TApacheController(QObject *owner = nullptr);
    ~TApacheController() override;

    // The server program (apache2).
    QString ApacheBinary;
    // The server folder the hub wrote: it holds "conf/httpd.conf" and
    // "logs/".
    QString ApacheConfiguration;
    int StartTimeoutMs = 20000;
    int StopTimeoutMs = 10000;
    // When set, a start that finds its port taken (it answers already, or
    // the server ends because it cannot bind it: another program took it
    // between the choice of the port and the server's start) asks it for
    // another port: it sets "Web Server"/"Port" and writes the
    // configuration afresh and answers true, or answers false to give up.
    // Asked at most TakenPortRetries times per start. Not set: a taken
    // port fails the start.
    std::function<bool()> ChooseAnotherPort;
    static constexpr int TakenPortRetries = 5;

    // Starts the server (unless the one started before still runs) and
    // waits until the port answers; false with LastError() otherwise.
    // Raises ESilentException when the program cannot be started at all.
    bool start();
    // Ends the server this controller started and waits until the port
    // refuses; false with LastError() when the port stays taken.
    bool stop();
    // stop, then start when stop succeeded.
    bool restart();

    bool IsRunning() const;
    // The server's process id, 0 when none runs.
    qint64 ProcessId() const;
    QString LastError() const { return FLastError; }

    // The port of "Web Server"/"Port"; 0 when it is not a port number.
    static int ConfiguredPort();
    // Whether something accepts TCP connections on 127.0.0.1 at the port.
    static bool PortAnswers(int port);
    // The apache2 program of this system (empty when not installed).
    static QString FindApacheProgram();
    // The user (and group) the server's workers run as when it is not the
    // IDE's own user: "www-data" when the IDE runs as root, else empty.
    static QString WorkerUser();
    // The last line of the server's error log that holds the text (the
    // last line at all for an empty text); empty when none.
    QString LastErrorLogLine(const QString &containing = QString()) const;
    // The configuration file the server runs with.
    QString ConfigurationFile() const;
    // The process id of the server an earlier session left running (see
    // above): apache2 of this user run with this configuration, named by
    // its pid file, whose IDE is gone; 0 when there is none.
    qint64 LeftoverServer() const;
    // Ends LeftoverServer() and waits until it is gone and the port free;
    // false when there was none.
    bool EndLeftoverServer();

private:
    QString serverLogTail() const;
    // One start on ConfiguredPort(); portTaken tells whether it failed
    // because the port was taken.
    bool startOnce(bool &portTaken);

    TAplExec *FExec = nullptr;
    int FPort = 0;
    QString FLastError;
};
