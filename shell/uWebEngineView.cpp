// The web engine module: TWebEngineView over Qt WebEngine. Built as the
// loadable module "libtessaly_webengine.so"; the browser loads it on first
// use (see uWebBrowser).

#include "shell/uWebEngineView.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class TEngineView final : public QWebEngineView, public TWebEngineView
{
public:
    TEngineView(QWidget *parent, const TWebEngineViewEvents &events) : QWebEngineView(parent), FEvents(events)
    {
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            if (FEvents.LoadStarted)
                FEvents.LoadStarted();
        });
        connect(this, &QWebEngineView::loadProgress, this, [this](int percent) {
            if (FEvents.LoadProgress)
                FEvents.LoadProgress(percent);
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (FEvents.LoadFinished)
                FEvents.LoadFinished(ok);
        });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString &title) {
            if (FEvents.TitleChanged)
                FEvents.TitleChanged(title);
        });
    }

    QWidget *Widget() override { return this; }
    void Load(const QUrl &url) override { setUrl(url); }
    void Stop() override { stop(); }
    QUrl Url() const override { return url(); }
    QString Title() const override { return title(); }
    void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result) override
    {
        page()->runJavaScript(script, [result](const QVariant &value) {
            if (result)
                result(value);
        });
    }

private:
    TWebEngineViewEvents FEvents;
};

}  // namespace

extern "C" Q_DECL_EXPORT TWebEngineView *TessalyCreateWebEngineView(QWidget *parent,
                                                                    const TWebEngineViewEvents &events)
{
    // Qt Quick draws the engine's pages with OpenGL, as the engine expects;
    // loaded after the application object, the engine does not choose it.
    static const bool prepared = [] {
        const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::Software)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        return true;
    }();
    Q_UNUSED(prepared);
    return new TEngineView(parent, events);
}
