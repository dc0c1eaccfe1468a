/*
 * Wraps the Qt web view with a ready state and progress counted to 10000, and prepares the process
 * for the engine.
 */
#include "shell/uWebBrowser.h"

#include <QCoreApplication>
#include <unistd.h>

TWebBrowser::TWebBrowser(QWidget *parent) : QWebEngineView(parent)
{
    connect(this, &QWebEngineView::loadStarted, this, [this] { FReadyState = READYSTATE_LOADING; });
    // Complete is reported once, when the load has finished.
    connect(this, &QWebEngineView::loadProgress, this, [this](int percent) {
        // Scales percent to the 10000 range: 45 is sent as 4500.
        if (percent < 100)
            emit ProgressChange(percent * 100, 10000);
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
        // Set after failed loads too, since the success flag is ignored.
        FReadyState = READYSTATE_COMPLETE;
        emit ProgressChange(10000, 10000);
        emit ProgressChange(0, 0);
    });
    connect(this, &QWebEngineView::titleChanged, this, &TWebBrowser::TitleChange);
}

void TWebBrowser::Navigate(const QString &url)
{
    // Set at once, so callers do not read the previous page's state.
    FReadyState = READYSTATE_LOADING;
    setUrl(QUrl::fromUserInput(url));
}

void PrepareWebEngine()
{
    // The engine's own sandbox cannot run as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt needs this set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
