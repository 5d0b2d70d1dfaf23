#pragma once

// The kiosk's clock and timers.
//
// Every time-based behaviour of the kiosk (idle time-outs, polling, retries, carousels, request
// time-outs) runs on KioskTimer and reads the time from Clock, never from QTimer or QDateTime
// directly. In production they follow the system clock; a test installs a ManualClock and moves
// time forward by hand, so a 60-second time-out is tested in microseconds.

#include "records/engine/datetime.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <vector>

class KioskTimer;

class Clock
{
public:
    // The local date and time.
    static QDateTime now();
    // The local date and time with microseconds, as the records carry it.
    static rec::DateTime nowLocal();

private:
    friend class ManualClock;
    friend class KioskTimer;
    static class ManualClock *s_manual;
};

// A clock that stands still until advanced. Installing one switches every KioskTimer created
// afterwards on the same thread, and Clock::now(), over to it; destroying it switches back to the
// system clock.
class ManualClock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::LocalTime));
    ~ManualClock();
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now) { m_now = now; }

    // Moves time forward, firing every timer that falls due on the way, in order of due time.
    // Events posted by the timers' handlers are processed after each firing, so coroutines that
    // awaited a timer run on before time moves further.
    void advance(std::chrono::milliseconds by);

    // The manual clock that drives this process's timers, or nullptr on the system clock (a test
    // helper moves it past what the screens wait for).
    static ManualClock *installed() { return Clock::s_manual; }

    int activeTimers() const;
    // How many running timers were started with this interval (a test tells a poll's wait from a
    // call's time-out by it).
    int activeTimers(std::chrono::milliseconds interval) const;

private:
    friend class KioskTimer;
    void add(KioskTimer *timer);
    void remove(KioskTimer *timer);

    QDateTime m_now;
    qint64 m_elapsed = 0;
    QThread *m_thread;
    std::vector<KioskTimer *> m_timers;
};

class KioskTimer : public QObject
{
    Q_OBJECT
public:
    explicit KioskTimer(QObject *parent = nullptr);
    ~KioskTimer() override;

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_active; }
    // The time left until it fires; 0 when it is not running.
    std::chrono::milliseconds remainingTime() const;

    void start();
    void start(std::chrono::milliseconds interval);
    void stop();

    // Awaits the given time on the kiosk's clock.
    static QCoro::Task<> sleep(std::chrono::milliseconds duration);

signals:
    void timeout();

private:
    friend class ManualClock;
    void fire();

    QTimer m_timer;
    ManualClock *m_manual = nullptr;
    std::chrono::milliseconds m_interval{0};
    qint64 m_due = 0; // on the manual clock
    bool m_singleShot = false;
    bool m_active = false;
};
