#include "platform/Waiting.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class tst_Waiting : public QObject
{
    Q_OBJECT

private slots:
    void conditionAlreadyTrue()
    {
        int calls = 0;
        QVERIFY(WaitUntil([&] { return ++calls > 0; }, 0));
        QCOMPARE(calls, 1);
        QVERIFY(!WaitUntil([] { return false; }, 0));
    }

    void eventsRunWhileWaiting()
    {
        bool done = false;
        QTimer::singleShot(30, [&] { done = true; });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(WaitUntil([&] { return done; }, 5000));
        QVERIFY(clock.elapsed() < 2000);
    }

    void timeOut_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("short") << 20;
        QTest::newRow("longer") << 120;
    }
    void timeOut()
    {
        QFETCH(int, timeoutMs);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!WaitUntil([] { return false; }, timeoutMs));
        QVERIFY(clock.elapsed() >= timeoutMs);
        QVERIFY(clock.elapsed() < timeoutMs + 1000);
    }

    void noLimit()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        QVERIFY(WaitUntil([&] { return ticks >= 5; }, -1));
    }

    void nestedWaitWithTheSameGuardReturnsAtOnce()
    {
        TWaitGuard guard;
        TWaitGuard other;
        bool nestedSame = true, nestedOther = false, nestedFree = false, inner = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(guard.Busy());
            QElapsedTimer clock;
            clock.start();
            nestedSame = WaitUntil([] { return true; }, 1000, &guard);
            QVERIFY(clock.elapsed() < 100);
            nestedOther = WaitUntil([] { return true; }, 1000, &other);
            nestedFree = WaitUntil([&] { return true; }, 1000);
            inner = true;
        });
        QVERIFY(WaitUntil([&] { return inner; }, 5000, &guard));
        QVERIFY(!nestedSame);
        QVERIFY(nestedOther);
        QVERIFY(nestedFree);
        QVERIFY(!guard.Busy());
        // Free again after a time-out too.
        QVERIFY(!WaitUntil([] { return false; }, 10, &guard));
        QVERIFY(!guard.Busy());
        QVERIFY(WaitUntil([] { return true; }, 10, &guard));
    }

    // A test's own steps run outside any event's delivery: its waits stand
    // in for the event loop. A wait started inside a delivery (a timer's
    // handler here) is nested, and so is one inside that one.
    void aWaitInsideADeliveryIsNested()
    {
        QVERIFY(!InsideEventDelivery());
        bool outerSeen = false, outerNested = false, innerNested = false, insideHandler = false, done = false;
        QVERIFY(WaitUntil(
            [&] {
                outerSeen = true;
                outerNested = outerNested || InsideNestedWait();
                return done;
            },
            0) == false);
        QTimer::singleShot(0, [&] {
            insideHandler = InsideEventDelivery();
            WaitUntil(
                [&] {
                    innerNested = InsideNestedWait();
                    return true;
                },
                1000);
            // An answer that is there at once runs no loop: no wait ran.
            QVERIFY(!InsideNestedWait());
            bool ticked = false;
            QTimer::singleShot(5, [&] { ticked = true; });
            WaitUntil(
                [&] {
                    innerNested = innerNested || InsideNestedWait();
                    return ticked;
                },
                5000);
            done = true;
        });
        QVERIFY(WaitUntil([&] { return done; }, 5000));
        QVERIFY(outerSeen);
        QVERIFY(!outerNested);
        QVERIFY(insideHandler);
        QVERIFY(innerNested);
        QVERIFY(!InsideNestedWait());
    }

    // The waits that hold the user's input are counted while they run, as
    // a timer firing inside them sees: a nested wait by default, any wait
    // asked to hold, none asked to deliver, and no wait of a test's own step.
    void waitsThatHoldInputAreCounted()
    {
        QCOMPARE(WaitsHoldingInput(), 0);
        const auto seenByATimer = [](TWaitInput input, bool nested) {
            int seen = -1;
            const auto wait = [&seen, input] {
                QTimer::singleShot(5, [&seen] { seen = WaitsHoldingInput(); });
                WaitUntil([&seen] { return seen >= 0; }, 5000, nullptr, input);
            };
            if (nested) {
                bool done = false;
                QTimer::singleShot(0, [&] {
                    wait();
                    done = true;
                });
                WaitUntil([&done] { return done; }, 10000);
            } else {
                wait();
            }
            return seen;
        };
        QCOMPARE(seenByATimer(TWaitInput::Default, false), 0);
        QCOMPARE(seenByATimer(TWaitInput::Default, true), 1);
        QCOMPARE(seenByATimer(TWaitInput::Held, false), 1);
        QCOMPARE(seenByATimer(TWaitInput::Delivered, true), 0);
        QCOMPARE(WaitsHoldingInput(), 0);
        {
            const TInputHold none(false);
            QCOMPARE(WaitsHoldingInput(), 0);
            QCOMPARE(none.Flags(), QEventLoop::ProcessEventsFlags(QEventLoop::AllEvents));
            const TInputHold hold(true);
            QCOMPARE(WaitsHoldingInput(), 1);
            QCOMPARE(hold.Flags(), QEventLoop::ProcessEventsFlags(QEventLoop::ExcludeUserInputEvents));
        }
        QCOMPARE(WaitsHoldingInput(), 0);
    }

    // Work put off inside a nested wait runs neither inside it nor inside
    // another nested wait of the same handler, nor before that handler has
    // returned: in a later turn of the event loop, in the order it was put
    // off. Outside nested waits it runs at once.
    void workIsPutOffUntilTheOutermostWaitReturned()
    {
        QStringList log;
        bool handlerDone = false;
        RunOutsideWaits(nullptr, [&] { log << QStringLiteral("at once"); });
        QCOMPARE(log, QStringList{QStringLiteral("at once")});
        log.clear();
        QTimer::singleShot(0, [&] {
            bool first = false;
            QTimer::singleShot(5, [&] {
                // A timer firing inside the handler's wait.
                RunOutsideWaits(nullptr, [&] { log << QStringLiteral("one"); });
                RunOutsideWaits(nullptr, [&] { log << QStringLiteral("two"); });
                first = true;
            });
            WaitUntil([&] { return first; }, 5000);
            log << QStringLiteral("first wait returned");
            QCOMPARE(PutOffWorkCount(), 2);
            // A second wait of the same handler runs events; the work put
            // off still waits.
            bool second = false;
            QTimer::singleShot(20, [&] { second = true; });
            WaitUntil([&] { return second; }, 5000);
            log << QStringLiteral("handler returns");
            handlerDone = true;
        });
        QVERIFY(WaitUntil([&] { return handlerDone && PutOffWorkCount() == 0; }, 5000));
        QCOMPARE(log, (QStringList{QStringLiteral("first wait returned"), QStringLiteral("handler returns"),
                                   QStringLiteral("one"), QStringLiteral("two")}));
    }

    // Work of an object that went meanwhile is dropped.
    void putOffWorkOfAGoneObjectIsDropped()
    {
        auto *context = new QObject;
        bool ran = false, handlerDone = false;
        QTimer::singleShot(0, [&] {
            bool fired = false;
            QTimer::singleShot(5, [&] {
                RunOutsideWaits(context, [&] { ran = true; });
                fired = true;
            });
            WaitUntil([&] { return fired; }, 5000);
            delete context;
            handlerDone = true;
        });
        QVERIFY(WaitUntil([&] { return handlerDone && PutOffWorkCount() == 0; }, 5000));
        QVERIFY(!ran);
    }

    // A loop of its own counts as a nested wait while its scope lives.
    void aLoopOfItsOwnPutsOffWork()
    {
        bool ran = false, handlerDone = false, ranInLoop = false;
        QTimer::singleShot(0, [&] {
            {
                const TNestedWaitScope loop;
                QVERIFY(loop.Nested());
                RunOutsideWaits(nullptr, [&] { ran = true; });
                QCoreApplication::processEvents();
                ranInLoop = ran;
            }
            handlerDone = true;
        });
        QVERIFY(WaitUntil([&] { return handlerDone && ran; }, 5000));
        QVERIFY(!ranInLoop);
        const TNestedWaitScope outside;
        QVERIFY(!outside.Nested());
    }

    // Steps that stand in for the event loop (a self-test's, run from one
    // timer event) wait as a test program's steps do: not nested; the
    // events their waits deliver are deliveries again. Below a nested wait
    // they stay nested.
    void stepsStandingInForTheEventLoop()
    {
        bool handlerDone = false, notNested = false, inner = false, putOffRan = false, belowWait = false;
        QTimer::singleShot(0, [&] {
            {
                const TEventLoopStandIn steps;
                notNested = !InsideEventDelivery();
                bool fired = false;
                QTimer::singleShot(5, [&] {
                    inner = InsideEventDelivery();
                    fired = true;
                });
                WaitUntil([&] { return fired; }, 5000);
                RunOutsideWaits(nullptr, [&] { putOffRan = true; });
            }
            bool fired = false;
            QTimer::singleShot(5, [&] {
                const TEventLoopStandIn steps;
                belowWait = InsideEventDelivery();
                fired = true;
            });
            WaitUntil([&] { return fired; }, 5000);
            handlerDone = true;
        });
        QVERIFY(WaitUntil([&] { return handlerDone; }, 5000));
        QVERIFY(notNested);
        QVERIFY(inner);
        QVERIFY(putOffRan);
        QVERIFY(belowWait);
    }
};

TESSALY_TEST(tst_Waiting)
#include "tst_Waiting.moc"
