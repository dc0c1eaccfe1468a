#pragma once
// Off-screen page renderers: hidden web views that turn a small HTML file
// into a picture.
//
// A renderer is a window that is never shown on screen (kept far outside
// every screen where the window system maps it anyway), holding one of the
// IDE's browsers (TWebBrowser, so the web engine module is loaded only
// when the first render asks for it). Loading a file reports completion
// once the page has been drawn, and the picture that completed it is kept
// (Picture, Capture): what a requester cuts from it is that load's page,
// never a later or an earlier one.
//
// A load with a mark (the design-time sheets, uRenderSheet) is drawn when
// the view's picture shows the mark's colour blocks, which the page paints
// only after its load event, and the picture stays the same over two looks
// 5 ms apart. Every load gets marks of its own, so a picture of the page
// before, or of a load abandoned halfway, can never pass for it. A load
// without a mark (a plain page) counts once its load finished and the
// picture changed from the one before the load and stayed the same over two
// looks (or stayed as before for a short while). A page that is never shown
// gets its animation frames throttled to one a second, so completion
// watches the picture, not the page's frames. A slow page waits longer
// before it counts as drawn. A load that does not complete in time reports
// a failure.
//
// The PHP personality keeps the renderers in its pools; this unit's
// factory makes them (RegisterOffscreenRenderers, from the main block).
// A renderer serves one render at a time and is lent again once it has
// reported.

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

class TIDEIntf;
class TWebBrowser;

// Colour blocks a page paints at a known place once it is loaded: square
// blocks of Block pixels side by side from Position, one per colour.
struct TRenderMark
{
    QPoint Position;
    QList<QRgb> Colours;
    static constexpr int Block = 4;
    bool IsNull() const { return Colours.isEmpty(); }
    int Width() const { return int(Colours.size()) * Block; }
    // Whether the picture shows the blocks (each block's middle pixel
    // within a small distance of its colour per channel).
    bool ShownIn(const QImage &picture) const;
};

class TOffscreenRenderer : public QWidget
{
    Q_OBJECT
public:
    // ok is false when the page did not complete in time.
    using TCompletion = std::function<void(TOffscreenRenderer *renderer, bool ok)>;

    explicit TOffscreenRenderer(QWidget *parent = nullptr);
    ~TOffscreenRenderer() override;

    // Loads the file at the given size; completion is called once, later,
    // on the main thread. A render already running is abandoned (its
    // completion is not called). With a mark, the page counts as drawn only
    // when its picture shows the mark.
    void Render(const QString &fileName, const QSize &size, bool slow, TCompletion completion,
                const TRenderMark &mark = {});
    // Whether a render is running.
    bool Busy() const { return static_cast<bool>(FCompletion); }
    // Drops the completion of the running render (its requester is gone).
    void Forget();
    // The picture that completed the last render (null before one did).
    const QImage &Picture() const { return FPicture; }
    // That picture at width x height from (left, top); white where it has
    // no pixels; a null image when nothing is drawn or the size is empty.
    QImage Capture(int width, int height, int left = 0, int top = 0) const;
    // Whether the web engine could be loaded (false until the first render).
    bool HasEngine() const;
    // A new mark for a load at that place: colours no load of this
    // renderer used before.
    TRenderMark NewMark(const QPoint &position);

    // The Event Log's line of a script error of a rendered page.
    static QString ScriptErrorText(const QString &code, const QString &message, const QString &url, int line,
                                   int character);

    // How long a load may take before it counts as failed (milliseconds).
    static constexpr int LoadTimeLimit = 15000;
    // Where the window lies: outside any screen.
    static constexpr QPoint OffScreen{-32000, -32000};

private:
    void ensureBrowser();
    void loadCompleted();
    void checkDrawn();
    void finish(bool ok);
    QImage grabView(const QRect &area = QRect()) const;

    TWebBrowser *FBrowser = nullptr;
    TCompletion FCompletion;
    bool FSlow = false;
    int FRenderNumber = 0;
    quint32 FMarkNumber = 0;
    TRenderMark FMark;
    QUrl FRequested;
    QImage FBefore;
    QImage FLastLook, FLookBefore;
    QImage FPicture;
    QElapsedTimer FSinceLoad;
    QTimer FDrawnTimer;
    QTimer FLoadTimer;
};

// Makes the renderers of the PHP personality's pools through the hub.
void RegisterOffscreenRenderers(TIDEIntf *hub);
