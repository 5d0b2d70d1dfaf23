/*
 * Taps move a target, and one coroutine sends requests until the server's quantity matches it or a
 * request changes nothing.
 */
#include "optionstepper.h"

#include <QPointer>

OptionStepper::OptionStepper(Read read, Send send, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_send(std::move(send))
{
}

void OptionStepper::step(qint64 delta)
{
    m_target = std::max<qint64>(0, shown() + delta);
    emit shownChanged();
    if (!m_inFlight)
        run();
}

QCoro::Task<> OptionStepper::run()
{
    QPointer<OptionStepper> self(this);
    m_inFlight = true;
    while (m_target && *m_target != m_read()) {
        const qint64 before = m_read();
        // This copy in the coroutine frame outlasts a stepper destroyed during the await.
        const Send send = m_send;
        co_await send(*m_target);
        if (!self)
            co_return;
        if (m_read() == before)
            break;
    }
    m_inFlight = false;
    // Without a target, shown() falls back to m_read().
    m_target.reset();
    emit shownChanged();
}
