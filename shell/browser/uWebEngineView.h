#pragma once
// The web engine's view, as the browser (TWebBrowser) reaches it.
//
// The view is built into a module of its own, "libtessaly_webengine.so"
// beside the program, which the first browser loads: the web engine's
// libraries are large and set up OpenGL as they load, and the IDE's start
// (whose first window shows no web page) does not wait for that. The
// program itself therefore never links the web engine; everything it asks
// of a page goes through this interface.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QObject;
class QPoint;
class QWidget;

// What the view reports to its browser, and what it asks of it.
struct TWebEngineViewEvents
{
    std::function<void()> LoadStarted;
    std::function<void(int percent)> LoadProgress;
    std::function<void(bool ok)> LoadFinished;
    std::function<void(const QString &title)> TitleChanged;
    // The page's address changed (the page navigated).
    std::function<void(const QUrl &url)> UrlChanged;
    // Going back or forward became possible or impossible.
    std::function<void()> HistoryChanged;
    // Whether the view may follow a navigation to url (a link, a form, a
    // script or a load); unset, every navigation is followed.
    std::function<bool(const QUrl &url, bool mainFrame)> AcceptNavigation;
    // A script of the page failed: the message the engine reports, the
    // line and the address of the script (the page's own for an inline
    // one). No dialog is shown.
    std::function<void(const QString &message, int line, const QString &source)> ScriptError;
    // The process that runs the shown page ended before its time (it
    // crashed or was killed): the page answers nothing more until a new
    // load starts another one.
    std::function<void()> RenderProcessEnded;
    // The text the page has for the status line: the address of the link
    // under the mouse, empty once the mouse left it.
    std::function<void(const QString &text)> StatusTextChanged;
    // The user asked for the page's context menu (a right click, the menu
    // key) at globalPos; reported only for a view whose owner shows its own
    // menu (TWebEngineViewSettings::OwnContextMenu).
    std::function<void(const QPoint &globalPos)> ContextMenuRequested;
};

// How a view's pages behave, fixed when the view is made.
struct TWebEngineViewSettings
{
    bool Scripts = true;
    bool ScrollBars = true;
    bool ContextMenu = true;
    // The owner shows a context menu of its own: the engine shows none and
    // reports each request (TWebEngineViewEvents::ContextMenuRequested).
    bool OwnContextMenu = false;
    // Local pages (file:) may load from the network.
    bool LocalContentCanAccessRemoteUrls = true;
    // Objects the page's scripts reach through the web channel
    // (qt.webChannelTransport), by name. They are offered only to pages of
    // the local schemes (RegisterLocalScheme); a page of any other address
    // gets no channel, and while a local page is shown no frame of another
    // address is loaded into it.
    QHash<QString, QObject *> Bridge;
};

// The answer of a local scheme's server to one request.
struct TLocalSchemeReply
{
    bool Found = false;
    QByteArray MimeType;
    QByteArray Data;
};
using TLocalSchemeServer = std::function<TLocalSchemeReply(const QUrl &url)>;

// One entry of a view's history.
enum class TWebEditAction { Cut, Copy, Paste };

struct TWebHistoryEntry
{
    QString Title;
    QUrl Url;
};

class TWebEngineView
{
public:
    virtual ~TWebEngineView() = default;
    // The view's widget; the view goes with it.
    virtual QWidget *Widget() = 0;
    // The widget that takes the page's keys (null before a page is shown).
    virtual QWidget *PageWidget() = 0;
    virtual void Load(const QUrl &url) = 0;
    // Stops a page that is still loading.
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    virtual bool IsLoading() const = 0;
    // The id of the process that runs the shown page; 0 while it has none
    // (before the first load, or once it ended).
    virtual qint64 RenderProcessId() const = 0;
    // Runs a script in the page; result receives its value.
    virtual void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result) = 0;
    // The page's HTML as it stands.
    virtual void ToHtml(const std::function<void(const QString &)> &result) = 0;
    // The browser's own clipboard command on the page's selection, as the
    // user gives it (a script of the page may not reach the clipboard).
    virtual void TriggerEditAction(TWebEditAction action) = 0;
    // History: the entries before and after the current one, nearest first;
    // TravelBy goes offset entries back (negative) or forward.
    virtual QList<TWebHistoryEntry> BackEntries() const = 0;
    virtual QList<TWebHistoryEntry> ForwardEntries() const = 0;
    virtual void TravelBy(int offset) = 0;
};

// The local schemes and their servers, handed to the module when it loads
// (before any page exists, as the engine requires).
struct TLocalScheme
{
    QString Name;
    TLocalSchemeServer Serve;
};

// The module's entry points, found by their names.
// A view made as a child of parent, reporting to events.
using TCreateWebEngineView = TWebEngineView *(*)(QWidget *parent, const TWebEngineViewEvents &events,
                                                 const TWebEngineViewSettings &settings);
inline constexpr char CreateWebEngineViewSymbol[] = "TessalyCreateWebEngineView";
// Registers the local schemes; called once, right after loading.
using TRegisterLocalSchemes = void (*)(const QList<TLocalScheme> &schemes);
inline constexpr char RegisterLocalSchemesSymbol[] = "TessalyRegisterLocalSchemes";
// Starts the engine (its browser context, its helper processes and the
// local schemes' handlers) without making a view; the first view does it
// when nobody did. Called after the schemes are registered.
using TStartWebEngine = void (*)();
inline constexpr char StartWebEngineSymbol[] = "TessalyStartWebEngine";
inline constexpr char WebEngineModuleFile[] = "libtessaly_webengine.so";
