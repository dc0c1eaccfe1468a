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
};

TESSALY_TEST(tst_Waiting)
#include "tst_Waiting.moc"
