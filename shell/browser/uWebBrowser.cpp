#include "shell/browser/uWebBrowser.h"

#include "platform/ChildProcesses.h"

#include "shell/browser/uWebEngineView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QVBoxLayout>
#include <thread>
#include <unistd.h>
#include <utility>

// Qt GUI exports these (its private headers declare them): the context that
// every OpenGL context of the process shares with. The web engine hands its
// pages to Qt Quick through it.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

Q_LOGGING_CATEGORY(lcWebEngine, "tessaly.webengine", QtWarningMsg)

void freeShareContext()
{
    QOpenGLContext *context = qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// What linking the web engine would have done before the application object
// existed: a global share context, set now, before the engine loads. The
// engine draws its pages in software (see uWebEngineView), so the context is
// never made: the engine asks for one, but an OpenGL context made here would
// load the OpenGL driver for nothing (half a second without a graphics card).
// The IDE draws every window without OpenGL.
void prepareOpenGLSharing()
{
    if (qt_gl_global_share_context())
        return;
    // The engine tries an OpenGL context of its own while it starts, which
    // loads the OpenGL driver (on a machine without a graphics card the
    // software one with its compiler, tens of megabytes) for pages drawn in
    // software all the same. The windowing system is told now, before any
    // OpenGL is asked for, that this process has none (unless the user
    // chose an OpenGL integration); the variable is taken back at once, so
    // programs the IDE starts do not inherit it.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        QOpenGLContext::supportsThreadedOpenGL();
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(context);
    // Qt warns that the attribute belongs before the application object;
    // here it comes late on purpose (the engine itself sets it the same
    // way when it is loaded late), so that warning is not passed on.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &where, const QString &text) {
        if (!text.contains(QLatin1String("must be set before QCoreApplication is created")))
            previous(type, where, text);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    qAddPostRoutine(freeShareContext);
}

struct TSchemeRegistry
{
    QList<TLocalScheme> Schemes;
    // Set once the module has taken them.
    bool Closed = false;
};

TSchemeRegistry &schemeRegistry()
{
    static TSchemeRegistry registry;
    return registry;
}

QString moduleFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(WebEngineModuleFile));
}

// The engine's libraries loaded ahead of the first browser on a worker
// thread: the dynamic linker's work for them (a quarter of a second) is then
// not done on the window's thread. Who asked is told on the window's thread.
struct TPreload
{
    std::thread Worker;
    // Set on the window's thread once the worker has been joined.
    bool Finished = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> Waiting;
};

TPreload &preload()
{
    static TPreload p;
    return p;
}

void joinPreload()
{
    if (preload().Worker.joinable())
        preload().Worker.join();
}

void finishPreload()
{
    joinPreload();
    TPreload &p = preload();
    p.Finished = true;
    const auto waiting = std::exchange(p.Waiting, {});
    for (const auto &[context, done] : waiting)
        if (context)
            done();
}

// The web engine module's entry points, loaded once (null when it cannot be
// loaded).
struct TEngineModule
{
    TCreateWebEngineView Create = nullptr;
    TStartWebEngine Start = nullptr;
};

const TEngineModule &engine()
{
    static const TEngineModule entries = []() -> TEngineModule {
        schemeRegistry().Closed = true;
        prepareOpenGLSharing();
        // A preload still running finishes first: the library is then only
        // looked up here.
        joinPreload();
        QLibrary module(moduleFile());
        if (!module.load()) {
            qCWarning(lcWebEngine).noquote() << "web engine module not loaded:" << module.errorString();
            return {};
        }
        TEngineModule result;
        result.Create = reinterpret_cast<TCreateWebEngineView>(module.resolve(CreateWebEngineViewSymbol));
        result.Start = reinterpret_cast<TStartWebEngine>(module.resolve(StartWebEngineSymbol));
        auto schemes = reinterpret_cast<TRegisterLocalSchemes>(module.resolve(RegisterLocalSchemesSymbol));
        if (schemes)
            schemes(schemeRegistry().Schemes);
        if (!result.Create || !result.Start || !schemes) {
            qCWarning(lcWebEngine).noquote() << "web engine module without entry point:" << module.errorString();
            return {};
        }
        return result;
    }();
    return entries;
}

}  // namespace

void ShutDownWebEngine()
{
    if (!schemeRegistry().Closed)
        return;  // the engine was never loaded
    EndProcesses(DescendantProcesses(QCoreApplication::applicationPid(), QStringLiteral("QtWebEngineProcess")), 2000);
}

