/*
 * Runs jobs one after another on a single long-lived thread and delivers their answers on the
 * thread of the TKeldaWorker object. Run posts a job to FRunner, which lives on the worker thread;
 * the job's result or error text is posted back, where the callback runs and the pending count
 * falls. FPending is touched only on the owner's side, so it needs no lock.
 */
#include "dataexplorer/uKeldaWorker.h"

#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uSQLConnection.h"
#include "platform/Waiting.h"

#include <QMetaObject>

// The specific classes are tried before the general fallback, which can offer only what().
QString KeldaErrorText(const std::exception &e)
{
    if (auto *kelda = dynamic_cast<const EKeldaError *>(&e))
        return kelda->ClassName() + QStringLiteral(": ") + kelda->Message();
    if (auto *file = dynamic_cast<const EConnectionsFileError *>(&e))
        return QStringLiteral("EConnectionsFileError: ") + file->Message();
    return QStringLiteral("Exception: ") + QString::fromLocal8Bit(e.what());
}

TKeldaWorker::TKeldaWorker(QObject *parent) : QObject(parent)
{
    FThread.setObjectName(QStringLiteral("Kelda worker"));
    // Created without a parent, because Qt does not move an object that has one to another thread;
    // the finished signal deletes it instead.
    FRunner = new QObject;
    FRunner->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, FRunner, &QObject::deleteLater);
    FThread.start();
}

TKeldaWorker::~TKeldaWorker()
{
    FThread.quit();
    // A QThread must not be destroyed while it is running, so this blocks until the current job
    // returns.
    FThread.wait();
}

void TKeldaWorker::Run(TJob job, QObject *context, TDone done)
{
    ++FPending;
    QPointer<TKeldaWorker> self(this);
    QPointer<QObject> target(context);
    QMetaObject::invokeMethod(FRunner, [self, target, job = std::move(job), done = std::move(done)] {
        bool ok = true;
        QString error;
        QVariant result;
        try {
            result = job();
        } catch (const std::exception &e) {
            ok = false;
            error = KeldaErrorText(e);
        } catch (...) {
            ok = false;
            error = QStringLiteral("Exception: unknown failure");
        }
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, target, done, ok, error, result] {
            if (!self)
                return;
            if (target && done)
                done(ok, error, result);
            // Counted down after done has run, even when done was skipped. If done queues another
            // job the count goes from 1 to 2 and back to 1, and Idle is not emitted yet.
            if (--self->FPending == 0)
                emit self->Idle();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Must not be called from the worker thread itself, which would then wait for itself forever.
// Capturing work by reference is fine because the caller is blocked until it ends. Without a
// running thread, work is not run.
void TKeldaWorker::RunBlocking(const std::function<void()> &work)
{
    if (!FThread.isRunning())
        return;
    QMetaObject::invokeMethod(FRunner, [&work] {
        try {
            work();
        } catch (...) {
        }
    }, Qt::BlockingQueuedConnection);
}

bool TKeldaWorker::WaitIdle(int timeoutMs)
{
    return WaitUntil([this] { return FPending == 0; }, timeoutMs);
}
