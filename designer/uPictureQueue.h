#pragma once
// The queue of component pictures.
//
// A request is the HTML a component printed, its page's document type and
// folder, and the picture's size. Every free off-screen renderer of the PHP
// personality's pools takes the requests waiting (as many as one sheet
// holds, see uRenderSheet) into one page load, and each requester gets the
// picture cut from its own box of that load's capture. So a page's
// components opened at once are drawn by one load in one renderer, a
// single change by a load of its own, and no more renderers (each one a
// process of the web engine) work at once than RendererLimit per pool.
//
// A requester asking again while its request still waits replaces it; a
// request already loading finishes and reports, and the requester decides
// whether that picture is still wanted. A requester that is gone is never
// called. The pages' files lie in the private render folder until their
// load has reported.

#include "designer/uRenderSheet.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class TOffscreenRenderer;

struct TPictureRequest
{
    // What the component printed, and its page's "DocType".
    QString Html;
    QString DocType;
    // The page's folder: relative addresses in the HTML (a picture stored
    // as "logo.png") are found there, as the running page finds them
    // beside itself. Empty for a page without a folder.
    QString BaseFolder;
    QSize Size;
    // Where in its page the picture starts.
    int Left = 0;
    int Top = 0;
    // The page needs a while after its load before it is drawn.
    bool Slow = false;
    // Drawn by the WebKit pool's renderers instead of the default ones.
    bool WebKit = false;
};

struct TPictureResult
{
    enum TStatus {
        Drawn,
        // No web engine could be loaded: nothing was drawn.
        NoEngine,
        // The load did not complete in time.
        TimedOut,
        // The page's files could not be written.
        NotWritten,
    };
    TStatus Status = Drawn;
    QImage Picture;
};

class TPictureQueue : public QObject
{
    Q_OBJECT
public:
    using TReady = std::function<void(const TPictureResult &result)>;

    // The process's queue (made with the first request).
    static TPictureQueue *Instance();
    // Whether the pool of that kind has renderers at all.
    static bool HasRenderers(bool webKit);

    // Asks for the picture; ready is called once, later, unless the
    // requester is gone or asks again before the load started.
    void Request(QObject *requester, const TPictureRequest &request, TReady ready);
    // Requests that wait for a renderer (not yet loading).
    int Waiting() const { return int(FWaiting.size()); }
    // Loads running.
    int Loading() const { return int(FLoads.size()); }

    // How many renderers of one pool draw at once.
    static constexpr int RendererLimit = 2;

private:
    struct TEntry
    {
        QPointer<QObject> Requester;
        TPictureRequest Request;
        TReady Ready;
    };
    struct TLoad
    {
        QList<TEntry> Entries;
        TRenderSheet Sheet;
        QStringList Files;
    };

    explicit TPictureQueue(QObject *owner);
    void scheduleServe();
    void serve();
    TOffscreenRenderer *freeRenderer(bool webKit) const;
    void start(TOffscreenRenderer *renderer, QList<TEntry> entries);
    // renderer is null when it went during the load.
    void finished(const std::shared_ptr<TLoad> &load, TOffscreenRenderer *renderer, bool ok);
    static void report(const QList<TEntry> &entries, TPictureResult::TStatus status);

    QList<TEntry> FWaiting;
    QList<std::shared_ptr<TLoad>> FLoads;
    bool FServeScheduled = false;
};
