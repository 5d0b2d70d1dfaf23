/*
 * Hands the idle handler its order actions: the void's task is dropped once it has started, while
 * the card payment's task is returned for the handler to wait on.
 */
#include "orderidleactions.h"

#include "idleactions.h"
#include "services/order/ordervoids.h"
#include "services/order/takingorderprovider.h"

namespace OrderIdleActions {

QCoro::Task<> voidOrder()
{
    return OrderVoids::voidGuestOrder(OrderVoids::idleTexts());
}

QCoro::Task<> completeCardPayment()
{
    co_await TakingOrderProvider::instance().completeCreditCardPayment(QString());
}

void install(IdleActions &actions)
{
    actions.installOrderActions([] { voidOrder(); }, [] { return completeCardPayment(); });
}

} // namespace OrderIdleActions
