/*
 * Runs slow work on a temporary thread while the calling thread waits behind a progress dialog
 * that can be cancelled. KeldaRunWithProgress is the core; KeldaProbeConnection gives it a
 * throwaway connection to open and close, and KeldaOpenInForeground probes first and then opens
 * the real connection on the caller's thread. The two threads meet only in a shared result, which
 * outlives whichever of them finishes first.
 */
#include "dataexplorer/uKeldaWait.h"

#include "dataexplorer/uKeldaWorker.h"
#include "dataexplorer/uSQLConnection.h"
#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

struct TSharedResult {
    std::mutex Lock;
    std::atomic<bool> Done{false};
    bool Ok = false;
    QString Error;
};

}  // namespace

bool KeldaRunWithProgress(QWidget *parent, const QString &text, std::function<void()> work,
                          QString *error)
{
    // Shared ownership matters on a cancel: this function returns while the thread may still be
    // running and has yet to write its result.
    auto shared = std::make_shared<TSharedResult>();
    QThread *thread = QThread::create([shared, work = std::move(work)] {
        bool ok = true;
        QString why;
        try {
            work();
        } catch (const std::exception &e) {
            ok = false;
            why = KeldaErrorText(e);
        } catch (...) {
            ok = false;
            why = QStringLiteral("Exception: unknown failure");
        }
        std::lock_guard<std::mutex> guard(shared->Lock);
        shared->Ok = ok;
        shared->Error = why;
        // Set last and under the lock, so a waiter that sees Done and then takes the lock reads a
        // complete Ok and Error.
        shared->Done = true;
    });
    // Nothing waits for the thread, so the thread object deletes itself once it has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();

    bool cancelled = false;
    {
        QProgressDialog progress(text, QStringLiteral("Cancel"), 0, 0, parent);
        progress.setWindowTitle(QStringLiteral("Data Explorer"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(400);
        progress.setAutoClose(false);
        // With a range of 0 to 0 the value 0 is already the maximum, so automatic reset would end
        // the dialog at the setValue call below.
        progress.setAutoReset(false);
        progress.setValue(0);
        QObject::connect(&progress, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });
        // The progress window's Cancel takes the user's click.
        WaitUntil([&] { return shared->Done.load() || cancelled; }, 24 * 3600 * 1000, nullptr, TWaitInput::Delivered);
    }
    // Done decides, not the cancelled flag: work that finished just as the user cancelled still
    // reports its real result. Running out the 24 hour limit also counts as cancelled.
    if (!shared->Done.load()) {
        if (error)
            *error = QStringLiteral("Cancelled");
        return false;
    }
    std::lock_guard<std::mutex> guard(shared->Lock);
    if (error)
        *error = shared->Error;
    return shared->Ok;
}

bool KeldaProbeConnection(QWidget *parent, const QString &driverName, const QStringList &params,
                          QString *error)
{
    return KeldaRunWithProgress(parent, QStringLiteral("Connecting..."), [driverName, params] {
        TSQLConnection probe;
        probe.SetLoginPrompt(false);
        probe.SetDriverName(driverName);
        probe.SetParams(params);
        probe.Open();
        probe.Close();
    }, error);
}

void KeldaOpenInForeground(QWidget *parent, TSQLConnection *connection)
{
    if (connection->Connected())
        return;
    QString error;
    if (!KeldaProbeConnection(parent, connection->DriverName(), connection->Params(), &error)) {
        // The probe's text already names the class.
        const qsizetype colon = error.indexOf(QStringLiteral(": "));
        // "EKeldaError: refused" has its colon at 11, so mid(13) leaves "refused", and the new
        // exception does not carry the class name twice. "Cancelled" has no ": " and passes
        // unchanged.
        throw EKeldaError(colon > 0 && error.left(colon) == QLatin1String("EKeldaError")
                              ? error.mid(colon + 2) : error);
    }
    connection->Open();
}
