#pragma once
// The welcome page's browser form: a navigation bar (Back and Forward with
// their history menus, Stop, Refresh, Welcome, the address box and Go)
// over a TAPPWebBrowser, the in-memory site of the "app" scheme, and the
// "qvx" scheme that serves the welcome page folder.
//
// "qvx:/default.htm" is a file of "<install root>/WelcomePage/"; under any
// interface language but English the file of the language's subfolder
// ("WelcomePage/German/default.htm") is preferred when it exists. Requests
// never leave that folder (SafePathBelow); encoded separators are refused.
// The pages' scripts reach the IDE through the channel object "external"
// (uWelcomePageInterface), which only pages of the local schemes get.
//
// The browser, and with it the web engine, is made once the form is shown
// and drawn, so a start that never shows the welcome page does not load it
// and the window is on the screen before the engine loads.

#include "shell/browser/eappBrowser.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class TIDEIntf;
class TModule;

class TfrmWelcomePageTools : public QWidget
{
    Q_OBJECT
public:
    TfrmWelcomePageTools(TIDEIntf *hub, QWidget *owner = nullptr);
    ~TfrmWelcomePageTools() override;

    // The panel that the module moves into its view.
    QWidget *pnContent = nullptr;
    QWidget *Panel1 = nullptr;
    QToolBar *BrowserToolbar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QComboBox *cbAddress = nullptr;
    QMenu *pmBack = nullptr;
    QMenu *pmForward = nullptr;
    TVirtualSite *qvxVirtualSite = nullptr;
    QAction *BrowserBackCommand = nullptr;
    QAction *BrowserNextCommand = nullptr;
    QAction *BrowserCancelCommand = nullptr;
    QAction *BrowserReloadCommand = nullptr;
    QAction *BrowserHomeCommand = nullptr;
    QAction *BrowserGoCommand = nullptr;
    TModule *FWelcomeModule = nullptr;

    // The browser, made on first use.
    TAPPWebBrowser *browser();
    bool HasBrowser() const { return FBrowser != nullptr; }
    // Shown and waiting to make its browser, or its first page loading.
    bool FirstPageLoading() const;
    void FreeBrowser();
    void Navigate(const QString &url);
    QString AddressText() const;
    QString BrowserURL() const;

    // The welcome page's start address.
    static const char HomeURL[];

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BrowserGo();
    void UpdateTravelMenus();
    void browserTitleChange(const QString &text);
    // The browser's status text in the first panel of the main status bar
    // (when it has one).
    void browserStatusTextChange(const QString &text);
    void browserNavigateComplete(const QString &url);
    void MakeBrowserWhenReady();

    TIDEIntf *FHub;
    QPointer<TAPPWebBrowser> FBrowser;
    QString FPendingURL;
    bool FCanGoBack = false;
    bool FCanGoForward = false;
    // Shown, the browser waits for the page's first paint (FPainted) and
    // for the engine's libraries (FEngineLoaded, loaded on a worker thread
    // once the page has been drawn); the engine then starts (FEngineStarted),
    // and the view is made in a later turn of the event loop.
    bool FAwaitingPaint = false;
    bool FPainted = false;
    bool FEngineLoading = false;
    bool FEngineLoaded = false;
    bool FEngineStarted = false;
    bool FFirstPageComplete = false;
    // The first load began (reported once among the start-up phases).
    bool FFirstLoadStarted = false;
};

// The welcome page folder ("<install root>/WelcomePage") and the language
// whose subfolder is preferred (the active interface language); another
// folder and language may be set (empty: back to those).
QString WelcomePageFolder();
void SetWelcomePageFolder(const QString &folder, const QString &language = QString());
// The file a request path names: for a language other than English the
// language subfolder's file when it exists, else the folder's own; "" when
// neither exists or the path would leave the folder.
QString WelcomePageFile(const QString &folder, const QString &language, const QString &path);
// The answer of the "qvx" scheme to one request.
TLocalSchemeReply ServeWelcomePage(const QUrl &url);
// The active interface language's name ("English" without localization).
QString WelcomePageLanguage();
// Registers the "qvx" scheme; the program calls it before the application
// object exists.
void RegisterWelcomePageScheme();
