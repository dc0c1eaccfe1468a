/*
 * Runs one profile load at a time on a worker thread and hands over its outcome through a TShared
 * block made afresh for each load. The worker fills the block under its lock and then queues
 * Finished, after which TakeProfile, ErrorText and WasCancelled read it. Queued calls compare
 * their block with the current one, so those of a replaced load are dropped.
 */
#include "debugger/uProfileLoader.h"

#include "debugger/uXDebugProfiler.h"

#include <QPointer>
#include <QThread>

TProfileLoader::TProfileLoader(QObject *parent)
    : QObject(parent)
{
}

TProfileLoader::~TProfileLoader()
{
    stopWorker();
}

void TProfileLoader::stopWorker()
{
    if (!FThread)
        return;
    // Set before the wait, which would otherwise last until the whole file is read.
    if (FShared)
        FShared->cancel = true;
    FThread->wait();
    delete FThread;
    FThread = nullptr;
}

void TProfileLoader::Start(const QString &fileName)
{
    stopWorker();
    auto shared = std::make_shared<TShared>();
    FShared = shared;
    QPointer<TProfileLoader> self(this);
    FThread = QThread::create([shared, fileName, self] {
        auto profiler = std::make_unique<TXDebugProfiler>();
        QString error;
        try {
            profiler->LoadFromFile(fileName, [shared, self](qint64 done, qint64 total) {
                if (shared->cancel)
                    return false;
                const int percent = total > 0 ? int(done * 100 / total) : 0;
                // With 50 of 200 bytes done this is 25, and an unknown total gives 0. The stored
                // value starts at -1, so the first report is signalled even at 0; after that only
                // a change is.
                if (percent != shared->percent.exchange(percent) && self)
                    QMetaObject::invokeMethod(self, [self, shared, percent] {
                        if (self && self->FShared == shared)
                            emit self->Progress(percent);
                    }, Qt::QueuedConnection);
                return true;
            });
        } catch (const EInvalidProfilerFileFormat &e) {
            error = e.Message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            // A cancel that comes after the last line was read still counts, and the profile is
            // then not kept.
            shared->cancelled = profiler->Cancelled() || shared->cancel;
            shared->error = error;
            if (!shared->cancelled && error.isEmpty())
                shared->profile = std::move(profiler);
        }
        if (self)
            QMetaObject::invokeMethod(self, [self, shared] {
                if (self && self->FShared == shared)
                    emit self->Finished();
            }, Qt::QueuedConnection);
    });
    FThread->setObjectName(QStringLiteral("Profile loader"));
    FThread->start();
}

void TProfileLoader::Cancel()
{
    // Returns at once; the worker stops at its next check and Finished still follows.
    if (FShared)
        FShared->cancel = true;
}

bool TProfileLoader::IsRunning() const
{
    return FThread && FThread->isRunning();
}

std::unique_ptr<TXDebugProfiler> TProfileLoader::TakeProfile()
{
    if (!FShared)
        return nullptr;
    std::lock_guard<std::mutex> guard(FShared->lock);
    // Moves the profile out, so a second call returns null.
    return std::move(FShared->profile);
}

QString TProfileLoader::ErrorText() const
{
    if (!FShared)
        return QString();
    std::lock_guard<std::mutex> guard(FShared->lock);
    return FShared->error;
}

bool TProfileLoader::WasCancelled() const
{
    if (!FShared)
        return false;
    std::lock_guard<std::mutex> guard(FShared->lock);
    return FShared->cancelled;
}
