#pragma once
// The local web server as the base personality runs it: the configuration
// for a script's folder, the server started for that folder (and restarted
// only when the folder changes), the script's URL on it, and the browser
// that opens the URL.
//
// Debug runs use the same preparation and URL (PrepareLocalServer,
// GetLocalServerURL); the debugger reaches them through the base
// personality's LocalServer.

#include <QObject>
#include <QString>
#include <functional>

class TApacheController;
class TBasePersonality;
class TIDEIntf;

class TLocalServer : public QObject
{
    Q_OBJECT
public:
    TLocalServer(TIDEIntf *hub, TBasePersonality *personality);
    // Stops the server this object started.
    ~TLocalServer() override;

    // The server of the IDE.
    TApacheController *FServerController;

    // Writes the PHP personality's php.ini afresh and returns its path (set
    // by the PHP personality; skipped while not set).
    std::function<QString()> WritePHPIni;
    // Writes the php.ini that loads the debugger extension (debugging by
    // trigger; profiling too when asked) and returns its path (set by the
    // PHP personality; debug runs use the plain php.ini while not set).
    // debuggerPort: the port the debugger listens on (empty: the option).
    std::function<QString(bool profile, const QString &debuggerPort)> WriteDebugPHPIni;
    // When set, a web server port found taken at a start is replaced by
    // the port this answers (0: give up), written to "Web Server"/"Port"
    // and into the server's configuration, and the start is tried again.
    // The self-test runner sets it, whose ports are chosen for the run; a
    // user's own port is never changed.
    std::function<int()> AnotherServerPort;
    // Opens a URL: in the browser program given (empty: the system's
    // default browser). Replaceable for the embedding IDE's own needs.
    std::function<void(const QString &browserPath, const QString &url)> OpenBrowser;

    // "http://127.0.0.1:<port>/<file name>", the file name encoded; no port
    // part when "Web Server"/"Port" is empty.
    QString GetLocalServerURL(const QString &scriptFileName) const;
    // The URL Run Without Debugging opens: the script's URL, the query that
    // ends any debug or profile session, and the run parameters.
    QString GetRunURL(const QString &scriptFileName, const QString &parameters) const;

    // Writes the configuration and php.ini for the script and starts the
    // server for its folder; a server of another folder is restarted.
    // Raises ESilentException when the server does not come up.
    // forDebugger: the server's PHP loads the debugger (profile: and the
    // profiler) and connects to debuggerPort (empty: "Web Server"/
    // "DebuggerPort"); a server running with another php.ini is restarted.
    void PrepareLocalServer(const QString &scriptFileName, bool forDebugger = false, bool profile = false,
                            const QString &debuggerPort = QString());
    void StartLocalServer(const QString &serverRoot);
    void RestartLocalServer(const QString &serverRoot);
    void StopLocalServer();
    // Ends the server an earlier run of the IDE left behind in this user's
    // server folder (see TApacheController::LeftoverServer); the IDE does
    // it as it starts.
    void EndServerLeftBehind();

    // Run Without Debugging: saves everything, prepares the server for the
    // run script and opens its URL in the browser numbered browser (1 and
    // up: the entries of "Browsers"/"Browsers"; 0 the selected one).
    void RunWithoutDebugging(int browser);

    // The URL parts, pure functions.
    static QString LocalServerURL(const QString &scriptFileName, const QString &port);
    // Percent-encodes each name and value of "a=1&b=x y" ("&" and the
    // first "=" of each part stay separators; "%xx" already encoded stays
    // as it is).
    static QString EncodeQuery(const QString &parameters);
    static QString RunURL(const QString &scriptFileName, const QString &port, const QString &parameters);

private:
    TIDEIntf *FHub;
    TBasePersonality *FPersonality;
    // The php.ini the running server was started with.
    QString FLastServerIni;
};
