/*
 * Serves the script being run from a local Apache server and opens its URL. RunWithoutDebugging
 * saves, lets PrepareLocalServer write the configuration and start or restart the server, and only
 * then builds the URL, because the preparation may change the port option that the URL is built
 * from. FLastServerFolder, kept in the personality, and FLastServerIni remember the folder and
 * php.ini of the last preparation and decide between start and restart. A server that does not
 * come up is reported by an ESilentException.
 */
#include "shell/commands/uLocalServer.h"

#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uDefaultBrowser.h"
#include "platform/ColorText.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>

TLocalServer::TLocalServer(TIDEIntf *hub, TBasePersonality *personality)
    : QObject(personality), FServerController(new TApacheController(this)), FHub(hub), FPersonality(personality)
{
    // A chosen browser that fails to start raises an exception for the caller. The default
    // browser's failure can arrive from a timer, with no caller left to catch it, so the callback
    // shows it itself.
    OpenBrowser = [this](const QString &browserPath, const QString &url) {
        // No browser chosen: the desktop's default one. When there is
        // none, a message box says so and how to choose one (a line in the
        // Event Log alone went unseen); the Event Log keeps it.
        if (browserPath.isEmpty()) {
            OpenInDefaultBrowser(url, this, [this](const QString &text) {
                if (FHub)
                    FHub->LogEvent(text, int(clRed));
                MessageDlg(text, mtWarning, mbOK);
            });
            return;
        }
        if (!QProcess::startDetached(browserPath, {url})) {
            const QString text = QStringLiteral("Cannot start the browser %1.").arg(browserPath);
            if (FHub)
                FHub->LogEvent(text, int(clRed));
            throw ESilentException(text);
        }
    };
}

TLocalServer::~TLocalServer()
{
    // The controller is a child of this object, and QObject deletes children only after this body
    // has run, so it can still be used here.
    StopLocalServer();
}

QString TLocalServer::LocalServerURL(const QString &scriptFileName, const QString &port)
{
    // Only the file name enters the URL, never its folder: "/work/my page.php" with port " 8080 "
    // ends in ":8080/my%20page.php".
    QString url = QStringLiteral("http://127.0.0.1");
    if (!port.trimmed().isEmpty())
        url += QLatin1Char(':') + port.trimmed();
    return url + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(ExtractFileName(FromStoredPath(scriptFileName))));
}

QString TLocalServer::EncodeQuery(const QString &parameters)
{
    QStringList parts;
    for (const QString &part : parameters.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Just the first "=" separates: "a=b=c" becomes "a=b%3Dc". A part without "=" is encoded
        // whole, and the empty part in "a&&b" is dropped.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // "x y" and "x%20y" both end as "x%20y". A "+" is not read as a space; it becomes "%2B".
        auto encode = [](const QString &text) {
            // Decoding first keeps what the user encoded already.
            return QString::fromLatin1(QUrl::toPercentEncoding(QUrl::fromPercentEncoding(text.toUtf8())));
        };
        if (equals < 0)
            parts.append(encode(part));
        else
            parts.append(encode(part.left(equals)) + QLatin1Char('=') + encode(part.mid(equals + 1)));
    }
    return parts.join(QLatin1Char('&'));
}

QString TLocalServer::RunURL(const QString &scriptFileName, const QString &port, const QString &parameters)
{
    QString url = LocalServerURL(scriptFileName, port)
                  + QStringLiteral("?restore_session=1&XDEBUG_SESSION_STOP&XDEBUG_PROFILE_STOP=1");
    // The fixed query above already brought the "?", so parameters join with "&": "n=1" adds
    // "&n=1", and blank parameters add nothing.
    const QString query = EncodeQuery(parameters.trimmed());
    if (!query.isEmpty())
        url += QLatin1Char('&') + query;
    return url;
}

