#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

const int kPollMs = 5;

}  // namespace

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
    loop.exec(input == TWaitInput::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    // The loop also ends when the application exits; report the truth then.
    return held || condition();
}
