#include "designer/uOffscreenRenderer.h"

#include "php_personality/uPHPPersonalityElements.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// How long a page stays unchanged before it counts as drawn although its
// picture looks like the page before (milliseconds), and how long a slow
// page is given after its load.
constexpr int UnchangedWait = 250;
constexpr int SlowWait = 500;
constexpr int PollInterval = 5;
constexpr int MarkLooksStart = 250;
// How far a mark's pixel may stray from its colour, per channel (the
// engine may round a colour on its way to the picture).
constexpr int MarkTolerance = 8;

bool MarkMatches(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= MarkTolerance && qAbs(qGreen(a) - qGreen(b)) <= MarkTolerance
        && qAbs(qBlue(a) - qBlue(b)) <= MarkTolerance;
}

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

bool TRenderMark::ShownIn(const QImage &picture) const
{
    if (IsNull())
        return false;
    for (int i = 0; i < Colours.size(); ++i) {
        const QPoint middle = Position + QPoint(i * Block + Block / 2, Block / 2);
        if (!picture.valid(middle) || !MarkMatches(picture.pixel(middle), Colours.at(i)))
            return false;
    }
    return true;
}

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
    // A rendered page's script errors go to the Event Log in red (the
    // engine reports no error code or column).
    connect(FBrowser, &TWebBrowser::ScriptError, this, [](const QString &message, int line, const QString &source) {
        if (TPHPPersonality *php = PHPPersonality())
            php->LogScriptErrors(ScriptErrorText(QStringLiteral("0"), message, source, line, 0));
    });
}

QString TOffscreenRenderer::ScriptErrorText(const QString &code, const QString &message, const QString &url, int line,
                                            int character)
{
    return QStringLiteral("script error (%1):%2 %3, Line:%4 Character:%5")
        .arg(code, message, url, QString::number(line), QString::number(character));
}

bool TOffscreenRenderer::HasEngine() const
{
    return FBrowser && FBrowser->HasEngine();
}

TRenderMark TOffscreenRenderer::NewMark(const QPoint &position)
{
    // Colours away from white, black and from each other; random, so no
    // two loads share them (a block left from the page before, or a
    // component's own pixels there, cannot match all three).
    TRenderMark mark;
    mark.Position = position;
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = 0; i < 3; ++i) {
        QRgb colour;
        do {
            colour = qRgb(0x20 + int(random->bounded(0xC0)), 0x20 + int(random->bounded(0xC0)),
                          0x20 + int(random->bounded(0xC0)));
        } while (i < FMark.Colours.size() && MarkMatches(FMark.Colours.at(i), colour));
        mark.Colours << colour;
    }
    return mark;
}

void TOffscreenRenderer::Render(const QString &fileName, const QSize &size, bool slow, TCompletion completion,
                                const TRenderMark &mark)
{
    ensureBrowser();
    FDrawnTimer.stop();
    FCompletion = std::move(completion);
    FSlow = slow;
    FMark = mark;
    FPicture = QImage();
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
    FBefore = FMark.IsNull() ? grabView() : QImage();
    FLastLook = QImage();
    FLookBefore = QImage();
    FRequested = QUrl::fromLocalFile(fileName);
    FLoadTimer.start();
    FSinceLoad.start();
    FBrowser->Navigate(FRequested);
    // A marked page is looked at from the end of a load on (any load:
    // whose end it is does not matter, the mark tells), or after a while
    // should no end be reported; looking while the page is still loading
    // would only hold the engine's steps on this thread back.
    if (!FMark.IsNull())
        QTimer::singleShot(MarkLooksStart, this, [this, number = FRenderNumber] {
            if (number == FRenderNumber && FCompletion && !FDrawnTimer.isActive())
                FDrawnTimer.start();
        });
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
    // The end of a load abandoned for this one is no end of this one (a
    // marked page is told by its picture, so a load's end only starts the
    // looks at it).
    if (FMark.IsNull() && FBrowser->LocationURL() != FRequested.toString())
        return;
    if (!FMark.IsNull() && FDrawnTimer.isActive())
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
    if (!FMark.IsNull()) {
        // A look at the mark alone is cheap; the whole picture is taken
        // once the page has painted it.
        const QRect markArea(FMark.Position, QSize(FMark.Width(), TRenderMark::Block));
        TRenderMark local = FMark;
        local.Position = QPoint(0, 0);
        if (!local.ShownIn(grabView(markArea))) {
            FLastLook = QImage();
            FLookBefore = QImage();
            return;
        }
        // The whole picture stays the same over two looks.
        const QImage now = grabView();
        const bool steady = !FLastLook.isNull() && now == FLastLook;
        FLastLook = now;
        if (steady && FMark.ShownIn(now)) {
            FPicture = now;
            finish(true);
        }
        return;
    }
    // The view's picture follows the page's frames a little later, and may
    // show a part of the new page first: it counts once it has changed and
    // stayed the same over two looks.
    const QImage now = grabView();
    const bool steady = now == FLastLook && now == FLookBefore;
    FLookBefore = FLastLook;
    FLastLook = now;
    if (steady && (now != FBefore || waited >= least + UnchangedWait)) {
        FPicture = now;
        finish(true);
    }
}

void TOffscreenRenderer::finish(bool ok)
{
    FDrawnTimer.stop();
    FLoadTimer.stop();
    FLastLook = QImage();
    FLookBefore = QImage();
    FBefore = QImage();
    TCompletion completion = std::move(FCompletion);
    FCompletion = nullptr;
    if (completion)
        completion(this, ok);
}

QImage TOffscreenRenderer::grabView(const QRect &area) const
{
    if (!FBrowser)
        return QImage();
    return (area.isNull() ? FBrowser->grab() : FBrowser->grab(area)).toImage();
}

QImage TOffscreenRenderer::Capture(int width, int height, int left, int top) const
{
    if (width <= 0 || height <= 0 || FPicture.isNull())
        return QImage();
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), FPicture, QRect(left, top, width, height));
    return picture;
}

void RegisterOffscreenRenderers(TIDEIntf *hub)
{
    static TOffscreenRendererFactory factory;
    if (hub)
        hub->SetPreviewRenderers(&factory);
}
