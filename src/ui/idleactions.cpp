#include "idleactions.h"

#include "route/screentable.h"

void IdleActions::setAction(const QString &route, Action action)
{
    m_actions.insert(route, std::move(action));
}

void IdleActions::installOrderActions(std::function<void()> startVoid, std::function<QCoro::Task<>()> completeCardPayment)
{
    for (const QString &route : Screens::routesWith(Screens::Idle::VoidOrder)) {
        setAction(route, [startVoid]() -> QCoro::Task<> {
            startVoid();
            co_return;
        });
    }
    for (const QString &route : Screens::routesWith(Screens::Idle::CompleteCardPayment))
        setAction(route, completeCardPayment);
}

QCoro::Task<> IdleActions::run(const QString &route) const
{
    const auto it = m_actions.constFind(route);
    if (it == m_actions.constEnd())
        co_return;
    const Action action = *it; // the table may change while the action runs
    co_await action();
}
