#pragma once
// Database work off the window's thread. A Qt SQL connection may only be
// used by the thread that opened it, so the data explorer gives all its
// connections one worker thread: every open, close and catalog read of an
// explorer connection runs there, one job after the other, and the answer
// comes back to the main thread. A slow or unreachable server never stops
// the window; the jobs of a closed worker are dropped.
//
// Jobs hand their results back as copies (a QVariant): the main thread never
// reads a connection's cache while the worker may be filling it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>

#include <functional>

class TKeldaWorker : public QObject {
    Q_OBJECT

public:
    using TJob = std::function<QVariant()>;
    // ok false: error holds the failure's message (class name, ": ", text).
    using TDone = std::function<void(bool ok, const QString &error, const QVariant &result)>;

    explicit TKeldaWorker(QObject *parent = nullptr);
    // Waits for the running job to end, then stops the thread.
    ~TKeldaWorker() override;

    // Queues a job; done runs later on the main thread unless context is
    // gone by then.
    void Run(TJob job, QObject *context, TDone done);
    // Runs work on the worker's thread after the jobs queued before it and
    // waits for it (exceptions are dropped). For shutdown: connections opened
    // there are closed there.
    void RunBlocking(const std::function<void()> &work);
    // Jobs queued or running.
    int Pending() const { return FPending; }
    // Waits (processing events) until no job is queued or running, at most
    // timeoutMs; false on time-out. For tests and shutdown.
    bool WaitIdle(int timeoutMs);

signals:
    void Idle();

private:
    QThread FThread;
    QObject *FRunner = nullptr;  // lives in FThread; runs the queued jobs
    int FPending = 0;
};

// The text of a failure as the dialogs show it: the error's class name,
// ": " and its message.
QString KeldaErrorText(const std::exception &e);
