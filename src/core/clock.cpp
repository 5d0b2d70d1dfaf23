/*
 * Gives timers and time readings one source, either the system's or an installed ManualClock. A
 * KioskTimer picks its source when constructed: under a manual clock it registers there and keeps
 * only a due time, otherwise its inner QTimer does the waiting. Both roads meet in fire(), which
 * updates the timer's state and emits timeout(). Timers and manual clock point at each other, so
 * whichever is destroyed first detaches itself from the other.
 */
#include "clock.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QThread>

#include <algorithm>
#include <memory>

ManualClock *Clock::s_manual = nullptr;

QDateTime Clock::now()
{
    return s_manual ? s_manual->now() : QDateTime::currentDateTime();
}

rec::DateTime Clock::nowLocal()
{
    return rec::DateTime::fromQDateTime(now().toLocalTime());
}

// ---- ManualClock --------------------------------------------------------------------------------

ManualClock::ManualClock(QDateTime start) : m_now(std::move(start)), m_thread(QThread::currentThread())
{
    Clock::s_manual = this;
}

ManualClock::~ManualClock()
{
    // A timer may outlive the clock; with the pointer cleared, its destructor leaves the clock
    // alone and its next start() uses the QTimer.
    for (KioskTimer *t : m_timers)
        t->m_manual = nullptr;
    if (Clock::s_manual == this)
        Clock::s_manual = nullptr;
}

void ManualClock::add(KioskTimer *timer)
{
    if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end())
        m_timers.push_back(timer);
}

void ManualClock::remove(KioskTimer *timer)
{
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), timer), m_timers.end());
}

int ManualClock::activeTimers() const
{
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(),
                                          [](const KioskTimer *t) { return t->isActive(); }));
}

int ManualClock::activeTimers(std::chrono::milliseconds interval) const
{
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [interval](const KioskTimer *t) {
        return t->isActive() && t->interval() == interval;
    }));
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsed + by.count();
    // Events already posted run before time moves, so timers they start count from the old time.
    QCoreApplication::processEvents();
    for (;;) {
        KioskTimer *next = nullptr;
        // Searched afresh each round, because handlers may start, stop or destroy timers. On equal
        // due times the timer registered first wins. With a repeating 30 ms timer started at 0,
        // advance(100) fires at 30, 60 and 90, then moves on to 100.
        for (KioskTimer *t : m_timers) {
            if (t->m_active && t->m_due <= target && (!next || t->m_due < next->m_due))
                next = t;
        }
        if (!next)
            break;
        // Moved by the difference, so a date set through setNow() is kept and shifts no due time.
        m_now = m_now.addMSecs(next->m_due - m_elapsed);
        m_elapsed = next->m_due;
        next->fire();
        QCoreApplication::processEvents();
    }
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
    QCoreApplication::processEvents();
}

// ---- KioskTimer ---------------------------------------------------------------------------------

KioskTimer::KioskTimer(QObject *parent) : QObject(parent)
{
    // A manual clock drives the timers of its own thread, which advance() runs; a timer of another
    // thread (the picture loader's call deadlines) follows the system's clock.
    if (Clock::s_manual && Clock::s_manual->m_thread == QThread::currentThread())
        m_manual = Clock::s_manual;
    connect(&m_timer, &QTimer::timeout, this, &KioskTimer::fire);
    if (m_manual)
        m_manual->add(this);
}

KioskTimer::~KioskTimer()
{
    if (m_manual)
        m_manual->remove(this);
}

void KioskTimer::setInterval(std::chrono::milliseconds interval)
{
    m_interval = interval;
}

void KioskTimer::start(std::chrono::milliseconds interval)
{
    m_interval = interval;
    start();
}

void KioskTimer::start()
{
    m_active = true;
    if (m_manual) {
        // Started at elapsed 500 with interval 200, it falls due at 700; a negative interval
        // counts as zero.
        m_due = m_manual->m_elapsed + std::max<qint64>(m_interval.count(), 0);
        return;
    }
    m_timer.setSingleShot(m_singleShot);
    m_timer.start(m_interval);
}

void KioskTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

std::chrono::milliseconds KioskTimer::remainingTime() const
{
    if (!m_active)
        return std::chrono::milliseconds(0);
    if (m_manual)
        return std::chrono::milliseconds(std::max<qint64>(m_due - m_manual->m_elapsed, 0));
    return std::chrono::milliseconds(std::max(m_timer.remainingTime(), 0));
}

void KioskTimer::fire()
{
    if (!m_active)
        return;
    // The state is settled before the signal, so a handler's own start() or stop() holds. The next
    // due time builds on the last one.
    if (m_singleShot) {
        m_active = false;
    } else if (m_manual) {
        // A repeating timer of zero interval would never let time move on.
        m_due += std::max<qint64>(m_interval.count(), 1);
    }
    emit timeout();
}

QCoro::Task<> KioskTimer::sleep(std::chrono::milliseconds duration)
{
    // Deleted later: the coroutine resumes inside the timer's own signal.
    const auto later = [](KioskTimer *t) { t->deleteLater(); };
    std::unique_ptr<KioskTimer, decltype(later)> timer(new KioskTimer, later);
    // Must precede start(), which passes the mode to the QTimer.
    timer->setSingleShot(true);
    timer->start(duration);
    co_await qCoro(timer.get(), &KioskTimer::timeout);
}
