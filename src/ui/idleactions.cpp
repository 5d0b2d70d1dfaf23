#include "idleactions.h"

#include "route/routenames.h"

using namespace RouteNames;

const QStringList IdleActions::quietRoutes = {root, login, qrcodePay};
const QStringList IdleActions::quietWhileHeldRoutes = {ccProcessing};
const QStringList IdleActions::voidRoutes = {menu, option, comboOption, tipInput, paymentMethod, viewOrder, ccProcessing};
const QString IdleActions::cardSignatureRoute = ccSignature;

void IdleActions::setAction(const QString &route, Action action)
{
    m_actions.insert(route, std::move(action));
}

void IdleActions::installOrderActions(std::function<void()> startVoid, std::function<QCoro::Task<>()> completeCardPayment)
{
    for (const QString &route : voidRoutes) {
        setAction(route, [startVoid]() -> QCoro::Task<> {
            startVoid();
            co_return;
        });
    }
    setAction(cardSignatureRoute, std::move(completeCardPayment));
}

bool IdleActions::isQuiet(const QString &route) const
{
    return quietRoutes.contains(route) || m_held.contains(route);
}

void IdleActions::setHeldQuiet(const QString &route, bool held)
{
    if (!quietWhileHeldRoutes.contains(route))
        return;
    m_held.removeAll(route);
    if (held)
        m_held.append(route);
}

QCoro::Task<> IdleActions::run(const QString &route) const
{
    const auto it = m_actions.constFind(route);
    if (it == m_actions.constEnd())
        co_return;
    const Action action = *it; // the table may change while the action runs
    co_await action();
}
