// The kiosk's clock and timers under a manual clock.

#include "core/clock.h"

#include <QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

// Each test but the last puts a ManualClock on the stack, and Clock and KioskTimer follow it while
// it lives. Time stands still until advance() moves it. Due timers fire and sleeping coroutines
// resume inside that call, so the next line can check the result without running an event loop.
class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void timersFireInDueOrder()
    {
        ManualClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::LocalTime));
        QStringList fired;
        KioskTimer idle;
        idle.setSingleShot(true);
        connect(&idle, &KioskTimer::timeout, this, [&] { fired << QStringLiteral("idle@%1").arg(Clock::now().time().toString()); });
        KioskTimer poll;
        connect(&poll, &KioskTimer::timeout, this, [&] { fired << QStringLiteral("poll@%1").arg(Clock::now().time().toString()); });
        idle.start(60s);
        poll.start(25s);

        // The poll timer is due at 25 s, 50 s and 75 s, the idle timer at 60 s. The expected texts
        // show that Clock::now() in a slot gives the timer's due time, not the end of the advance.
        clock.advance(59s);
        QCOMPARE(fired, QStringList({"poll@12:00:25", "poll@12:00:50"}));
        clock.advance(1s);
        QCOMPARE(fired.last(), QStringLiteral("idle@12:01:00"));
        QVERIFY(!idle.isActive());
        QVERIFY(poll.isActive());
        QCOMPARE(Clock::now(), QDateTime(QDate(2024, 3, 1), QTime(12, 1), Qt::LocalTime));
    }

    void restartingPushesTheDueTime()
    {
        ManualClock clock;
        int fired = 0;
        KioskTimer t;
        t.setSingleShot(true);
        connect(&t, &KioskTimer::timeout, this, [&] { ++fired; });
        t.start(10s);
        clock.advance(9s);
        t.start(10s); // a touch restarts the idle timer
        // The restart at 9 s moved the due time from 10 s to 19 s, so 18 s is still too early.
        clock.advance(9s);
        QCOMPARE(fired, 0);
        clock.advance(1s);
        QCOMPARE(fired, 1);
        t.start(10s);
        t.stop();
        clock.advance(20s);
        QCOMPARE(fired, 1);
    }

    void sleepResumesTheCoroutine()
    {
        ManualClock clock;
        QStringList steps;
        auto flow = [&]() -> QCoro::Task<> {
            steps << QStringLiteral("start");
            co_await KioskTimer::sleep(2s);
            steps << QStringLiteral("after 2s");
            co_await KioskTimer::sleep(100ms);
            steps << QStringLiteral("after 2.1s");
        };
        // The closure holds the captures that the coroutine uses, so flow must outlive the task.
        // The body runs up to its first co_await during this call.
        auto task = flow();
        QCOMPARE(steps, QStringList({"start"}));
        clock.advance(1999ms);
        QCOMPARE(steps.size(), 1);
        clock.advance(1ms);
        QCOMPARE(steps.size(), 2);
        clock.advance(100ms);
        QCOMPARE(steps.last(), QStringLiteral("after 2.1s"));
    }

    void realClockWhenNoneIsInstalled()
    {
        // Taken before the clock is read, so that the clock's later reading cannot be smaller.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(Clock::now() >= before);
        QVERIFY(!Clock::nowLocal().isUtc());
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
