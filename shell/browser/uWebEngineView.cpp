// The web engine module: TWebEngineView over Qt WebEngine. Built as the
// loadable module "libtessaly_webengine.so"; the browser loads it on first
// use (see uWebBrowser).

#include "shell/browser/uWebEngineView.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

QList<TLocalScheme> &localSchemes()
{
    static QList<TLocalScheme> schemes;
    return schemes;
}

bool isLocalScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    for (const TLocalScheme &s : localSchemes())
        if (scheme.compare(s.Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Answers the requests of one local scheme from its server; only reads.
class TLocalSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    TLocalSchemeHandler(TLocalSchemeServer serve, QObject *owner)
        : QWebEngineUrlSchemeHandler(owner), FServe(std::move(serve))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        TLocalSchemeReply reply;
        try {
            reply = FServe ? FServe(job->requestUrl()) : TLocalSchemeReply();
        } catch (...) {
            reply.Found = false;
        }
        if (!reply.Found) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *body = new QBuffer(job);
        body->setData(reply.Data);
        body->open(QIODevice::ReadOnly);
        job->reply(reply.MimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : reply.MimeType, body);
    }

private:
    TLocalSchemeServer FServe;
};

// The handlers go on the profile when the first view is made (the profile
// exists only with the application object).
void installSchemeHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    for (const TLocalScheme &s : localSchemes())
        profile->installUrlSchemeHandler(s.Name.toLatin1(), new TLocalSchemeHandler(s.Serve, profile));
}

QString webChannelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A page of a view. A view with bridge objects has two: the bridge page,
// which holds the web channel for good and shows only pages of the local
// schemes, and a plain page for every other address. A main-frame
// navigation that belongs to the other page is refused and handed to the
// view, which switches pages (the channel is never taken from a page or
// given to one while it navigates).
class TEnginePage final : public QWebEnginePage
{
public:
    using TRedirect = std::function<void(const QUrl &url)>;

    TEnginePage(const TWebEngineViewEvents &events, const TWebEngineViewSettings &settings, bool bridge,
                TRedirect redirect, QObject *owner)
        : QWebEnginePage(owner), FEvents(events), FBridge(bridge), FRedirect(std::move(redirect))
    {
        QWebEngineSettings *s = this->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.Scripts);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, settings.ScrollBars);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                        settings.LocalContentCanAccessRemoteUrls);
        connect(this, &QWebEnginePage::linkHovered, this, [this](const QString &url) {
            if (FEvents.StatusTextChanged)
                FEvents.StatusTextChanged(url);
        });
        if (!bridge)
            return;
        auto *channel = new QWebChannel(this);
        for (auto it = settings.Bridge.cbegin(); it != settings.Bridge.cend(); ++it)
            channel->registerObject(it.key(), it.value());
        setWebChannel(channel);
        // The channel's script class, for the pages of the bridge page.
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(webChannelScript());
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        scripts().insert(script);
    }

    // Whether url is shown by a page of this kind (with or without bridge).
    static bool BelongsToBridge(const QUrl &url) { return isLocalScheme(url); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (FEvents.AcceptNavigation && !FEvents.AcceptNavigation(url, isMainFrame))
            return false;
        if (!FRedirect)
            return true;
        const bool local = BelongsToBridge(url);
        if (isMainFrame) {
            if (local == FBridge)
                return true;
            // The other page shows it (after this navigation has been
            // refused).
            QMetaObject::invokeMethod(
                this, [redirect = FRedirect, url] { redirect(url); }, Qt::QueuedConnection);
            return false;
        }
        // The bridge page loads no frame of another address.
        if (FBridge && !local) {
            const QString s = url.toString();
            return s == QLatin1String("about:blank") || s == QLatin1String("about:srcdoc");
        }
        return true;
    }

    // The page's script errors go to the view's owner; other console
    // messages are left to the engine's own log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override
    {
        if (level == ErrorMessageLevel && FEvents.ScriptError)
            FEvents.ScriptError(message, lineNumber, sourceID);
        else
            QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
    }

private:
    TWebEngineViewEvents FEvents;
    bool FBridge;
    TRedirect FRedirect;
};

QList<TWebHistoryEntry> entries(const QList<QWebEngineHistoryItem> &items, bool reverse)
{
    QList<TWebHistoryEntry> result;
    for (const QWebEngineHistoryItem &item : items)
        result.append({item.title(), item.url()});
    if (reverse)
        std::reverse(result.begin(), result.end());
    return result;
}

