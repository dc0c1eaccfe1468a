#pragma once
// The web engine's view, as the browser (TWebBrowser) reaches it.
//
// The view is built into a module of its own, "libtessaly_webengine.so"
// beside the program, which the first browser loads: the web engine's
// libraries are large and set up OpenGL as they load, and the IDE's start
// (whose first window shows no web page) does not wait for that. The
// program itself therefore never links the web engine; everything it asks
// of a page goes through this interface.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

// What the view reports to its browser.
struct TWebEngineViewEvents
{
    std::function<void()> LoadStarted;
    std::function<void(int percent)> LoadProgress;
    std::function<void(bool ok)> LoadFinished;
    std::function<void(const QString &title)> TitleChanged;
};

class TWebEngineView
{
public:
    virtual ~TWebEngineView() = default;
    // The view's widget; the view goes with it.
    virtual QWidget *Widget() = 0;
    virtual void Load(const QUrl &url) = 0;
    // Stops a page that is still loading.
    virtual void Stop() = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    // Runs a script in the page; result receives its value.
    virtual void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result) = 0;
};

// The module's entry point, found by its name: a view made as a child of
// parent, reporting to events.
using TCreateWebEngineView = TWebEngineView *(*)(QWidget *parent, const TWebEngineViewEvents &events);
inline constexpr char CreateWebEngineViewSymbol[] = "TessalyCreateWebEngineView";
inline constexpr char WebEngineModuleFile[] = "libtessaly_webengine.so";