void PreloadWebEngine(QObject *context, std::function<void()> done)
{
    TPreload &p = preload();
    if (p.Finished || schemeRegistry().Closed) {
        // Loaded already (or being loaded by a browser on this thread).
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    p.Waiting.append({QPointer<QObject>(context), std::move(done)});
    if (p.Worker.joinable())
        return;
    // What the engine's libraries look for while they load.
    prepareOpenGLSharing();
    // The program may end while the worker still loads.
    qAddPostRoutine(joinPreload);
    p.Worker = std::thread([file = moduleFile()] {
        // A failure is reported when the module is loaded for good.
        QLibrary(file).load();
        QMetaObject::invokeMethod(qApp, &finishPreload, Qt::QueuedConnection);
    });
}

bool StartWebEngine()
{
    const TEngineModule &module = engine();
    if (!module.Start)
        return false;
    module.Start();
    return true;
}

void PrepareWebEngine()
{
    // The engine's own sandbox cannot run as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool RegisterLocalScheme(const QString &name, TLocalSchemeServer serve)
{
    TSchemeRegistry &registry = schemeRegistry();
    if (registry.Closed || name.isEmpty() || IsLocalScheme(name)) {
        qCWarning(lcWebEngine).noquote() << "local scheme not registered:" << name;
        return false;
    }
    registry.Schemes.append({name.toLower(), std::move(serve)});
    return true;
}

bool IsLocalScheme(const QString &scheme)
{
    for (const TLocalScheme &s : schemeRegistry().Schemes)
        if (s.Name.compare(scheme, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TWebBrowser::TWebBrowser(QWidget *parent, const TWebEngineViewSettings &settings, TNavigationFilter acceptNavigation)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const TCreateWebEngineView create = engine().Create;
    if (!create)
        return;
    TWebEngineViewEvents events;
    events.LoadStarted = [this] {
        FReadyState = READYSTATE_LOADING;
        // A load starts a process for the page when its last one ended.
        FProcessEnded = false;
        emit LoadStarted();
    };
    // Complete is reported once, when the load has finished.
    events.LoadProgress = [this](int percent) {
        if (percent < 100)
            emit ProgressChange(percent * 100, 10000);
    };
    events.LoadFinished = [this](bool) {
        FReadyState = READYSTATE_COMPLETE;
        emit ProgressChange(10000, 10000);
        emit ProgressChange(0, 0);
    };
    events.TitleChanged = [this](const QString &title) { emit TitleChange(title); };
    events.UrlChanged = [this](const QUrl &url) { emit NavigateComplete(url.toString()); };
    events.HistoryChanged = [this] { emit CommandStateChange(); };
    events.ScriptError = [this](const QString &message, int line, const QString &source) {
        emit ScriptError(message, line, source);
    };
    events.RenderProcessEnded = [this] {
        FProcessEnded = true;
        emit RenderProcessEnded();
    };
    events.StatusTextChanged = [this](const QString &text) { emit StatusTextChange(text); };
    events.ContextMenuRequested = [this](const QPoint &globalPos) { emit ContextMenuRequested(globalPos); };
    events.AcceptNavigation = std::move(acceptNavigation);
    FView = create(this, events, settings);
    layout->addWidget(FView->Widget());
    setFocusProxy(FView->Widget());
}

void TWebBrowser::Navigate(const QString &url)
{
    // A local scheme's address stays as typed ("qvx:/default.htm").
    const QUrl typed(url);
    Navigate(typed.isValid() && IsLocalScheme(typed.scheme()) ? typed : QUrl::fromUserInput(url));
}

void TWebBrowser::Navigate(const QUrl &url)
{
    FReadyState = READYSTATE_LOADING;
    // The load starts a process for the page (before the engine reports
    // that it started).
    FProcessEnded = false;
    if (FView)
        FView->Load(url);
}

void TWebBrowser::Refresh()
{
    if (FView)
        FView->Reload();
}

QList<TWebHistoryEntry> TWebBrowser::BackEntries() const
{
    return FView ? FView->BackEntries() : QList<TWebHistoryEntry>();
}

QList<TWebHistoryEntry> TWebBrowser::ForwardEntries() const
{
    return FView ? FView->ForwardEntries() : QList<TWebHistoryEntry>();
}

void TWebBrowser::TravelBy(int offset)
{
    if (FView)
        FView->TravelBy(offset);
}

void TWebBrowser::ToHtml(const std::function<void(const QString &)> &result)
{
    if (FView)
        FView->ToHtml(result);
    else if (result)
        result(QString());
}

QWidget *TWebBrowser::PageWidget() const
{
    return FView ? FView->PageWidget() : nullptr;
}

qint64 TWebBrowser::RenderProcessId() const
{
    return FView ? FView->RenderProcessId() : 0;
}

QString TWebBrowser::LocationURL() const
{
    return FView ? FView->Url().toString() : QString();
}

QString TWebBrowser::Title() const
{
    return FView ? FView->Title() : QString();
}

void TWebBrowser::stop()
{
    if (FView)
        FView->Stop();
}

bool TWebBrowser::TriggerEditAction(TWebEditAction action)
{
    if (!FView)
        return false;
    FView->TriggerEditAction(action);
    return true;
}

void TWebBrowser::RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result)
{
    if (FView)
        FView->RunJavaScript(script, result);
    else if (result)
        result(QVariant());
}
