/*
 * Runs a web page as an editable HTML design surface and lets C++ callers drive it. LoadDocument()
 * stores the text under a fresh number in a locked table, and serveDocument() hands it and the
 * files beside it to the engine. An editing script then joins the page. Requests go out through
 * Call(), which waits in a nested event loop for the answer, or through runAsync(), which does not
 * wait. Reports come back through THTMLEditBridge, each carrying its document number so that those
 * of a replaced document are dropped. Nothing reaches the page until its ready report has arrived.
 */
#include "designer/uHTMLEditControl.h"

#include "designer/uPageWaitNotice.h"
#include "platform/Waiting.h"
#include "shell/browser/VirtualSite.h"
#include "shell/browser/uWebBrowser.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "designer/uHTMLEditScript.inc"

Q_LOGGING_CATEGORY(lcHTMLEdit, "tessaly.htmledit", QtWarningMsg)

qint64 HTMLEditLogTime()
{
    // Started by the first call, so all logged times count in milliseconds from that moment and
    // can be compared with each other.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

namespace {

qint64 logTime()
{
    return HTMLEditLogTime();
}

// How many waits for the page run inside each other now.
int &waitDepth()
{
    // Raised and lowered by waitForPage() around its waits; the code here only prints it in the
    // log.
    static int depth = 0;
    return depth;
}

// Together with the document's number these two names make the address of a document, such as
// tsedit:/d7/.tessaly-document.html for number 7. Relative links in the page then resolve to
// tsedit:/d7/..., which serveDocument() maps to the base folder.
const char SchemeName[] = "tsedit";
const char DocumentName[] = ".tessaly-document.html";

// The documents the scheme serves, by number.
struct TServedDocument
{
    // UTF-8 with a byte order mark in front, as LoadDocument() stores it.
    QByteArray Html;
    // May be empty: then the document itself is served and nothing else.
    QString Folder;
};

// Guards documents(). Hold it for table access only; serveDocument() copies its entry and lets go
// before it reads a file, so a slow disk does not block LoadDocument().
QMutex &documentsLock()
{
    static QMutex lock;
    return lock;
}

QHash<int, TServedDocument> &documents()
{
    static QHash<int, TServedDocument> served;
    return served;
}

int nextDocumentNumber()
{
    // Numbers start at 1 and are shared by all controls. Zero is thus free to mean that no
    // document is loaded, which Busy() relies on.
    static int number = 0;
    return ++number;
}

// Answers one request of the engine. Every refusal returns the reply as it was constructed; only
// the two successful paths set Found.
TLocalSchemeReply serveDocument(const QUrl &url)
{
    TLocalSchemeReply reply;
    // A separator written as an escape is a way around the folder check.
    const QString encoded = url.path(QUrl::FullyEncoded);
    // This has to look at the encoded path: once decoded, %2F is an ordinary slash and can't be
    // told from a real separator.
    if (encoded.contains(QLatin1String("%2f"), Qt::CaseInsensitive)
        || encoded.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return reply;
    // Splits the path into document number and relative name: /d7/img/a.png gives 7 and img/a.png.
    static const QRegularExpression pathPattern(QStringLiteral("^/d(\\d+)/(.*)$"));
    const QRegularExpressionMatch m = pathPattern.match(url.path(QUrl::FullyDecoded));
    if (!m.hasMatch())
        return reply;
    TServedDocument document;
    {
        QMutexLocker locker(&documentsLock());
        // Digits too large for an int convert to 0, a number no document has, so they end as not
        // found.
        auto it = documents().constFind(m.captured(1).toInt());
        if (it == documents().constEnd())
            return reply;
        document = *it;
    }
    const QString relative = m.captured(2);
    // Compared before the folder is looked at, so the edited text wins over a file of the same
    // name on disk, and a document without a folder is still served.
    if (relative == QLatin1String(DocumentName)) {
        reply.Found = true;
        reply.MimeType = QByteArrayLiteral("text/html");
        reply.Data = document.Html;
        return reply;
    }
    // Pictures, style sheets and scripts beside the file, never outside
    // its folder.
    if (document.Folder.isEmpty())
        return reply;
    // An empty result means the name was refused, and the request then counts as not found.
    const QString file = SafePathBelow(document.Folder, relative);
    if (file.isEmpty())
        return reply;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return reply;
    reply.Data = f.readAll();
    reply.Found = true;
    reply.MimeType = MimeTypeForFile(file).toLatin1();
    return reply;
}

QString jsonArgs(const QVariantList &args)
{
    // Gives the arguments as one JSON array that can stand directly in a script, for example
    // ["p",3].
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(args)).toJson(QJsonDocument::Compact));
}

QString jsonString(const QString &text)
{
    // A one-element array keeps every character escaped as JSON does.
    const QString array = jsonArgs({text});
    // Drops the array's brackets, the first and the last character: ["a\"b"] becomes "a\"b" with
    // its quotes, ready to be used as a script literal.
    return array.mid(1, array.size() - 2);
}

// Shows the busy cursor once a wait has taken BusyCursorDelay, until the
// wait ends.
class TBusyCursorLater
{
public:
    TBusyCursorLater()
    {
        // The timer can only fire while the wait turns the event loop, so a wait that ends before
        // the delay never changes the cursor.
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            FShown = true;
        });
        FTimer.start(THTMLEditControl::BusyCursorDelay);
    }
    ~TBusyCursorLater()
    {
        // Override cursors form a stack in Qt. Restoring without having set one would take away a
        // cursor that other code had put there.
        if (FShown)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    TBusyCursorLater(const TBusyCursorLater &) = delete;
    TBusyCursorLater &operator=(const TBusyCursorLater &) = delete;

private:
    QTimer FTimer;
    bool FShown = false;
};

