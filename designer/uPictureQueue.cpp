/*
 * Collects requests for component pictures and turns them into page loads on off-screen renderers.
 * Request stores an entry and schedules one pass of the event loop; serve then groups compatible
 * entries, picks a free renderer and hands both to start, which writes the sheet page and starts
 * the render. Each load ends in finished, which cuts the pictures, calls the requesters and
 * schedules another pass for whatever still waits. FWaiting holds entries not yet loading and
 * FLoads the running loads; an entry leaves FWaiting before its callback runs.
 */
#include "designer/uPictureQueue.h"

#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPRender.h"
#include "php_personality/uPHPPersonalityElements.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

bool WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // Comparing the count makes a partial write a failure, so a cut-off page is not rendered.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QWidget *PoolRenderer(TPHPPersonality *php, bool webKit, int index)
{
    return webKit ? php->GetChromeRenderer(index) : php->GetPreviewBrowser(index);
}

}  // namespace

TPictureQueue::TPictureQueue(QObject *owner)
    : QObject(owner)
{
}

TPictureQueue *TPictureQueue::Instance()
{
    // The application object owns the queue, so the pointer turns null when the queue is deleted
    // with it, and a later call would make a new one instead of using a dead one.
    static QPointer<TPictureQueue> queue;
    if (!queue)
        queue = new TPictureQueue(QCoreApplication::instance());
    return queue;
}

bool TPictureQueue::HasRenderers(bool webKit)
{
    TPHPPersonality *php = PHPPersonality();
    // Index 0 stands for the whole pool: if its first widget is missing or is not a
    // TOffscreenRenderer, the pool counts as having none.
    return php && qobject_cast<TOffscreenRenderer *>(PoolRenderer(php, webKit, 0));
}

void TPictureQueue::Request(QObject *requester, const TPictureRequest &request, TReady ready)
{
    for (TEntry &entry : FWaiting)
        if (entry.Requester == requester) {
            // The replaced entry keeps its place in the queue; only its request and callback
            // change.
            entry.Request = request;
            entry.Ready = std::move(ready);
            return;
        }
    FWaiting << TEntry{requester, request, std::move(ready)};
    scheduleServe();
}

void TPictureQueue::scheduleServe()
{
    // Requests made in one pass of the event loop (a page's components)
    // go into one load.
    if (FServeScheduled)
        return;
    FServeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before serve runs, so a Request made from a callback inside serve can schedule a
        // pass of its own.
        FServeScheduled = false;
        serve();
    });
}

// Null means either that the pool has no renderer or that all of them are busy; serve tells the
// two apart by asking HasRenderers first.
TOffscreenRenderer *TPictureQueue::freeRenderer(bool webKit) const
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return nullptr;
    for (int index = 0; index < RendererLimit; ++index) {
        auto *renderer = qobject_cast<TOffscreenRenderer *>(PoolRenderer(php, webKit, index));
        if (!renderer)
            return nullptr;
        if (!renderer->Busy())
            return renderer;
    }
    return nullptr;
}

void TPictureQueue::serve()
{
    // Entries of requesters that have gone are dropped first, so they take no room on a sheet.
    FWaiting.removeIf([](const TEntry &entry) { return !entry.Requester; });
    for (const bool webKit : {false, true}) {
        // Goes round until the pool has no request left or no free renderer. Each round takes at
        // least the lead entry, because an empty sheet accepts a picture of any size.
        for (;;) {
            // The first request of the pool decides how long its load waits
            // and the document type of its sheet.
            qsizetype first = -1;
            for (qsizetype i = 0; i < FWaiting.size() && first < 0; ++i)
                if (FWaiting.at(i).Request.WebKit == webKit)
                    first = i;
            if (first < 0)
                break;
            if (!HasRenderers(webKit)) {
                // The entries are taken out before report runs, since a callback may call Request
                // and change FWaiting. Walking backwards keeps the indexes valid, and prepending
                // restores the order of asking.
                QList<TEntry> orphans;
                for (qsizetype i = FWaiting.size() - 1; i >= 0; --i)
                    if (FWaiting.at(i).Request.WebKit == webKit)
                        orphans.prepend(FWaiting.takeAt(i));
                report(orphans, TPictureResult::NoEngine);
                break;
            }
            TOffscreenRenderer *renderer = freeRenderer(webKit);
            if (!renderer)
                break;
            // One load draws requests of one engine, speed, document type
            // and folder: those of the first waiting one.
            const TPictureRequest lead = FWaiting.at(first).Request;
            const auto sameLoad = [&lead](const TPictureRequest &r) {
                return r.WebKit == lead.WebKit && r.Slow == lead.Slow && r.DocType == lead.DocType
                       && r.BaseFolder == lead.BaseFolder;
            };
            TRenderSheet sheet;
            QList<TEntry> taken;
            // Entries of another kind are stepped over and keep their order. After takeAt the next
            // entry has moved to index i, so i stays. The first picture that does not fit ends the
            // scan and leads a later load.
            for (qsizetype i = first; i < FWaiting.size();) {
                const TEntry &entry = FWaiting.at(i);
                if (!sameLoad(entry.Request)) {
                    ++i;
                    continue;
                }
                if (!sheet.Add(entry.Request.Size))
                    break;
                taken << FWaiting.takeAt(i);
            }
            start(renderer, taken);
        }
    }
}