QString TLocalServer::GetLocalServerURL(const QString &scriptFileName) const
{
    // The port is read afresh at each call, so a port replaced during PrepareLocalServer shows up
    // in URLs built after it.
    return LocalServerURL(scriptFileName, GetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port")));
}

QString TLocalServer::GetRunURL(const QString &scriptFileName, const QString &parameters) const
{
    return RunURL(scriptFileName, GetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port")), parameters);
}

void TLocalServer::PrepareLocalServer(const QString &scriptFileName, bool forDebugger, bool profile,
                                      const QString &debuggerPort)
{
    // The php.ini is written first because WriteApacheConfig needs its folder. Only debug runs
    // pass that folder on; a plain run passes an empty one.
    QString iniFile;
    if (forDebugger && WriteDebugPHPIni)
        iniFile = WriteDebugPHPIni(profile, debuggerPort);
    else if (WritePHPIni)
        iniFile = WritePHPIni();
    const QString iniDir = forDebugger && !iniFile.isEmpty() ? ExtractFilePath(iniFile) : QString();
    const QString serverRoot = FHub->WriteApacheConfig(scriptFileName, iniDir);
    // Set before the server is started below. The lambda keeps the script and the php.ini folder,
    // so the configuration it rewrites is for the same run, and it stores the new port first. A
    // port of 0 or less answers false.
    if (AnotherServerPort)
        FServerController->ChooseAnotherPort = [this, scriptFileName, iniDir] {
            const int port = AnotherServerPort ? AnotherServerPort() : 0;
            if (port <= 0)
                return false;
            SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(port));
            FHub->WriteApacheConfig(scriptFileName, iniDir);
            return true;
        };
    else
        FServerController->ChooseAnotherPort = nullptr;
    // PHP reads its php.ini when the server starts: another php.ini (or
    // other modes in it) needs a new server.
    const QString iniKey = iniDir + (forDebugger && profile ? QStringLiteral("|profile") : QString())
                           + (forDebugger ? QStringLiteral("|port ") + debuggerPort : QString());
    const QString folder = ExtractFilePath(FromStoredPath(scriptFileName));
    // A profiling debug run on port 9003 has a key ending in "|profile|port 9003", a plain run an
    // empty key. Switching between them, or to another debugger port, therefore restarts the
    // server even for the same folder.
    const bool iniChanged = iniKey != FLastServerIni;
    FLastServerIni = iniKey;
    if (folder != FPersonality->FLastServerFolder || iniChanged)
        RestartLocalServer(serverRoot);
    else
        StartLocalServer(serverRoot);
    // Reached only once the server is up, since both calls above raise on failure. After a failed
    // restart the folder thus stays cleared, and the next run restarts instead of merely starting.
    FPersonality->FLastServerFolder = folder;
}

void TLocalServer::StartLocalServer(const QString &serverRoot)
{
    FServerController->ApacheBinary = TApacheController::FindApacheProgram();
    FServerController->ApacheConfiguration = serverRoot;
    if (FServerController->ApacheBinary.isEmpty())
        throw ESilentException(QStringLiteral("The web server program apache2 is not installed."));
    if (!FServerController->start())
        throw ESilentException(QStringLiteral("Cannot start the apache server: ") + serverRoot + QLatin1Char('\n')
                               + FServerController->LastError());
}

void TLocalServer::RestartLocalServer(const QString &serverRoot)
{
    FServerController->ApacheBinary = TApacheController::FindApacheProgram();
    FServerController->ApacheConfiguration = serverRoot;
    if (FServerController->ApacheBinary.isEmpty())
        throw ESilentException(QStringLiteral("The web server program apache2 is not installed."));
    if (!FServerController->restart()) {
        // The next run tries the folder afresh.
        FPersonality->FLastServerFolder.clear();
        throw ESilentException(QStringLiteral("Cannot restart the apache server: ") + serverRoot + QLatin1Char('\n')
                               + FServerController->LastError());
    }
}

void TLocalServer::StopLocalServer()
{
    FServerController->stop();
}

void TLocalServer::EndServerLeftBehind()
{
    // A server this object runs is left alone, and its ApacheConfiguration must not be replaced by
    // the line below.
    if (FServerController->IsRunning())
        return;
    FServerController->ApacheConfiguration = ApacheServerFolder(GetUserDataDir());
    FServerController->EndLeftoverServer();
}

void TLocalServer::RunWithoutDebugging(int browser)
{
    if (!FHub->CheckRunFile())
        return;
    // The server reads the script from disk, so edits have to be saved before the page is
    // requested.
    FHub->SaveAll();
    const QString script = FHub->GetRunFileName();
    if (script.isEmpty())
        return;
    PrepareLocalServer(script);
    const QString url = GetRunURL(script, FHub->GetRunParameters());
    if (GetBooleanOption(QStringLiteral("Environment Options"), QStringLiteral("MinimizeOnRun")))
        if (FHub->MainForm() && FHub->MainForm()->Window())
            FHub->MainForm()->Window()->showMinimized();
    // The internal browser takes precedence: with it on, the browser number is not looked at.
    if (FPersonality->FRunInInternalBrowser) {
        FHub->ShowInWelcomeBrowser(url);
        return;
    }
    // Menu numbers start at 1, the hub's at 0: browser 2 asks for GetBrowserPath(1). An empty path
    // makes OpenBrowser use the desktop's default.
    const QString path = browser > 0 ? FHub->GetBrowserPath(browser - 1) : FHub->GetSelectedBrowserPath();
    if (OpenBrowser)
        OpenBrowser(path, url);
}
