#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>

namespace {

const int kPollMs = 5;

// Per thread: the application object delivers events of every thread
// through its notify, and a worker's waits are no concern of the window.
thread_local int tDeliveryDepth = 0;
thread_local int tNestedWaits = 0;
thread_local int tInputHolds = 0;

struct TPutOffWork
{
    QPointer<QObject> Context;
    bool Bound = false;
    std::function<void()> Work;
};

// Main thread only.
std::deque<TPutOffWork> &putOff()
{
    static std::deque<TPutOffWork> work;
    return work;
}

bool gRunnerPosted = false;

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void postRunner();

// Runs the first piece put off, in a turn of the event loop of its own;
// the rest follow in the next turns. Inside a nested wait nothing runs: the
// end of the outermost one posts the runner again.
void runPutOff()
{
    gRunnerPosted = false;
    if (tNestedWaits > 0 || putOff().empty())
        return;
    TPutOffWork next = std::move(putOff().front());
    putOff().pop_front();
    if (!putOff().empty())
        postRunner();
    if (next.Bound && !next.Context)
        return;
    next.Work();
}

void postRunner()
{
    if (gRunnerPosted || !QCoreApplication::instance())
        return;
    gRunnerPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &runPutOff, Qt::QueuedConnection);
}

}  // namespace

TEventDelivery::TEventDelivery()
{
    ++tDeliveryDepth;
}

TEventDelivery::~TEventDelivery()
{
    --tDeliveryDepth;
}

TEventLoopStandIn::TEventLoopStandIn() : FDepth(tNestedWaits > 0 ? -1 : tDeliveryDepth)
{
    // Below a nested wait the steps stay nested: what they put off must
    // not run above that wait.
    if (FDepth >= 0)
        tDeliveryDepth = 0;
}

TEventLoopStandIn::~TEventLoopStandIn()
{
    if (FDepth >= 0)
        tDeliveryDepth = FDepth;
}

TNestedWaitScope::TNestedWaitScope() : FNested(tDeliveryDepth > 0)
{
    if (FNested)
        ++tNestedWaits;
}

TNestedWaitScope::~TNestedWaitScope()
{
    if (FNested && --tNestedWaits == 0 && onMainThread() && !putOff().empty())
        postRunner();
}

TInputHold::TInputHold(bool hold) : FHold(hold)
{
    if (FHold)
        ++tInputHolds;
}

TInputHold::~TInputHold()
{
    if (FHold)
        --tInputHolds;
}

QEventLoop::ProcessEventsFlags TInputHold::Flags() const
{
    return FHold ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

int WaitsHoldingInput()
{
    return tInputHolds;
}

bool InsideEventDelivery()
{
    return tDeliveryDepth > 0;
}

bool InsideNestedWait()
{
    return tNestedWaits > 0;
}

void RunOutsideWaits(QObject *context, std::function<void()> work)
{
    if (!work)
        return;
    if (!InsideNestedWait() || !onMainThread()) {
        work();
        return;
    }
    putOff().push_back({context, context != nullptr, std::move(work)});
}

int PutOffWorkCount()
{
    return int(putOff().size());
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs, TWaitGuard *guard, TWaitInput input)
{
    if (guard && guard->FBusy)
        return false;
    if (condition())
        return true;
    if (timeoutMs == 0)
        return false;

    struct Release
    {
        TWaitGuard *guard;
        ~Release()
        {
            if (guard)
                guard->FBusy = false;
        }
    } release{guard};
    if (guard)
        guard->FBusy = true;

    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                  : QDeadlineTimer(timeoutMs, Qt::PreciseTimer);
    if (!QCoreApplication::instance()) {
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(kPollMs);
        }
        return true;
    }

    const TNestedWaitScope scope;
    const TInputHold hold(input == TWaitInput::Held || (input == TWaitInput::Default && scope.Nested()));
    bool held = false;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            held = true;
            loop.quit();
        } else if (deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start();
    loop.exec(hold.Flags());
    // The loop also ends when the application exits; report the truth then.
    return held || condition();
}