void TPictureQueue::start(TOffscreenRenderer *renderer, QList<TEntry> entries)
{
    auto load = std::make_shared<TLoad>();
    load->Entries = std::move(entries);
    QStringList html;
    // The boxes are laid out again from the same sizes in the same order, so box i belongs to
    // entry i and to html i.
    for (const TEntry &entry : std::as_const(load->Entries)) {
        load->Sheet.Add(entry.Request.Size);
        html << entry.Request.Html;
    }
    const TRenderMark mark = renderer->NewMark(load->Sheet.MarkPosition());
    const QString sheetFile = NewRenderTempFile(QStringLiteral(".html"));
    if (!sheetFile.isEmpty())
        load->Files << sheetFile;
    const QString page =
        load->Sheet.Page(html, load->Entries.first().Request.DocType, mark, load->Entries.first().Request.BaseFolder);
    if (sheetFile.isEmpty() || !WriteFile(sheetFile, page.toUtf8())) {
        for (const QString &file : std::as_const(load->Files))
            QFile::remove(file);
        report(load->Entries, TPictureResult::NotWritten);
        return;
    }
    // The load is listed before Render is called, because finished ignores a load it does not find
    // in FLoads.
    FLoads << load;
    // A renderer going with its pool ends its load without a picture.
    // (A widget reports its end while it is being taken apart: nothing of
    // it is asked then.)
    connect(renderer, &QObject::destroyed, this, [this, weak = std::weak_ptr<TLoad>(load)] {
        if (std::shared_ptr<TLoad> gone = weak.lock())
            finished(gone, nullptr, false);
    });
    const bool slow = load->Entries.first().Request.Slow;
    renderer->Render(sheetFile, load->Sheet.Size(), slow,
                     [this, load](TOffscreenRenderer *drawn, bool ok) { finished(load, drawn, ok); }, mark);
}

void TPictureQueue::finished(const std::shared_ptr<TLoad> &load, TOffscreenRenderer *renderer, bool ok)
{
    // The first report takes the load off the list, so a second one, from the callback or from
    // destroyed, does nothing.
    if (!FLoads.removeOne(load))
        return;
    // Renderers are reused; without this, connections of finished loads would pile up on them.
    if (renderer)
        disconnect(renderer, &QObject::destroyed, this, nullptr);
    for (const QString &file : std::as_const(load->Files))
        QFile::remove(file);
    if (ok && renderer) {
        const QImage sheet = renderer->Picture();
        for (int i = 0; i < load->Entries.size(); ++i) {
            const TEntry &entry = load->Entries.at(i);
            // Checked for each entry, as a requester may have gone during the load or through a
            // callback called earlier in this loop.
            if (!entry.Requester || !entry.Ready)
                continue;
            TPictureResult result;
            result.Picture = TRenderSheet::Cut(sheet, load->Sheet.Box(i), entry.Request.Left, entry.Request.Top);
            entry.Ready(result);
        }
    } else {
        // TimedOut is reported only for a renderer that still exists and has an engine; one that
        // was destroyed counts as NoEngine.
        report(load->Entries, renderer && renderer->HasEngine() ? TPictureResult::TimedOut : TPictureResult::NoEngine);
    }
    scheduleServe();
}

void TPictureQueue::report(const QList<TEntry> &entries, TPictureResult::TStatus status)
{
    TPictureResult result;
    result.Status = status;
    for (const TEntry &entry : entries)
        if (entry.Requester && entry.Ready)
            entry.Ready(result);
}
