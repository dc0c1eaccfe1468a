#include "designer/uOffscreenRenderer.h"

#include "shell/browser/uWebBrowser.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// How long a page stays unchanged before it counts as drawn although its
// picture looks like the page before (milliseconds), and how long a slow
// page is given after its load.
constexpr int UnchangedWait = 250;
constexpr int SlowWait = 500;
constexpr int PollInterval = 5;

class TOffscreenRendererFactory : public TPreviewRendererFactory
{
public:
    QWidget *CreatePreviewBrowser(QObject *owner) override { return make(owner); }
    QWidget *CreateChromeRenderer(QObject *owner) override { return make(owner); }

private:
    // A window has no object owner: it goes with its pool's owner, before
    // the application (the web engine wants its pages gone by then).
    static QWidget *make(QObject *owner)
    {
        auto *renderer = new TOffscreenRenderer();
        if (owner)
            QObject::connect(owner, &QObject::destroyed, renderer, [renderer] { delete renderer; });
        return renderer;
    }
};

}  // namespace

TOffscreenRenderer::TOffscreenRenderer(QWidget *parent)
    : QWidget(parent)
{
    // Drawn, but never on screen. The web view's page widget makes the
    // window a native one that the window system shows all the same: it is
    // kept far outside every screen, out of the window manager's hands,
    // never taking the focus or the mouse.
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::WindowTransparentForInput);
    move(OffScreen);
    // Made before it is shown: a window the page widget makes it create
    // later, while it counts as shown, is mapped.
    winId();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FDrawnTimer.setInterval(PollInterval);
    connect(&FDrawnTimer, &QTimer::timeout, this, &TOffscreenRenderer::checkDrawn);
    FLoadTimer.setSingleShot(true);
    FLoadTimer.setInterval(LoadTimeLimit);
    connect(&FLoadTimer, &QTimer::timeout, this, [this] { finish(false); });
}

TOffscreenRenderer::~TOffscreenRenderer() = default;

void TOffscreenRenderer::ensureBrowser()
{
    if (FBrowser)
        return;
    TWebEngineViewSettings settings;
    settings.ScrollBars = false;
    settings.ContextMenu = false;
    // A design-time page shows what lies on this machine only.
    settings.LocalContentCanAccessRemoteUrls = false;
    FBrowser = new TWebBrowser(this, settings);
    layout()->addWidget(FBrowser);
    connect(FBrowser, &TWebBrowser::ProgressChange, this, [this](int progress, int maximum) {
        if (progress == 0 && maximum == 0)
            loadCompleted();
    });
}

bool TOffscreenRenderer::HasEngine() const
{
    return FBrowser && FBrowser->HasEngine();
}

void TOffscreenRenderer::Render(const QString &fileName, const QSize &size, bool slow, TCompletion completion)
{
    ensureBrowser();
    FDrawnTimer.stop();
    FCompletion = std::move(completion);
    FSlow = slow;
    ++FRenderNumber;
    resize(qMax(size.width(), 1), qMax(size.height(), 1));
    move(OffScreen);
    if (!isVisible())
        show();
    if (!FBrowser->HasEngine()) {
        // Without the engine no page ever completes.
        QTimer::singleShot(0, this, [this, number = FRenderNumber] {
            if (number == FRenderNumber)
                finish(false);
        });
        return;
    }
    FBefore = grabView();
    FLoadTimer.start();
    FBrowser->Navigate(QUrl::fromLocalFile(fileName));
}

void TOffscreenRenderer::Forget()
{
    FCompletion = nullptr;
    FDrawnTimer.stop();
    FLoadTimer.stop();
}

void TOffscreenRenderer::loadCompleted()
{
    if (!FCompletion)
        return;
    // The view's picture follows the load with a short delay; a page that
    // is never shown gets its animation frames throttled, so the picture
    // itself is watched.
    FLastLook = QImage();
    FLookBefore = QImage();
    FSinceLoad.start();
    FDrawnTimer.start();
}

void TOffscreenRenderer::checkDrawn()
{
    const qint64 waited = FSinceLoad.elapsed();
    const int least = FSlow ? SlowWait : 0;
    if (waited < least)
        return;
    // The view's picture follows the page's frames a little later, and may
    // show a part of the new page first: it counts once it has changed and
    // stayed the same over two looks.
    const QImage now = grabView();
    const bool steady = now == FLastLook && now == FLookBefore;
    FLookBefore = FLastLook;
    FLastLook = now;
    if (steady && (now != FBefore || waited >= least + UnchangedWait))
        finish(true);
}

void TOffscreenRenderer::finish(bool ok)
{
    FDrawnTimer.stop();
    FLoadTimer.stop();
    TCompletion completion = std::move(FCompletion);
    FCompletion = nullptr;
    if (completion)
        completion(this, ok);
}

QImage TOffscreenRenderer::grabView()
{
    return FBrowser ? FBrowser->grab().toImage() : QImage();
}

QImage TOffscreenRenderer::Capture(int width, int height, int left, int top)
{
    if (width <= 0 || height <= 0 || !FBrowser)
        return QImage();
    const QImage page = grabView();
    if (page.isNull())
        return QImage();
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), page, QRect(left, top, width, height));
    return picture;
}

void RegisterOffscreenRenderers(TIDEIntf *hub)
{
    static TOffscreenRendererFactory factory;
    if (hub)
        hub->SetPreviewRenderers(&factory);
}
