#include "idleactions.h"

#include "route/screentable.h"

#include <algorithm>
#include <utility>

namespace {

// The routes a screen may hold quiet: the card screen during its sale, the signature screen while
// its completion records the sale (a time-out there would start a second completion).
bool holdable(Screens::Idle idle)
{
    return idle == Screens::Idle::QuietWhileHeld || idle == Screens::Idle::CompleteCardPayment;
}

} // namespace

void IdleActions::setAction(const QString &route, Action action)
{
    m_actions.insert(route, std::move(action));
}

void IdleActions::installOrderActions(std::function<void()> startVoid, std::function<QCoro::Task<>()> completeCardPayment)
{
    const QStringList voidRoutes =
        Screens::routesWith(Screens::Idle::VoidOrder) + Screens::routesWith(Screens::Idle::QuietWhileHeld);
    for (const QString &route : voidRoutes) {
        setAction(route, [startVoid]() -> QCoro::Task<> {
            startVoid();
            co_return;
        });
    }
    for (const QString &route : Screens::routesWith(Screens::Idle::CompleteCardPayment))
        setAction(route, completeCardPayment);
}

bool IdleActions::isQuiet(const QString &route) const
{
    if (m_handOver)
        return false;
    if (placing())
        return true;
    const Screens::Idle idle = Screens::idleOf(route);
    if (idle == Screens::Idle::Quiet)
        return true;
    return holdable(idle) && std::any_of(m_held.begin(), m_held.end(), [&](const auto &hold) { return hold.first == route; });
}

bool IdleActions::mayBeQuiet(const QString &route)
{
    const Screens::Idle idle = Screens::idleOf(route);
    return idle == Screens::Idle::Quiet || idle == Screens::Idle::QuietWhileHeld;
}

void IdleActions::setHeldQuiet(const QString &route, const void *holder, bool held)
{
    if (!holdable(Screens::idleOf(route)))
        return;
    const std::pair<QString, const void *> hold{route, holder};
    const bool released = m_held.removeAll(hold) > 0 && !held;
    if (held)
        m_held.append(hold);
    const bool stillHeld =
        std::any_of(m_held.begin(), m_held.end(), [&](const auto &other) { return other.first == route; });
    if (released && !stillHeld && m_onHoldEnded)
        m_onHoldEnded(route);
}

void IdleActions::setPlacing(const void *holder, bool placing)
{
    m_placing.removeAll(holder);
    if (placing)
        m_placing.append(holder);
}

void IdleActions::setHandOver(Action action)
{
    m_handOver = std::move(action);
}

QCoro::Task<> IdleActions::run(const QString &route)
{
    if (m_handOver) {
        const Action handOver = std::exchange(m_handOver, nullptr);
        co_await handOver();
        co_return;
    }
    const auto it = m_actions.constFind(route);
    if (it == m_actions.constEnd())
        co_return;
    const Action action = *it; // the table may change while the action runs
    co_await action();
}