// How a wait for the page may stop before its answer: the page's patience
// ran out (givenUp), or the user stopped waiting in the notice (stopped is
// told how long the page had been silent then).
struct TPageWaitEnds
{
    // The defaults make a wait that never gives up by itself and counts silence from its own
    // start, which is how WaitReady() uses it.
    std::function<bool()> GivenUp = [] { return false; };
    std::function<int()> SilentFor = [] { return 0; };
    std::function<void(int silentForMs)> Stopped = [](int) {};
};

// Waits until done holds while the browser's page process lives, until the
// wait gives up or at most limitMs (negative: no limit); the user's input is
// held meanwhile (see the header). Once the page has been silent for
// NoticeDelay, a notice says the IDE waits for it and lets the user stop
// waiting (its window then takes the user's input alone).
TPageAnswer waitForPage(TWebBrowser *browser, const std::function<bool()> &done, int limitMs,
                        const TPageWaitEnds &ends = {})
{
    // The waits below run an event loop in which the browser can be deleted, so it is watched
    // through a guarded pointer and a deleted one counts as a page that is gone.
    const QPointer<TWebBrowser> page(browser);
    const auto gone = [page] { return !page || !page->RenderProcessLives(); };
    // Asked before anything else, so an answer that is already there counts even when the page has
    // since died or the patience has run out.
    if (done())
        return TPageAnswer::Answered;
    if (gone())
        return TPageAnswer::PageGone;
    // When earlier calls have used up the patience, this returns at once without a wait, a cursor
    // or a notice.
    if (ends.GivenUp())
        return TPageAnswer::NotAnswering;
    TBusyCursorLater cursor;
    QElapsedTimer clock;
    clock.start();
    const auto over = [&] { return done() || gone() || ends.GivenUp(); };
    // Time left of the limit, where -1 means no limit and 0 means used up: with a limit of 5000
    // and 5200 ms gone it gives 0, never a negative number that would read as no limit.
    const auto left = [&] { return limitMs < 0 ? -1 : std::max(0, limitMs - int(clock.elapsed())); };
    // Silence from before this wait counts too. If the page has already been silent for
    // NoticeDelay or longer, this is 0 and the notice comes without a further delay.
    const int untilNotice = std::max(0, THTMLEditControl::NoticeDelay - ends.SilentFor());
    ++waitDepth();
    // First stage, without a notice and with input held. It lasts until the notice is due or the
    // limit ends, whichever comes first; left() then tells the two apart, since a spent limit must
    // not open a notice.
    if (!WaitUntil(over, limitMs < 0 ? untilNotice : std::min(limitMs, untilNotice), nullptr, TWaitInput::Held)
        && left() != 0) {
        // Lives for the second stage only and is destroyed at the end of this block. It starts
        // from the silence so far, not from zero.
        const std::unique_ptr<TPageWaitNotice> notice =
            std::make_unique<TPageWaitNotice>(page, std::max(ends.SilentFor(), int(clock.elapsed())));
        // Input has to be delivered in this stage, or the user could not press anything in the
        // notice.
        WaitUntil([&] { return over() || notice->StoppedWaiting(); }, left(), nullptr, TWaitInput::Delivered);
        // An answer or the end of the page that arrives together with the user's stop takes
        // precedence, so Stopped is told only about a page that is still silent.
        if (!done() && !gone() && notice->StoppedWaiting())
            ends.Stopped(notice->SilentForMs());
    }
    --waitDepth();
    // The outcome is read from the conditions again and not from the result of WaitUntil(), so an
    // answer that came in the last turn is not lost.
    if (done())
        return TPageAnswer::Answered;
    return gone() ? TPageAnswer::PageGone : TPageAnswer::NotAnswering;
}

QString durationText(int milliseconds)
{
    if (milliseconds < 1000)
        return QStringLiteral("%1 ms").arg(milliseconds);
    // Rounds to the nearest second: 999 stays "999 ms", 1499 gives "1 second" and 1500 gives "2
    // seconds".
    const int seconds = (milliseconds + 500) / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QHash<QString, bool> boolMap(const QVariant &value)
{
    QHash<QString, bool> result;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), it.value().toBool());
    return result;
}

}  // namespace

// How long the page of the current document has been silent: from the
// first call it has not answered, or from its last answer after that. The
// page answers its calls in order, so a call made while it is silent can
// be answered no sooner than the calls before it: once the page has been
// silent for the patience, every call gives up at once until it answers
// again (a page that hangs costs one wait, not one per call).
// The user stopping a wait in the notice counts as the patience running
// out, until the page answers again.
struct THTMLEditControl::TPageSilence
{
    // Calls sent and not yet answered. Calls that were given up stay counted, because their
    // answers may still come.
    int Outstanding = 0;
    QElapsedTimer Since;
    // Set when the user stops a wait; LongerThan() then holds whatever the clock says, until
    // Answered() clears it.
    bool Stopped = false;
    void Sent()
    {
        // Only the first unanswered call starts the clock. Restarting it for later ones would let
        // a steady run of calls hide a page that hangs.
        if (Outstanding++ == 0)
            Since.start();
    }
    void Answered()
    {
        --Outstanding;
        // Any answer shows that the page is alive, so the silence of the calls still outstanding
        // is counted from here.
        Since.start();
        Stopped = false;
    }
    // Zero while nothing is outstanding: a page that was asked nothing is idle, not silent.
    int SilentFor() const { return Outstanding > 0 && Since.isValid() ? int(Since.elapsed()) : 0; }
    bool LongerThan(int milliseconds) const
    {
        return Outstanding > 0 && Since.isValid() && (Stopped || Since.elapsed() > milliseconds);
    }
};

