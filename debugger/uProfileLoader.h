#pragma once
// Reads a profile on a worker thread, so that a file of hundreds of
// megabytes never stops the window: progress comes as a percentage, the
// load can be cancelled, and the finished profile is taken over on the main
// thread. Deleting the loader cancels a running load and waits for the
// worker, which checks the cancel flag every few thousand lines.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QThread;
class TXDebugProfiler;

class TProfileLoader : public QObject
{
    Q_OBJECT
public:
    explicit TProfileLoader(QObject *parent = nullptr);
    ~TProfileLoader() override;

    // Starts reading (a running load is cancelled first).
    void Start(const QString &fileName);
    void Cancel();
    bool IsRunning() const;
    // The profile read by the load that reported Finished (null when it was
    // cancelled or failed); the caller owns it.
    std::unique_ptr<TXDebugProfiler> TakeProfile();
    // The failure of that load ("" when none).
    QString ErrorText() const;
    bool WasCancelled() const;

signals:
    void Progress(int percent);
    void Finished();

private:
    void stopWorker();

    struct TShared
    {
        std::atomic_bool cancel{false};
        std::atomic_int percent{-1};
        std::mutex lock;
        std::unique_ptr<TXDebugProfiler> profile;
        QString error;
        bool cancelled = false;
    };
    std::shared_ptr<TShared> FShared;
    QThread *FThread = nullptr;
};