class TEngineView final : public QWebEngineView, public TWebEngineView
{
public:
    TEngineView(QWidget *parent, const TWebEngineViewEvents &events, const TWebEngineViewSettings &settings)
        : QWebEngineView(parent), FEvents(events), FSettings(settings)
    {
        if (settings.Bridge.isEmpty()) {
            setPage(new TEnginePage(events, settings, false, nullptr, this));
        } else {
            FBridgePage = new TEnginePage(events, settings, true, [this](const QUrl &url) { Load(url); }, this);
            setPage(FBridgePage);
        }
        watchProcess(page());
        if (settings.OwnContextMenu) {
            setContextMenuPolicy(Qt::CustomContextMenu);
            connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
                if (FEvents.ContextMenuRequested)
                    FEvents.ContextMenuRequested(mapToGlobal(position));
            });
        } else if (!settings.ContextMenu) {
            setContextMenuPolicy(Qt::NoContextMenu);
        }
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
            if (FEvents.HistoryChanged)
                FEvents.HistoryChanged();
        });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString &title) {
            if (FEvents.TitleChanged)
                FEvents.TitleChanged(title);
        });
        connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
            if (FEvents.UrlChanged)
                FEvents.UrlChanged(url);
            if (FEvents.HistoryChanged)
                FEvents.HistoryChanged();
        });
    }

    QWidget *Widget() override { return this; }
    QWidget *PageWidget() override { return focusProxy(); }
    void Load(const QUrl &url) override
    {
        if (FBridgePage) {
            // A view with a bridge shows local pages in its bridge page and
            // every other address in its plain page.
            QWebEnginePage *target = TEnginePage::BelongsToBridge(url) ? FBridgePage : plainPage();
            if (page() != target)
                setPage(target);
        }
        setUrl(url);
    }
    void Stop() override { stop(); }
    void Reload() override { reload(); }
    QUrl Url() const override { return url(); }
    QString Title() const override { return title(); }
    bool IsLoading() const override { return page()->isLoading(); }
    qint64 RenderProcessId() const override { return page()->renderProcessPid(); }
    void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result) override
    {
        page()->runJavaScript(script, [result](const QVariant &value) {
            if (result)
                result(value);
        });
    }
    void TriggerEditAction(TWebEditAction action) override
    {
        switch (action) {
        case TWebEditAction::Cut:
            page()->triggerAction(QWebEnginePage::Cut);
            break;
        case TWebEditAction::Copy:
            page()->triggerAction(QWebEnginePage::Copy);
            break;
        case TWebEditAction::Paste:
            page()->triggerAction(QWebEnginePage::Paste);
            break;
        }
    }
    void ToHtml(const std::function<void(const QString &)> &result) override
    {
        page()->toHtml([result](const QString &html) {
            if (result)
                result(html);
        });
    }
    QList<TWebHistoryEntry> BackEntries() const override
    {
        return entries(history()->backItems(history()->count()), true);
    }
    QList<TWebHistoryEntry> ForwardEntries() const override
    {
        return entries(history()->forwardItems(history()->count()), false);
    }
    void TravelBy(int offset) override
    {
        QWebEngineHistory *h = history();
        const int index = h->currentItemIndex() + offset;
        if (offset != 0 && index >= 0 && index < h->count())
            h->goToItem(h->itemAt(index));
    }

private:
    QWebEnginePage *plainPage()
    {
        if (!FPlainPage) {
            FPlainPage = new TEnginePage(FEvents, FSettings, false, [this](const QUrl &url) { Load(url); }, this);
            watchProcess(FPlainPage);
        }
        return FPlainPage;
    }

    // The end of the process of the page shown is reported; that of a page
    // put aside is not (the next load in it starts another process).
    void watchProcess(QWebEnginePage *watched)
    {
        connect(watched, &QWebEnginePage::renderProcessTerminated, this,
                [this, watched](QWebEnginePage::RenderProcessTerminationStatus, int) {
                    if (page() == watched && FEvents.RenderProcessEnded)
                        FEvents.RenderProcessEnded();
                });
    }

    TWebEngineViewEvents FEvents;
    TWebEngineViewSettings FSettings;
    QWebEnginePage *FBridgePage = nullptr;
    QWebEnginePage *FPlainPage = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT void TessalyRegisterLocalSchemes(const QList<TLocalScheme> &schemes)
{
    for (const TLocalScheme &s : schemes) {
        QWebEngineUrlScheme scheme(s.Name.toLatin1());
        // "qvx:/default.htm": a path, no host. Network pages may neither
        // load nor open these addresses; their own pages load each other.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                        | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
        localSchemes().append(s);
    }
}

extern "C" Q_DECL_EXPORT void TessalyStartWebEngine()
{
    // The engine's pages are drawn in software. Drawn with OpenGL they would
    // make the window holding a view an OpenGL window, which a window shown
    // before (the main window under the welcome page) becomes only by being
    // made again: it would vanish from the screen and come back. The IDE's
    // pages (welcome page, help, design-time pictures) need no graphics
    // card.
    static const bool prepared = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(prepared);
    // The default profile starts the engine: its browser context, and its
    // zygote processes, whose start the engine waits for on this thread.
    installSchemeHandlers();
}

extern "C" Q_DECL_EXPORT TWebEngineView *TessalyCreateWebEngineView(QWidget *parent,
                                                                    const TWebEngineViewEvents &events,
                                                                    const TWebEngineViewSettings &settings)
{
    TessalyStartWebEngine();
    return new TEngineView(parent, events, settings);
}