// The page's reports, through the web channel. Each is handled in a turn
// of the event loop of its own: a report arrives inside a task of the web
// engine, which runs no other task of it until that one returns, so a
// handler that asks the page something (a bounded wait for its answer)
// would wait for nothing. The control takes in what a report says at once
// (a wait may be waiting for it: the page ready, the document changed),
// but the signals that let others act on it (free tags, bind the inspector
// again, free components) go out only outside nested waits, once the
// outermost has returned (platform/Waiting.h).
class THTMLEditBridge : public QObject
{
    Q_OBJECT
public:
    // The control is the parent and owns the bridge, so FControl stays valid for the bridge's
    // whole life.
    explicit THTMLEditBridge(THTMLEditControl *control) : QObject(control), FControl(control) {}

public slots:
    void ready(int document)
    {
        // The number is passed on and checked when the report is handled, not here, since another
        // document may be loaded in between.
        later("ready", document, [control = FControl, document] { control->pageReady(document); });
    }
    void changed(int document, int changes)
    {
        later("changed", document, [control = FControl, document, changes] { control->pageChanged(document, changes); });
    }
    void state(int document, const QVariantMap &state)
    {
        later("state", document, [control = FControl, document, state] { control->pageState(document, state); });
    }
    void mouse(int document, bool down)
    {
        later(down ? "mouse down" : "mouse up", document, [control = FControl, document, down] {
            control->emitOutsideWaits(document, [control, down] {
                if (down)
                    emit control->MouseDown();
                else
                    emit control->MouseUp();
            });
        });
    }
    void key(int document)
    {
        later("key", document, [control = FControl, document] {
            control->emitOutsideWaits(document, [control] { emit control->KeyUp(); });
        });
    }
    // An event name other than the three below emits nothing. Width and height are passed on for
    // "resized" alone.
    void behavior(int document, const QString &event, int element, const QString &id, int width, int height)
    {
        later("behavior", document, [control = FControl, document, event, element, id, width, height] {
            control->emitOutsideWaits(document, [control, event, element, id, width, height] {
                if (event == QLatin1String("dblclick"))
                    emit control->ElementDoubleClicked(element, id);
                else if (event == QLatin1String("resized"))
                    emit control->ElementResized(element, id, width, height);
                else if (event == QLatin1String("dragend"))
                    emit control->ElementDragEnded(element, id);
            });
        });
    }

private:
    // Keeps the name as a bare pointer until the report is handled, so callers must pass a string
    // literal.
    void later(const char *name, int document, std::function<void()> report)
    {
        qCDebug(lcHTMLEdit, "%lld report %s of document %d arrived (waits %d)", logTime(), name, document,
                waitDepth());
        // With the control as context object, Qt drops the call if the control is destroyed first,
        // so the pointers captured by the reports are not used after that.
        QTimer::singleShot(0, FControl, [name, document, report = std::move(report)] {
            qCDebug(lcHTMLEdit, "%lld report %s of document %d handled (waits %d)", logTime(), name, document,
                    waitDepth());
            report();
        });
    }
    THTMLEditControl *FControl;
};

void RegisterHTMLEditScheme()
{
    // Called for each browser that is created, but the scheme must be registered only once per
    // process.
    if (!IsLocalScheme(QLatin1String(SchemeName)))
        RegisterLocalScheme(QLatin1String(SchemeName), serveDocument);
}

