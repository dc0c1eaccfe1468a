#pragma once
// Waiting while the window stays alive: the event loop runs until a
// condition holds or a time-out passes.
//
// A TWaitGuard stands for one waiting operation (waiting for a parse, for the
// local server to start, ...). While a wait with a guard runs, events are
// processed, and a handler among them may start the same operation again; a
// nested WaitUntil with the same guard then returns false at once instead of
// waiting inside the wait.
//
// Nested waits and the work they put off. A wait is nested when it starts
// inside the delivery of an event: the handler that waits (a key press, a
// timer, a page's report) is still on the stack below it, and it may hold
// what the timers and reports running in the wait would free. The
// application object marks every delivery (TEventDelivery); a wait that
// starts outside any delivery (a test's own step, the start-up before the
// event loop runs) stands in for the event loop itself and is not nested.
// While a nested wait runs:
// - the user's keys and clicks are held (delivered in order once it ends),
//   unless the wait is one the user ends through a window of its own (a
//   progress window's Cancel: TWaitInput::Delivered);
// - work that frees, re-binds or rebuilds is put off (RunOutsideWaits): it
//   runs once the outermost nested wait has returned, in a later turn of the
//   event loop, when the handler that waited has returned as well.
// A loop of its own (a run of the PHP engine, events processed during a long
// computation) counts as a nested wait through TNestedWaitScope, and holds
// the user's input through TInputHold.

#include <QEventLoop>
#include <QObject>

#include <functional>

// What a wait does with the user's keys and clicks that come meanwhile:
// held while the wait is nested and delivered at the outermost level
// (Default), held until the wait ends (Held), or delivered as they come
// (Delivered: a wait whose window offers the user a way to end it). Held
// input is not lost: it is delivered in its order once the wait is over.
enum class TWaitInput { Default, Held, Delivered };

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
               TWaitInput input = TWaitInput::Default);

// Marks the delivery of one event (the application object's notify) for as
// long as it lives.
class TEventDelivery
{
public:
    TEventDelivery();
    ~TEventDelivery();
    TEventDelivery(const TEventDelivery &) = delete;
    TEventDelivery &operator=(const TEventDelivery &) = delete;
};

// Counts as a nested wait for as long as it lives, when it starts inside an
// event's delivery (see above). WaitUntil makes one; a loop of its own makes
// its own.
class TNestedWaitScope
{
public:
    TNestedWaitScope();
    ~TNestedWaitScope();
    TNestedWaitScope(const TNestedWaitScope &) = delete;
    TNestedWaitScope &operator=(const TNestedWaitScope &) = delete;
    // Whether this scope is a nested wait (it started inside a delivery).
    bool Nested() const { return FNested; }

private:
    bool FNested = false;
};

// Holds the user's keys and clicks, when asked to, for as long as it lives:
// the loop it guards runs with Flags(), which leave them queued (delivered
// in their order once the loop has ended), and WaitsHoldingInput() counts
// it meanwhile. WaitUntil makes one; a loop of its own makes its own.
class TInputHold
{
public:
    explicit TInputHold(bool hold);
    ~TInputHold();
    TInputHold(const TInputHold &) = delete;
    TInputHold &operator=(const TInputHold &) = delete;
    bool Holds() const { return FHold; }
    QEventLoop::ProcessEventsFlags Flags() const;

private:
    bool FHold = false;
};

// How many waits running now hold the user's keys and clicks (0: they are
// delivered as they come). Input given while it is above 0 reaches its
// window only after those waits have ended.
int WaitsHoldingInput();

// Code that stands in for the event loop while it lives: the steps of a
// self-test, run from one timer event of the runner, drive the IDE as a
// user would and wait for what their keys and clicks cause, as a test
// program's steps do. What they call counts as outside any event's
// delivery (their waits are not nested, so work put off runs in them);
// the events delivered in their waits are deliveries again. Made only
// where no nested wait runs below (its work would run above that wait).
class TEventLoopStandIn
{
public:
    TEventLoopStandIn();
    ~TEventLoopStandIn();
    TEventLoopStandIn(const TEventLoopStandIn &) = delete;
    TEventLoopStandIn &operator=(const TEventLoopStandIn &) = delete;

private:
    int FDepth = 0;
};

// Whether the calling code runs inside an event's delivery.
bool InsideEventDelivery();
// Whether a nested wait is running below the calling code.
bool InsideNestedWait();
// Runs work at once outside nested waits; inside one, puts it off until the
// outermost nested wait has returned (see above), and then runs it only
// while context lives (no context: always). Pieces put off run in the
// order they were put off, each in a turn of the event loop of its own.
// Main thread only.
void RunOutsideWaits(QObject *context, std::function<void()> work);
// How many pieces of work are put off now.
int PutOffWorkCount();
