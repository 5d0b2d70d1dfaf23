/*
 * Each call sends one request under the kiosk's POS id and reduces the reply to an optional or a
 * bool; the unlock passes that id alone and names no order.
 */
#include "takeownservice.h"

#include "services/logging/logservice.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"

QCoro::Task<std::optional<localApi::Order>> TakeOwnService::lockOrder(QString orderId)
{
    const ApiResponse r = co_await OrderApi::create().apiOrderLockIdGet(GlobalHelper::posId(), orderId);
    if (r.failed()) {
        LogService::error(QStringLiteral("lock order -- ") + *r.failure);
        co_return std::nullopt;
    }
    if (r.status != 200) {
        LogService::error(QStringLiteral("lock order -- ") + r.bodyText);
        co_return std::nullopt;
    }
    const rec::Json body = r.json();
    // JSON that is no object, such as an array or null, stops here with its own log line.
    if (!body.is_object()) {
        LogService::error(QStringLiteral("lock order -- the reply is not an order"));
        co_return std::nullopt;
    }
    try {
        co_return localApi::Order::fromJson(body);
    } catch (const rec::ReadError &e) {
        // The server answered 200 by now, so an empty result does not prove that the order is
        // unlocked.
        LogService::error(QStringLiteral("lock order -- ") + QString::fromStdString(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> TakeOwnService::unlockOrder()
{
    const ApiResponse r = co_await OrderApi::create().apiOrderUnlockGet(GlobalHelper::posId());
    // The body is not read, so an empty 204 counts like a 200.
    co_return !r.failed() && (r.status == 200 || r.status == 204);
}
