/*
 * Overlapping waits are counted: the first starts a single-shot timer that shows the sign, and the
 * last to end drops that timer and hides it.
 */
#include "busysign.h"

#include "core/clock.h"

BusySign::BusySign(QObject *parent) : QObject(parent) {}

BusySign::~BusySign() = default;

void BusySign::begin()
{
    if (m_waits++ > 0)
        return;
    m_timer = std::make_unique<KioskTimer>();
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &KioskTimer::timeout, this, [this] { setShown(true); });
    m_timer->start(kDelay);
}

void BusySign::end()
{
    // An end() without a begin() is ignored, keeping the count from going negative.
    if (m_waits == 0 || --m_waits > 0)
        return;
    m_timer.reset();
    setShown(false);
}

void BusySign::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
