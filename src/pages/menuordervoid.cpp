#include "menuordervoid.h"

#include "services/logging/logservice.h"
#include "services/order/takeownservice.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/store/storedata.h"

using namespace Qt::Literals::StringLiterals;

namespace MenuOrderVoid {

LogTexts cancelTexts()
{
    return {u"delete order"_s, u"delete order error"_s, true, u"delete order error"_s};
}

LogTexts newOrderTexts()
{
    return {u"start new order click delete order"_s, u"start new order click delete order error"_s, false,
            u"start new order click delete order error"_s};
}

QCoro::Task<> voidCurrentOrder(LogTexts texts)
{
    // Given up while the order is still being opened: the order the reply opens is the one to void
    // and unlock.
    co_await TakingOrderProvider::instance().whenOpened();
    const std::optional<QString> orderId = TakingOrderProvider::instance().order().id;
    // The guest has given the order up: nothing more of it is read back or shown.
    TakingOrderProvider::instance().letGoOfOrder();
    if (!orderId || orderId->isEmpty()) {
        LogService::error(texts.failed + u" -- no open order"_s);
        co_return;
    }
    const QString staff = actingStaffName();
    if (staff.isEmpty())
        LogService::error(u"void order %1 -- no staff nicknamed \"Self order\", sent without void_by"_s.arg(*orderId));

    const ApiResponse reply = co_await OrderApi::create().apiOrderVoidPost(GlobalHelper::posId(), *orderId, staff);
    if (reply.failed()) {
        LogService::error(texts.failed);
        co_return;
    }
    if (reply.status == 200)
        LogService::info(texts.voided);
    else
        LogService::error(texts.refusedWithBody ? texts.refused + u" -- "_s + reply.bodyText : texts.refused);
    TakeOwnService::unlockOrder();
}

} // namespace MenuOrderVoid
