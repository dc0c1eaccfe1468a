#pragma once
// The IDE's embedded web browser with the few things the IDE asks of it:
// navigating, a ready state, progress reports, the page title, history,
// running a script in the page and reading its HTML.
//
// The browser is a plain widget that hosts the web engine's view. The view
// comes from the web engine module (uWebEngineView), which the first
// browser loads; until then the IDE has not paid for the engine. When the
// module cannot be loaded the browser stays empty and never completes a
// page.

#include "shell/browser/uWebEngineView.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

// Ends the web engine's helper processes (zygote, renderers, GPU process)
// when the IDE ends; left alone they run on for half a minute after the
// program. Called by the main block once the windows are gone; nothing
// happens when no browser was ever made.
void ShutDownWebEngine();

class TWebBrowser : public QWidget
{
    Q_OBJECT
public:
    enum TReadyState { READYSTATE_UNINITIALIZED = 0, READYSTATE_LOADING = 1, READYSTATE_COMPLETE = 4 };
    // Whether a navigation to url is followed (see TWebEngineViewEvents).
    using TNavigationFilter = std::function<bool(const QUrl &url, bool mainFrame)>;

    explicit TWebBrowser(QWidget *parent = nullptr, const TWebEngineViewSettings &settings = {},
                         TNavigationFilter acceptNavigation = {});

    // A typed address (as in an address box).
    void Navigate(const QString &url);
    void Navigate(const QUrl &url);
    // Stops a page that is still loading.
    void stop();
    void Refresh();
    void GoBack() { TravelBy(-1); }
    void GoForward() { TravelBy(1); }
    bool CanGoBack() const { return !BackEntries().isEmpty(); }
    bool CanGoForward() const { return !ForwardEntries().isEmpty(); }
    QList<TWebHistoryEntry> BackEntries() const;
    QList<TWebHistoryEntry> ForwardEntries() const;
    void TravelBy(int offset);
    int ReadyState() const { return FReadyState; }
    QString LocationURL() const;
    QString Title() const;
    // Runs script in the page; result receives its value (an invalid
    // QVariant without a web engine).
    void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result);
    // The browser's clipboard command on the page's selection; whether there
    // is a page to take it.
    bool TriggerEditAction(TWebEditAction action);
    // The page's HTML (empty without a web engine).
    void ToHtml(const std::function<void(const QString &)> &result);
    // The widget that takes the page's keys (null when none yet).
    QWidget *PageWidget() const;
    // Whether the web engine module could be loaded.
    bool HasEngine() const { return FView != nullptr; }
    // Whether the process that runs the page still lives: false once it
    // ended before its time (a crash, a kill), until the next load starts
    // another one; false without a web engine. A page whose process lives
    // may be slow to answer, but it answers.
    bool RenderProcessLives() const { return FView && !FProcessEnded; }
    // The id of that process (0 while there is none).
    qint64 RenderProcessId() const;

signals:
    void LoadStarted();
    // Progress of the page being loaded as (progress, maximum): counts up
    // to (10000, 10000) while loading and reports (0, 0) once the page is
    // complete.
    void ProgressChange(int progress, int maximum);
    void TitleChange(const QString &text);
    // The page navigated to url.
    void NavigateComplete(const QString &url);
    // Going back or forward may have become possible or impossible.
    void CommandStateChange();
    // A script of the page failed (see TWebEngineViewEvents::ScriptError).
    void ScriptError(const QString &message, int line, const QString &source);
    // The process of the page ended before its time (see RenderProcessLives).
    void RenderProcessEnded();
    // The page's status text changed (the link under the mouse; empty when
    // none).
    void StatusTextChange(const QString &text);
    // The user asked for the page's context menu at globalPos (only for a
    // browser made with TWebEngineViewSettings::OwnContextMenu).
    void ContextMenuRequested(const QPoint &globalPos);

private:
    TWebEngineView *FView = nullptr;
    int FReadyState = READYSTATE_UNINITIALIZED;
    bool FProcessEnded = false;
};

// Prepares the process for the web engine; call before the application
// object is created.
void PrepareWebEngine();

// Loads the web engine's libraries on a worker thread, so that neither
// StartWebEngine nor the first browser does it on the window's thread;
// done runs on the window's thread once they are loaded (unless context is
// gone by then). Only for a browser about to be made: the libraries cost
// memory.
void PreloadWebEngine(QObject *context, std::function<void()> done);

// Starts the web engine ahead of the first browser (loading its libraries
// unless PreloadWebEngine did). The engine's own start runs on the window's
// thread and holds it (a browser context, and the engine waits there for
// its helper processes to start); whether the engine is there.
bool StartWebEngine();

// Adds a local URL scheme served inside the IDE: its pages are the only
// ones that get a browser's bridge objects, and pages of other addresses
// can neither load nor open them. Register every scheme before the first
// browser is made (the engine takes them when it loads); later ones are
// refused (false).
bool RegisterLocalScheme(const QString &name, TLocalSchemeServer serve);
bool IsLocalScheme(const QString &scheme);
