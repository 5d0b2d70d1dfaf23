/*
 * Changes of count, activity or dragging are stored first and then judged by update(), which alone
 * creates or drops the timer; each timeout moves the index one on, wrapped at the count.
 */
#include "carouselstate.h"

#include "core/clock.h"

CarouselState::CarouselState(QObject *parent) : QObject(parent)
{
}

CarouselState::~CarouselState() = default;

void CarouselState::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    if (m_currentIndex >= m_count && m_currentIndex != 0) {
        m_currentIndex = 0;
        emit currentIndexChanged();
    }
    update();
}

void CarouselState::setCurrentIndex(int index)
{
    if (m_count == 0 || index == m_currentIndex)
        return;
    // The second modulo brings negative indexes into range: with 5 pictures, -1 becomes 4, and 5
    // becomes 0.
    m_currentIndex = ((index % m_count) + m_count) % m_count;
    emit currentIndexChanged();
}

void CarouselState::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void CarouselState::setStopOnDrag(bool stop)
{
    if (stop == m_stopOnDrag)
        return;
    m_stopOnDrag = stop;
    update();
}

bool CarouselState::turning() const
{
    return m_timer && m_timer->isActive();
}

void CarouselState::userDragged()
{
    m_dragged = true;
    update();
}

void CarouselState::update()
{
    // m_dragged is set even while stopOnDrag is off and is not cleared, so switching stopOnDrag on
    // later stops the turning at once.
    const bool shouldTurn = m_active && m_count >= 2 && !(m_stopOnDrag && m_dragged);
    // Leaving a running timer alone keeps repeated updates from restarting its interval.
    if (shouldTurn == turning())
        return;
    if (shouldTurn) {
        m_timer = std::make_unique<KioskTimer>();
        connect(m_timer.get(), &KioskTimer::timeout, this, &CarouselState::turn);
        m_timer->start(kInterval);
    } else {
        m_timer.reset();
    }
    emit turningChanged();
}

void CarouselState::turn()
{
    setCurrentIndex(m_currentIndex + 1);
}