THTMLEditControl::THTMLEditControl(QWidget *parent) : QWidget(parent), FSilence(std::make_shared<TPageSilence>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Takes the document out of the shared table, which outlives the control and would otherwise keep
// its text.
THTMLEditControl::~THTMLEditControl()
{
    QMutexLocker locker(&documentsLock());
    documents().remove(FDocument);
}

void THTMLEditControl::ensureBrowser()
{
    // The browser is made by the first LoadDocument(). Until then HasEngine() is false and Call()
    // fails with NoPage.
    if (FBrowser)
        return;
    // Known before the engine loads (refused, and already there, after).
    RegisterHTMLEditScheme();
    // Has to exist before the browser is built, because the settings carry it as the web channel
    // object "designer".
    FBridge = new THTMLEditBridge(this);
    TWebEngineViewSettings settings;
    // The engine's own menu (Back, Reload, View Source, ...) has no place
    // in a design: the page's menu is the designer's.
    settings.ContextMenu = false;
    settings.OwnContextMenu = true;
    settings.LocalContentCanAccessRemoteUrls = false;
    settings.Bridge.insert(QStringLiteral("designer"), FBridge);
    // The designed page stays where it is: only our own documents load.
    FBrowser = new TWebBrowser(this, settings, [](const QUrl &url, bool mainFrame) {
        // Frames inside the page may load other addresses; the restriction applies to the main
        // frame.
        return !mainFrame || url.scheme() == QLatin1String(SchemeName) || url.toString() == QLatin1String("about:blank");
    });
    layout()->addWidget(FBrowser);
    setFocusProxy(FBrowser);
    connect(FBrowser, &TWebBrowser::ContextMenuRequested, this, [this](const QPoint &globalPos) {
        if (FContextMenu)
            FContextMenu->popup(globalPos);
    });
    // Our editing script joins each document once it is loaded (the web
    // channel's script is there from the document's start).
    connect(FBrowser, &TWebBrowser::ProgressChange, this, [this](int progress, int maximum) {
        // Progress 0 of 0 marks the end of a load. The script has to be run again for each
        // document, since a new page starts without it.
        if (progress == 0 && maximum == 0)
            FBrowser->RunJavaScript(QString::fromUtf8(HTMLEditScript), nullptr);
    });
}

QMenu *THTMLEditControl::ContextMenu() const
{
    return FContextMenu;
}

void THTMLEditControl::SetContextMenu(QMenu *menu)
{
    FContextMenu = menu;
}

bool THTMLEditControl::HasEngine() const
{
    return FBrowser && FBrowser->HasEngine();
}

QWidget *THTMLEditControl::PageWidget() const
{
    return FBrowser ? FBrowser->PageWidget() : nullptr;
}

// Returns before the page can be used. Busy() stays true until the page reports ready, so callers
// wait for Ready() or use WaitReady().
void THTMLEditControl::LoadDocument(const QString &html, const QString &baseFolder)
{
    ensureBrowser();
    const int old = FDocument;
    // A new number even for the same text: it makes the address new, marks the control busy and
    // lets late reports of the old page be recognised.
    FDocument = nextDocumentNumber();
    FBaseFolder = baseFolder;
    {
        QMutexLocker locker(&documentsLock());
        documents().remove(old);
        // A byte order mark makes the engine read the text as UTF-8,
        // whatever character set the page declares.
        documents().insert(FDocument, {QByteArray("\xEF\xBB\xBF") + html.toUtf8(), baseFolder});
    }
    // State and change counts belong to the old page; the new one starts unmodified with its
    // changes counted from zero.
    FState = THTMLCommandState();
    FModified = false;
    FChangesSeen = 0;
    FCleanChanges = 0;
    // Calls to the document before are no longer waited for.
    FSilence = std::make_shared<TPageSilence>();
    // Comes last, because the engine's request looks up the number and finds nothing unless the
    // entry is already in the table.
    FBrowser->Navigate(QUrl(QStringLiteral("%1:/d%2/%3")
                                .arg(QLatin1String(SchemeName))
                                .arg(FDocument)
                                .arg(QLatin1String(DocumentName))));
}

void THTMLEditControl::SetBaseFolder(const QString &folder)
{
    FBaseFolder = folder;
    // Affects requests from now on. The page is not loaded again, so what it has already fetched
    // stays as it is.
    QMutexLocker locker(&documentsLock());
    auto it = documents().find(FDocument);
    if (it != documents().end())
        it->Folder = folder;
}

bool THTMLEditControl::Busy() const
{
    // Compares numbers instead of keeping a flag, so loading another document makes the control
    // busy again by itself.
    return FDocument != 0 && FReadyDocument != FDocument;
}

bool THTMLEditControl::WaitReady(int timeoutMs)
{
    if (!HasEngine())
        return false;
    const QPointer<THTMLEditControl> self(this);
    TPageWaitEnds ends;
    // GivenUp is left at its default: FPatience does not apply to loading, and the wait ends by
    // readiness, the time limit, the page's end or the user. The pointer is guarded because the
    // control may be deleted during the wait.
    ends.Stopped = [self](int silentForMs) {
        if (self)
            self->FSilentWhenStopped = silentForMs;
    };
    const TPageAnswer answer = waitForPage(FBrowser, [self] { return !self || !self->Busy(); }, timeoutMs, ends);
    // A deleted control also ends the wait as done, so it is checked again here before success is
    // reported.
    return self && answer == TPageAnswer::Answered;
}

QString THTMLEditControl::LastFailure() const
{
    // Speaks of the last call noted by noteAnswer(), and gives an empty text when that call was
    // answered.
    switch (FLastAnswer) {
    case TPageAnswer::Answered:
        return {};
    case TPageAnswer::NoPage:
        return HasEngine() ? QStringLiteral("the editing page is still loading")
                           : QStringLiteral("no web engine could be loaded for the editing page");
    case TPageAnswer::NotAnswering:
        // FSilentWhenStopped is -1 unless the user stopped the wait; the page was then silent for
        // the whole patience, so that is the time to name.
        return QStringLiteral("the editing page has not answered for %1")
            .arg(durationText(FSilentWhenStopped >= 0 ? FSilentWhenStopped : FPatience));
    case TPageAnswer::PageGone:
        return QStringLiteral("the editing page has stopped (the web engine's process that ran it ended)");
    }
    return {};
}

void THTMLEditControl::emitOutsideWaits(int document, std::function<void()> signal)
{
    // A report of a document loaded over since is dropped, then as now.
    if (document != FDocument)
        return;
    // The number is compared once more when the signal is due, since LoadDocument() may have run
    // while the signal was held back.
    RunOutsideWaits(this, [this, document, signal = std::move(signal)] {
        if (document == FDocument)
            signal();
    });
}

void THTMLEditControl::pageReady(int document)
{
    if (document != FDocument)
        return;
    // Must be set before applyAids(): runAsync() drops its call while Busy() holds, and the page
    // would start without its aids.
    FReadyDocument = document;
    applyAids();
    emitOutsideWaits(document, [this] { emit Ready(); });
}

void THTMLEditControl::pageChanged(int document, int changes)
{
    // Changes reported before the page is ready do not count as the user's edits.
    if (document != FDocument || FReadyDocument != FDocument)
        return;
    noteChanges(changes);
    emitOutsideWaits(document, [this] { emit Changed(); });
}

void THTMLEditControl::noteChanges(int changes)
{
    // Counts reach here by reports and by ReadModified(), so an older one can come later. With 3
    // changes seen and taken as clean, a late 2 changes nothing, while a 4 marks the document
    // modified.
    FChangesSeen = std::max(FChangesSeen, changes);
    // A report of a change made before the design was last taken (saved)
    // marks nothing.
    if (FChangesSeen > FCleanChanges)
        FModified = true;
}

// Asks the page itself, so a change whose report is still on its way is included. No value means
// the page did not answer, which is not the same as unmodified.
std::optional<bool> THTMLEditControl::ReadModified()
{
    bool ok = false;
    const QVariant changes = Call(QStringLiteral("changes"), {}, &ok);
    if (!ok)
        return std::nullopt;
    noteChanges(changes.toInt());
    return FModified;
}

void THTMLEditControl::pageState(int document, const QVariantMap &state)
{
    if (document != FDocument)
        return;
    // Built afresh from each report, so a command missing from the report becomes disabled or off
    // and does not keep its old value. RefreshCommandState() comes through here too, and so also
    // leads to SelectionChanged.
    THTMLCommandState s;
    s.Enabled = boolMap(state.value(QStringLiteral("enabled")));
    s.State = boolMap(state.value(QStringLiteral("state")));
    const QVariantMap values = state.value(QStringLiteral("value")).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s.Value.insert(it.key(), it.value().toString());
    s.Alignment = state.value(QStringLiteral("alignment")).toInt();
    s.SelectedTag = state.value(QStringLiteral("tag")).toString();
    s.InTable = state.value(QStringLiteral("inTable")).toBool();
    s.AbsolutePosition = state.value(QStringLiteral("absolute")).toBool();
    // Kept among the enabled commands under a name of its own; CanCopy() and, through it, CanCut()
    // and CanDelete() read it there.
    s.Enabled.insert(QStringLiteral("hasSelection"), state.value(QStringLiteral("hasSelection")).toBool());
    FState = s;
    emitOutsideWaits(document, [this] { emit SelectionChanged(); });
}

// Asks the page and waits, running an event loop meanwhile: other code may run, load another
// document or delete this control before it returns. Callers that go on using members afterwards
// need a guarded pointer, as commandCall() has.
QVariant THTMLEditControl::Call(const QString &function, const QVariantList &args, bool *ok)
{
    if (ok)
        *ok = false;
    if (!FBrowser || !FBrowser->HasEngine() || Busy()) {
        noteAnswer(TPageAnswer::NoPage);
        return {};
    }
    if (!FBrowser->RenderProcessLives()) {
        noteAnswer(TPageAnswer::PageGone);
        return {};
    }
    // A script error or a missing tsEdit yields null, which is still an answer: ok becomes true
    // and the value is null. Both arguments go into one arg() call, which replaces in a single
    // pass, so a "%2" inside the user's text is left alone.
    const QString script = QStringLiteral(
                               "(function(){try{return window.tsEdit?tsEdit.call(%1,%2):null;}"
                               "catch(e){return null;}})()")
                               .arg(jsonString(function), jsonArgs(args));
    // The answer may come after the wait gave up: it then lands in a
    // shared state, never on this stack.
    auto reply = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    // Holds the record of the document asked. LoadDocument() puts a new one in FSilence, and a
    // late answer of the old page must not be counted there.
    const std::shared_ptr<TPageSilence> silence = FSilence;
    // Counted before the script is sent, so that the matching Answered() always finds it
    // outstanding.
    silence->Sent();
    static int calls = 0;
    const int number = ++calls;
    const qint64 sent = logTime();
    qCDebug(lcHTMLEdit).noquote() << sent << "call" << number << function << "to document" << FDocument
                                  << "sent (waits" << waitDepth() << "outstanding" << silence->Outstanding << ")";
    FBrowser->RunJavaScript(script, [reply, silence, number, sent](const QVariant &value) {
        qCDebug(lcHTMLEdit, "%lld call %d answered after %lld ms (waits %d)", logTime(), number, logTime() - sent,
                waitDepth());
        reply->first = true;
        reply->second = value;
        silence->Answered();
    });
    const QPointer<THTMLEditControl> self(this);
    const int patience = FPatience;
    const int document = FDocument;
    // A document loaded again meanwhile ends the wait: the page that was
    // asked is gone, and its answer may never come.
    const auto replaced = [self, document] { return !self || self->FDocument != document; };
    TPageWaitEnds ends;
    ends.GivenUp = [silence, patience, replaced] { return replaced() || silence->LongerThan(patience); };
    ends.SilentFor = [silence] { return silence->SilentFor(); };
    int stoppedAfter = -1;
    // Stopped stays set in the shared record, so calls after this one give up at once too. The
    // reference to the local is fine because the handler runs only inside the wait below.
    ends.Stopped = [silence, &stoppedAfter](int silentForMs) {
        silence->Stopped = true;
        stoppedAfter = silentForMs;
    };
    // No fixed limit: the patience measures the page's silence, so a call queued behind others may
    // wait longer as long as answers keep coming.
    TPageAnswer answer = waitForPage(FBrowser, [reply] { return reply->first; }, -1, ends);
    qCDebug(lcHTMLEdit, "%lld call %d wait ended after %lld ms: %d", logTime(), number, logTime() - sent, int(answer));
    // Gone while it waited (its owner closed meanwhile): nothing of it is
    // touched.
    if (!self)
        return {};
    // The page was replaced, not silent, so the failure is named as a page still loading. An
    // answer that did arrive before the replacement is returned as usual.
    if (answer != TPageAnswer::Answered && replaced())
        answer = TPageAnswer::NoPage;
    // A wait the user stopped names how long the page had been silent.
    FSilentWhenStopped = answer == TPageAnswer::NotAnswering && silence->Stopped
                             ? (stoppedAfter >= 0 ? stoppedAfter : silence->SilentFor())
                             : -1;
    noteAnswer(answer);
    if (answer != TPageAnswer::Answered)
        return {};
    if (ok)
        *ok = true;
    return reply->second;
}

void THTMLEditControl::noteAnswer(TPageAnswer answer)
{
    // Keeps the outcome for LastFailure(). FUnanswered is only counted up here, so comparing it
    // before and after several calls shows whether one of them failed.
    FLastAnswer = answer;
    if (answer != TPageAnswer::Answered)
        ++FUnanswered;
}

// For commands after which the menus and buttons must be right at once: the state is fetched again
// before returning. The result is the page's own, and false also when it did not answer.
bool THTMLEditControl::commandCall(const QString &function, const QVariantList &args)
{
    bool ok = false;
    const bool done = Call(function, args, &ok).toBool();
    if (!ok)
        return false;
    const QPointer<THTMLEditControl> self(this);
    RefreshCommandState();
    // The refresh is a call of its own and may fail. The command was answered, so LastFailure()
    // must not blame it for that.
    if (self)
        FLastAnswer = TPageAnswer::Answered;
    return done;
}

void THTMLEditControl::runAsync(const QString &function, const QVariantList &args)
{
    // A call made while the page loads is dropped, not queued. Whatever must survive a load has to
    // be sent again when the page is ready, as pageReady() does with the aids.
    if (!FBrowser || !FBrowser->HasEngine() || Busy())
        return;
    FBrowser->RunJavaScript(QStringLiteral("window.tsEdit&&tsEdit.call(%1,%2)").arg(jsonString(function), jsonArgs(args)),
                            nullptr);
}

std::optional<QString> THTMLEditControl::DocumentSource()
{
    bool ok = false;
    const QVariant source = Call(QStringLiteral("source"), {}, &ok);
    // Null from a failed script is no string and gives no value, so a caller never mistakes a
    // failure for an empty document.
    if (!ok || source.typeId() != QMetaType::QString)
        return std::nullopt;
    return source.toString();
}

std::optional<QString> THTMLEditControl::OriginalSource()
{
    bool ok = false;
    const QVariant source = Call(QStringLiteral("originalSource"), {}, &ok);
    if (!ok || source.typeId() != QMetaType::QString)
        return std::nullopt;
    return source.toString();
}

void THTMLEditControl::SetModified(bool modified)
{
    FModified = modified;
    // Taken as it stands: the changes seen so far are in it.
    if (!modified)
        FCleanChanges = FChangesSeen;
}

void THTMLEditControl::SetBrowseMode(bool browse)
{
    if (FBrowseMode == browse)
        return;
    FBrowseMode = browse;
    applyAids();
}

void THTMLEditControl::applyAids()
{
    // Sends the whole set each time, from members that outlive the page. Settings made before or
    // during a load therefore take effect when pageReady() calls this.
    QVariantMap aids;
    aids.insert(QStringLiteral("glyphs"), FTagGlyphs);
    aids.insert(QStringLiteral("borders"), FZeroBorders);
    aids.insert(QStringLiteral("grid"), FShowGrid);
    aids.insert(QStringLiteral("gridX"), FGridX);
    aids.insert(QStringLiteral("gridY"), FGridY);
    aids.insert(QStringLiteral("browse"), FBrowseMode);
    aids.insert(QStringLiteral("snap"), FSnapToGrid);
    runAsync(QStringLiteral("setAids"), {aids});
}

void THTMLEditControl::SetSnapToGrid(bool snap)
{
    if (FSnapToGrid == snap)
        return;
    FSnapToGrid = snap;
    applyAids();
}

void THTMLEditControl::RefreshBehaviors()
{
    // Nothing has changed on this side; sending the aids again makes the page apply them anew.
    applyAids();
}

void THTMLEditControl::SetShowTagGlyphs(bool show)
{
    FTagGlyphs = show;
    applyAids();
}

void THTMLEditControl::SetShowZeroBorders(bool show)
{
    FZeroBorders = show;
    applyAids();
}

void THTMLEditControl::SetShowGrid(bool show)
{
    FShowGrid = show;
    applyAids();
}

void THTMLEditControl::SetGrid(int x, int y)
{
    // A step below 2 shows no grid (the painter never divides by it).
    FGridX = x;
    FGridY = y;
    applyAids();
}

bool THTMLEditControl::ExecCommand(const QString &command, const QString &value)
{
    // A null string goes to the page as null, meaning no value, while an empty string goes as an
    // empty string.
    return commandCall(QStringLiteral("exec"), {command, value.isNull() ? QVariant() : QVariant(value)});
}

bool THTMLEditControl::CanExecute(const QString &command) const
{
    // Answers from the last state reported and does not ask the page, so it is cheap enough for
    // updating menus. Unknown commands count as disabled.
    return !Busy() && FBrowser && FState.Enabled.value(command, false);
}

bool THTMLEditControl::IsCommandOn(const QString &command) const
{
    return FState.State.value(command, false);
}

QString THTMLEditControl::CommandValue(const QString &command) const
{
    return FState.Value.value(command);
}

bool THTMLEditControl::RefreshCommandState()
{
    bool ok = false;
    // Used when the state is needed now; otherwise it arrives with the page's own reports.
    const QVariant state = Call(QStringLiteral("state"), {}, &ok);
    if (ok)
        pageState(FDocument, state.toMap());
    return ok;
}

namespace {
const QList<QPair<QString, QString>> &blockFormats()
{
    // Order matters: BlockFormatNames() lists the names as they stand here. Note that "Normal" is
    // the p tag, while "Paragraph" is div.
    static const QList<QPair<QString, QString>> formats = {
        {QStringLiteral("Normal"), QStringLiteral("p")},      {QStringLiteral("Formatted"), QStringLiteral("pre")},
        {QStringLiteral("Address"), QStringLiteral("address")}, {QStringLiteral("Heading 1"), QStringLiteral("h1")},
        {QStringLiteral("Heading 2"), QStringLiteral("h2")},  {QStringLiteral("Heading 3"), QStringLiteral("h3")},
        {QStringLiteral("Heading 4"), QStringLiteral("h4")},  {QStringLiteral("Heading 5"), QStringLiteral("h5")},
        {QStringLiteral("Heading 6"), QStringLiteral("h6")},  {QStringLiteral("Paragraph"), QStringLiteral("div")},
    };
    return formats;
}
}  // namespace

QStringList THTMLEditControl::BlockFormatNames()
{
    QStringList names;
    for (const auto &f : blockFormats())
        names << f.first;
    return names;
}

QString THTMLEditControl::BlockFormatTag(const QString &name)
{
    // Takes either the name or the tag, in any case: "heading 2" and "H2" both give h2. An unknown
    // name gives an empty string, which SetBlockFormat() refuses.
    for (const auto &f : blockFormats())
        if (f.first.compare(name, Qt::CaseInsensitive) == 0 || f.second.compare(name, Qt::CaseInsensitive) == 0)
            return f.second;
    return {};
}

bool THTMLEditControl::SetBlockFormat(const QString &name)
{
    const QString tag = BlockFormatTag(name);
    return !tag.isEmpty() && ExecCommand(QStringLiteral("formatBlock"), tag);
}

bool THTMLEditControl::CanCut() const { return CanDelete(); }
bool THTMLEditControl::CanCopy() const { return !Busy() && FBrowser && FState.Enabled.value(QStringLiteral("hasSelection")); }
bool THTMLEditControl::CanPaste() const { return !Busy() && FBrowser && FReadyDocument == FDocument && FDocument; }
bool THTMLEditControl::CanDelete() const { return CanCopy() && !FBrowseMode; }
// The clipboard commands are the browser's own: the page's execCommand
// may not touch the clipboard (and the designed page's scripts are not
// given that right).
bool THTMLEditControl::Cut() { return CanCut() && FBrowser->TriggerEditAction(TWebEditAction::Cut); }
// CanCopy() has checked that the browser exists, so it must stay on the left of the &&. The same
// holds for Cut() and Paste().
bool THTMLEditControl::Copy() { return CanCopy() && FBrowser->TriggerEditAction(TWebEditAction::Copy); }
bool THTMLEditControl::Paste() { return CanPaste() && FBrowser->TriggerEditAction(TWebEditAction::Paste); }
bool THTMLEditControl::DeleteSelection() { return Call(QStringLiteral("deleteSelection")).toBool(); }
// Goes through ExecCommand(), so the command state is fresh afterwards; DeleteSelection() above
// calls the page directly and leaves that to the page's reports.
bool THTMLEditControl::SelectAll() { return ExecCommand(QStringLiteral("selectAll")); }

bool THTMLEditControl::CanUndo() const { return !Busy() && FBrowser && !FBrowseMode && FState.Enabled.value(QStringLiteral("undo")); }
bool THTMLEditControl::CanRedo() const { return !Busy() && FBrowser && !FBrowseMode && FState.Enabled.value(QStringLiteral("redo")); }

bool THTMLEditControl::Undo()
{
    return commandCall(QStringLiteral("undo"));
}

bool THTMLEditControl::Redo()
{
    return commandCall(QStringLiteral("redo"));
}

bool THTMLEditControl::InsertHTML(const QString &html)
{
    // Refused in browse mode without asking the page, in which case LastFailure() still speaks of
    // the call before.
    return !FBrowseMode && Call(QStringLiteral("insertHTML"), {html}).toBool();
}

std::optional<THTMLEditControl::TFragment> THTMLEditControl::SelectionFragment()
{
    bool ok = false;
    const QVariantMap answer = Call(QStringLiteral("selectionFragment"), {}, &ok).toMap();
    if (!ok)
        return std::nullopt;
    // An answer without these entries gives empty strings; no value at all means that the page did
    // not answer.
    return TFragment{answer.value(QStringLiteral("html")).toString(), answer.value(QStringLiteral("text")).toString()};
}

std::optional<QStringList> THTMLEditControl::PHPIds()
{
    bool ok = false;
    // Any answer that is no list becomes an empty list here, so only a missing answer gives no
    // value.
    const QVariant ids = Call(QStringLiteral("phpIds"), {}, &ok);
    if (!ok)
        return std::nullopt;
    return ids.toStringList();
}

void THTMLEditControl::SetElementPicture(const QString &id, const QImage &picture, const QSize &size, bool resizable)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.isNull())
        picture.save(&buffer, "PNG");
    // The picture travels inside the script as a data address, so no file has to be written for
    // it. A null picture sends an empty address, with the size still given.
    const QString url = png.isEmpty() ? QString() : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    runAsync(QStringLiteral("setPicture"), {id, url, size.width(), size.height(), resizable});
}

