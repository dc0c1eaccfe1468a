#pragma once
// Waiting while the window stays alive: the event loop runs until a
// condition holds or a time-out passes.
//
// A TWaitGuard stands for one waiting operation (waiting for a parse, for the
// local server to start, ...). While a wait with a guard runs, events are
// processed, and a handler among them may start the same operation again; a
// nested WaitUntil with the same guard then returns false at once instead of
// waiting inside the wait.

#include <functional>

// What a wait does with the user's keys and clicks that come meanwhile:
// delivered as they come, or held until the wait ends (for a wait whose
// caller must not be entered again by the user's next command, such as a
// question to a web page whose answer a value is made of). Held input is
// not lost: it is delivered in its order once the wait is over.
enum class TWaitInput { Delivered, Held };

class TWaitGuard
{
public:
    bool Busy() const { return FBusy; }

private:
    friend bool WaitUntil(const std::function<bool()> &condition, int timeoutMs, TWaitGuard *guard,
                          TWaitInput input);
    bool FBusy = false;
};

// Returns true as soon as condition() holds (at once when it already does),
// false when timeoutMs passed first or the guard is busy. A negative
// timeoutMs waits without a limit. The condition is tested every few
// milliseconds and whenever the event loop is asked to exit. Without an
// application object it only sleeps between the tests.
// Tests wait with it too: QTest::qWaitFor sleeps between its passes, so
// every task another thread posts to the main thread (the web engine posts
// one for each step of a page load) waits for the sleep to end, and a page
// that loads in 30 ms takes over a second.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs, TWaitGuard *guard = nullptr,
               TWaitInput input = TWaitInput::Delivered);
