#pragma once
// Off-screen page renderers: hidden web views that turn a small HTML file
// into a picture of a component.
//
// A renderer is a window that is never shown on screen (kept far outside
// every screen where the window system maps it anyway), holding one of the
// IDE's browsers (TWebBrowser, so the web engine module is loaded only
// when the first render asks for it). Loading a file reports completion
// once the page has been drawn: the load has finished and the view's
// picture has taken the new page and stays so over two looks 5 ms apart
// (or a short while has passed, for a page that looks as the one before).
// A page that is never shown gets its animation frames throttled to one a
// second, so completion watches the picture, not the page's frames. A slow page waits longer before it counts as drawn.
// A load that does not complete in time reports a failure.
//
// The PHP personality keeps the renderers in its pools; this unit's
// factory makes them (RegisterOffscreenRenderers, from the main block).
// A renderer serves one render at a time and is lent again once it has
// reported.

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class TIDEIntf;
class TWebBrowser;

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
    // completion is not called).
    void Render(const QString &fileName, const QSize &size, bool slow, TCompletion completion);
    // Whether a render is running.
    bool Busy() const { return static_cast<bool>(FCompletion); }
    // Drops the completion of the running render (its requester is gone).
    void Forget();
    // The drawn page at width x height from (left, top) of the view; a
    // null image when nothing is drawn or the size is empty.
    QImage Capture(int width, int height, int left = 0, int top = 0);
    // Whether the web engine could be loaded (false until the first render).
    bool HasEngine() const;

    // How long a load may take before it counts as failed (milliseconds).
    static constexpr int LoadTimeLimit = 15000;
    // Where the window lies: outside any screen.
    static constexpr QPoint OffScreen{-32000, -32000};

private:
    void ensureBrowser();
    void loadCompleted();
    void checkDrawn();
    void finish(bool ok);
    QImage grabView();

    TWebBrowser *FBrowser = nullptr;
    TCompletion FCompletion;
    bool FSlow = false;
    int FRenderNumber = 0;
    QImage FBefore;
    QImage FLastLook, FLookBefore;
    QElapsedTimer FSinceLoad;
    QTimer FDrawnTimer;
    QTimer FLoadTimer;
};

// Makes the renderers of the PHP personality's pools through the hub.
void RegisterOffscreenRenderers(TIDEIntf *hub);
