#include "ordervoids.h"

#include "core/clock.h"
#include "openordermark.h"
#include "orderbalance.h"
#include "services/logging/logservice.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/store/storedata.h"
#include "takeownservice.h"
#include "takingorderprovider.h"

using namespace Qt::Literals::StringLiterals;

namespace OrderVoids {

namespace {

// Only an answer that says what became of the void ends the tries: a 2xx (taken) or a refusal of
// the request itself (a 4xx: void or paid already, no such order), by the rule of every answer that
// may follow the act. Any other answer (a 1xx, a 3xx with or without a Location, never followed, a
// 5xx, none in time, a reply cut off) may come before or after the order service voided it; a
// repeat is safe, as a void that was taken is refused the next time. A request that never left is
// tried again too.
bool worthAnotherTry(const ApiResponse &r)
{
    return r.failureKind == CallFailure::Unreachable || r.paymentOutcomeUnknown();
}

QString what(const ApiResponse &r)
{
    return r.failed() ? u"no answer ("_s + *r.failure + u")"_s : u"status %1 (%2)"_s.arg(r.status).arg(r.bodyText);
}

QCoro::Task<ApiResponse> send(QString orderId)
{
    co_return co_await OrderApi::create().apiOrderVoidPost(GlobalHelper::posId(), orderId, actingStaffName());
}

void logFirstTry(const LogTexts &texts, const ApiResponse &r)
{
    if (r.failed())
        LogService::error(texts.failed);
    else if (r.status == 200)
        LogService::info(texts.voided);
    else
        LogService::error(texts.refusedWithBody ? texts.refused + u" -- "_s + r.bodyText : texts.refused);
}

// The tries have ended with `last`.
void end(const QString &orderId, const ApiResponse &last, int openingNumber)
{
    if (worthAnotherTry(last)) {
        LogService::error(u"void order %1 -- given up after %2 tries, the last: %3; it is voided at the next start"_s
                              .arg(orderId)
                              .arg(kTries)
                              .arg(what(last)));
    } else {
        OpenOrderMark::clear(orderId);
    }
    if (last.failed())
        return;
    if (TakingOrderProvider::instance().openingNumber() == openingNumber)
        TakeOwnService::unlockOrder();
    else
        LogService::info(u"void order %1 -- not unlocked: the kiosk has opened another order since"_s.arg(orderId));
}

QCoro::Task<> tryAgain(QString orderId, ApiResponse last, int openingNumber)
{
    std::chrono::milliseconds pause = kFirstPause;
    for (int tryNumber = 2; tryNumber <= kTries && worthAnotherTry(last); ++tryNumber) {
        LogService::error(u"void order %1 -- try %2 of %3: %4; tried again in %5 s"_s.arg(orderId)
                              .arg(tryNumber - 1)
                              .arg(kTries)
                              .arg(what(last))
                              .arg(pause.count() / 1000));
        co_await KioskTimer::sleep(pause);
        pause *= 2;
        last = co_await send(orderId);
        if (!last.failed() && last.status == 200)
            LogService::info(u"void order %1 -- voided on try %2 of %3"_s.arg(orderId).arg(tryNumber).arg(kTries));
        else if (!worthAnotherTry(last))
            LogService::error(u"void order %1 -- try %2 of %3: %4; not tried again"_s.arg(orderId)
                                  .arg(tryNumber)
                                  .arg(kTries)
                                  .arg(what(last)));
    }
    end(orderId, last, openingNumber);
}

} // namespace

LogTexts cancelTexts()
{
    return {u"delete order"_s, u"delete order error"_s, true, u"delete order error"_s,
            u"delete order error -- no open order"_s, true};
}

LogTexts newOrderTexts()
{
    return {u"start new order click delete order"_s, u"start new order click delete order error"_s, false,
            u"start new order click delete order error"_s, u"start new order click delete order error -- no open order"_s,
            true};
}

LogTexts idleTexts()
{
    return {u"delete inactivity order"_s, u"delete inactivity order error"_s, true, u"delete inactivity order error"_s,
            u"delete inactivity order -- no open order"_s, false};
}

QCoro::Task<> voidOrder(QString orderId, LogTexts texts, int openingNumber)
{
    // Marked until the order service has answered, whoever asked for the void: a kiosk that stops
    // before then voids it at its next start.
    OpenOrderMark::set(orderId);
    if (actingStaffName().isEmpty())
        LogService::error(u"void order %1 -- no staff nicknamed \"Self order\", sent without void_by"_s.arg(orderId));
    const ApiResponse first = co_await send(orderId);
    logFirstTry(texts, first);
    if (worthAnotherTry(first))
        tryAgain(orderId, first, openingNumber);
    else
        end(orderId, first, openingNumber);
}

QCoro::Task<> voidGuestOrder(LogTexts texts)
{
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    co_await provider.whenOpened();
    const std::optional<QString> orderId = provider.order().id;
    const QString status = provider.order().orderStatus.value_or(QString());
    const bool voidAlready = OrderBalance::standing(provider.order()) == OrderBalance::Standing::Void;
    provider.letGoOfOrder();
    if (!orderId || orderId->isEmpty()) {
        if (texts.noOrderIsError)
            LogService::error(texts.noOrder);
        else
            LogService::info(texts.noOrder);
        co_return;
    }
    if (voidAlready) {
        // The staff's void stands; a second one would only be refused.
        LogService::info(u"void order %1 -- not sent: the order is void already (status \"%2\")"_s.arg(*orderId, status));
        OpenOrderMark::clear(*orderId);
        TakeOwnService::unlockOrder();
        co_return;
    }
    co_await voidOrder(*orderId, std::move(texts), provider.openingNumber());
}

} // namespace OrderVoids