void THTMLEditControl::ClearElementPicture(const QString &id)
{
    runAsync(QStringLiteral("clearPicture"), {id});
}

bool THTMLEditControl::PlaceCaretAtEnd(THTMLElement element)
{
    return Call(QStringLiteral("caretToEnd"), {element}).toBool();
}

bool THTMLEditControl::InsertText(const QString &text)
{
    return Call(QStringLiteral("insertText"), {text}).toBool();
}

bool THTMLEditControl::SelectText(const QString &text)
{
    return Call(QStringLiteral("selectText"), {text}).toBool();
}

namespace {
QList<THTMLElement> handleList(const QVariant &value)
{
    QList<THTMLElement> list;
    // Elements are known by number, and an entry that is not a number becomes 0.
    for (const QVariant &v : value.toList())
        list << v.toInt();
    return list;
}
}  // namespace

THTMLElement THTMLEditControl::SelectedElement()
{
    // Zero stands for no element, and a failed call gives it as well; LastFailure() is empty if
    // the page did answer. The same holds for the other methods that return an element.
    return Call(QStringLiteral("selected")).toInt();
}

std::optional<QList<THTMLNamedElement>> THTMLEditControl::NamedElements()
{
    bool ok = false;
    const QVariant answer = Call(QStringLiteral("namedElements"), {}, &ok);
    if (!ok || answer.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<THTMLNamedElement> list;
    for (const QVariant &entry : answer.toList()) {
        const QVariantList parts = entry.toList();
        // Each entry is a number and two texts. One entry of another size rejects the whole
        // answer, so a caller never works on a partial list.
        if (parts.size() != 3)
            return std::nullopt;
        list.append({parts.at(0).toInt(), parts.at(1).toString(), parts.at(2).toString()});
    }
    return list;
}

QList<THTMLElement> THTMLEditControl::ElementsByTagName(const QString &tagName)
{
    // A failed call gives an empty list, just like a tag that does not occur.
    return handleList(Call(QStringLiteral("byTag"), {tagName}));
}

THTMLElement THTMLEditControl::ElementById(const QString &id)
{
    return Call(QStringLiteral("byId"), {id}).toInt();
}

QString THTMLEditControl::TagName(THTMLElement element)
{
    return Call(QStringLiteral("tagName"), {element}).toString();
}

QString THTMLEditControl::Id(THTMLElement element)
{
    // An element without an id and a failed call both give an empty string; Attribute() itself
    // returns no value for them.
    return Attribute(element, QStringLiteral("id")).value_or(QString());
}

QString THTMLEditControl::OuterHTML(THTMLElement element)
{
    return Call(QStringLiteral("outer"), {element}).toString();
}

bool THTMLEditControl::SetOuterHTML(THTMLElement element, const QString &html)
{
    return Call(QStringLiteral("setOuter"), {element, html}).toInt() != 0;
}

QString THTMLEditControl::InnerHTML(THTMLElement element)
{
    return Call(QStringLiteral("inner"), {element}).toString();
}

bool THTMLEditControl::SetInnerHTML(THTMLElement element, const QString &html)
{
    return Call(QStringLiteral("setInner"), {element, html}).toBool();
}

std::optional<QString> THTMLEditControl::Attribute(THTMLElement element, const QString &name)
{
    bool ok = false;
    const QVariant value = Call(QStringLiteral("attr"), {element, name}, &ok);
    // No value covers both a null answer and no answer at all; LastFailure() tells them apart.
    if (!ok || value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

bool THTMLEditControl::SetAttribute(THTMLElement element, const QString &name, const QString &value)
{
    return Call(QStringLiteral("setAttr"), {element, name, value}).toBool();
}

bool THTMLEditControl::RemoveAttribute(THTMLElement element, const QString &name)
{
    return Call(QStringLiteral("removeAttr"), {element, name}).toBool();
}

QString THTMLEditControl::StyleText(THTMLElement element)
{
    return Call(QStringLiteral("style"), {element}).toString();
}

bool THTMLEditControl::SetStyleText(THTMLElement element, const QString &css)
{
    return Call(QStringLiteral("setStyle"), {element, css}).toBool();
}

bool THTMLEditControl::SelectElement(THTMLElement element)
{
    return Call(QStringLiteral("select"), {element}).toBool();
}

THTMLElement THTMLEditControl::InsertElement(const QString &tagName, const QString &attributes, const QString &innerHTML)
{
    return Call(QStringLiteral("insert"), {tagName, attributes, innerHTML}).toInt();
}

THTMLElement THTMLEditControl::AppendChild(THTMLElement parent, const QString &tagName, const QString &innerHTML)
{
    return Call(QStringLiteral("append"), {parent, tagName, innerHTML}).toInt();
}

QStringList THTMLEditControl::StyleSheetClassNames()
{
    return Call(QStringLiteral("classNames")).toStringList();
}

THTMLElement THTMLEditControl::InsertTable(int rows, int columns)
{
    // The table starts with the control's defaults as attribute texts. A width of 80 becomes "80%"
    // when WidthPercent is set and "80" otherwise.
    QVariantMap attrs;
    attrs.insert(QStringLiteral("cellspacing"), QString::number(FTableDefaults.CellSpacing));
    attrs.insert(QStringLiteral("cellpadding"), QString::number(FTableDefaults.CellPadding));
    attrs.insert(QStringLiteral("width"), QString::number(FTableDefaults.Width)
                                              + (FTableDefaults.WidthPercent ? QStringLiteral("%") : QString()));
    attrs.insert(QStringLiteral("border"), QString::number(FTableDefaults.Border));
    return Call(QStringLiteral("insertTable"), {rows, columns, attrs}).toInt();
}

int THTMLEditControl::TableRows(THTMLElement table)
{
    return Call(QStringLiteral("tableRows"), {table}).toInt();
}

int THTMLEditControl::TableColumns(THTMLElement table)
{
    return Call(QStringLiteral("tableColumns"), {table}).toInt();
}

bool THTMLEditControl::ResizeTable(THTMLElement table, int rows, int columns)
{
    return Call(QStringLiteral("resizeTable"), {table, rows, columns}).toBool();
}

// The row, column and cell edits share the page function "table", which takes the step's name and
// a direction. Steps without a direction pass false.
bool THTMLEditControl::InsertRow(bool above) { return Call(QStringLiteral("table"), {QStringLiteral("insertRow"), above}).toBool(); }
bool THTMLEditControl::DeleteRow() { return Call(QStringLiteral("table"), {QStringLiteral("deleteRow"), false}).toBool(); }
bool THTMLEditControl::MoveRow(bool up) { return Call(QStringLiteral("table"), {QStringLiteral("moveRow"), up}).toBool(); }
bool THTMLEditControl::InsertCell() { return Call(QStringLiteral("table"), {QStringLiteral("insertCell"), false}).toBool(); }
bool THTMLEditControl::DeleteCell() { return Call(QStringLiteral("table"), {QStringLiteral("deleteCell"), false}).toBool(); }
bool THTMLEditControl::InsertColumn(bool left) { return Call(QStringLiteral("table"), {QStringLiteral("insertColumn"), left}).toBool(); }
bool THTMLEditControl::DeleteColumn() { return Call(QStringLiteral("table"), {QStringLiteral("deleteColumn"), false}).toBool(); }

bool THTMLEditControl::ToggleAbsolutePosition()
{
    // Run as a command so that the position shown in the command state is up to date when this
    // returns.
    return commandCall(QStringLiteral("toggleAbsolute"));
}

#include "uHTMLEditControl.moc"
