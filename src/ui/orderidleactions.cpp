#include "orderidleactions.h"

#include "idleactions.h"
#include "services/logging/logservice.h"
#include "services/order/takeownservice.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/store/storedata.h"

using namespace Qt::Literals::StringLiterals;

namespace OrderIdleActions {

QCoro::Task<> voidOrder()
{
    co_await TakingOrderProvider::instance().whenOpened();
    const std::optional<QString> orderId = TakingOrderProvider::instance().order().id;
    // The guest has left: nothing more of the order is read back or shown.
    TakingOrderProvider::instance().letGoOfOrder();
    if (!orderId || orderId->isEmpty()) {
        LogService::info(u"delete inactivity order -- no open order"_s);
        co_return;
    }
    // Without the kiosk's staff record the void goes without "void_by"; the server decides.
    const ApiResponse r = co_await OrderApi::create().apiOrderVoidPost(GlobalHelper::posId(), *orderId,
                                                                       actingStaffName());
    if (r.failed()) {
        LogService::error(u"delete inactivity order error"_s);
        co_return;
    }
    if (r.status == 200)
        LogService::info(u"delete inactivity order"_s);
    else
        LogService::error(u"delete inactivity order error -- "_s + r.bodyText);
    TakeOwnService::unlockOrder();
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
