// The money side of the current order: the card surcharge or cash discount, the amount due, the
// tip, the cash payment, the kitchen, and the front of the card payment (the sale and the record
// themselves are CardSale and CardRecord).

#include "takingorderprovider.h"

#include "cardholderdata.h"
#include "cardsale.h"
#include "openordermark.h"
#include "pendingcardsale.h"
#include "services/logging/logservice.h"
#include "services/print/printservice.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/store/storedata.h"
#include "services/util/amounts.h"
#include "services/util/numbertext.h"
#include "takeownservice.h"

#include <QCoroSignal>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QString sequenceText(const orderApiV2::Order &order)
{
    return order.sequenceNumber ? QString::number(*order.sequenceNumber) : QString();
}

} // namespace

// ---- amounts and tips ---------------------------------------------------------------------------

TakingOrderProvider::Adjustment TakingOrderProvider::discountOrCharge()
{
    const localApi::TipsSetting *tips = currentInitData() && currentInitData()->tipsSetting
                                            ? &*currentInitData()->tipsSetting
                                            : nullptr;
    const qint64 type = tips ? tips->paymentAdjustmentType.value_or(2) : 2;
    m_ccSurchargeAmount = 0;
    m_cashDiscountAmount = 0;

    const auto adjustment = [](Adjustment::Kind kind, const char *name, std::optional<double> value,
                               std::optional<qint64> flag, std::optional<double> base) -> std::optional<Adjustment> {
        if (!value) {
            // A surcharge or discount without its value is no adjustment.
            LogService::error(u"payment adjustment -- %1 without a value"_s.arg(QLatin1String(name)));
            return std::nullopt;
        }
        Adjustment a{QString::fromLatin1(name), 0, kind, QString()};
        if (flag == 0) {
            a.rate = NumberText::decimal(*value) + u"%"_s;
            a.name += u" ("_s + a.rate + u")"_s;
            a.amount = MathHelper::roundDouble(base.value_or(0.0) * *value / 100);
        } else {
            a.amount = MathHelper::roundDouble(*value);
        }
        return a;
    };

    std::optional<Adjustment> result;
    if (type == 0) {
        result = adjustment(Adjustment::Kind::CardSurcharge, "Credit Card Surcharge", tips->ccSurchargeValue, tips->ccSurchargeFlag, order().totalAmount);
        if (result)
            m_ccSurchargeAmount = result->amount;
    } else if (type == 1) {
        result = adjustment(Adjustment::Kind::CashDiscount, "Cash Discount", tips->cashDiscountValue, tips->cashDiscountFlag, order().subtotalAmount);
        if (result)
            m_cashDiscountAmount = result->amount;
    }
    return result.value_or(Adjustment{QString(""), 0});
}

double TakingOrderProvider::amountDue()
{
    const orderApiV2::Order &o = order();
    if (o.depositAmount.value_or(0) > 0 && o.orderType == u"open"_s)
        return *o.depositAmount - o.paidAmount.value_or(0);
    return o.balanceAmount.value_or(0);
}

void TakingOrderProvider::setTip(const TipSelection &selection)
{
    GlobalHelper::setTip(selection.tip.value_or(0));
}

// ---- cash payment and the kitchen ---------------------------------------------------------------

QCoro::Task<bool> TakingOrderProvider::makePayment(double amount, bool toKitchen)
{
    if (amount > 0 && order().orderStatus != u"paid"_s)
        co_return co_await makeCashPayment(toKitchen);
    co_return false;
}

QCoro::Task<bool> TakingOrderProvider::makeCashPayment(bool toKitchen)
{
    // The hold names no order: without this guest's order it would hold the one opened before.
    if (!co_await requireOpenOrder(u"cash payment exception error -- "_s))
        co_return false;
    if (co_await paymentBlockedByDoubt(u"cash payment -- "_s))
        co_return false;
    OpenOrderMark::clear(text(order().id));
    if (toKitchen)
        co_await sendToKitchen(order());

    const ApiResponse hold = co_await OrderApi::create().apiOrderHoldGet(GlobalHelper::posId());
    if (hold.failed()) {
        LogService::error(u"cash payment exception error -- "_s + *hold.failure);
        co_return false;
    }
    if (hold.status != 200) {
        LogService::error(u"cash payment api response error -- "_s + hold.bodyText);
        co_return false;
    }

    const OrderReply reloaded = co_await ticketed(OrderApi::create().apiOrderIdGet(text(order().id)));
    if (reloaded.failed()) {
        LogService::error(u"get order error -- "_s + *reloaded.failure);
    } else if (reloaded.status == 200) {
        QString error;
        const Outcome outcome = replaceOrder(reloaded, u"get order -- "_s, &error);
        if (outcome == Outcome::Replaced)
            PrintService::printOrder(m_order);
        else if (outcome == Outcome::Failed)
            LogService::error(u"get order error -- "_s + error);
    }
    TakeOwnService::unlockOrder();
    emit changed();
    co_return true;
}

QCoro::Task<> TakingOrderProvider::sendToKitchen(orderApiV2::Order order)
{
    co_await TakeOwnService::lockOrder(text(order.id));
    const QString sequence = u"#"_s + sequenceText(order);
    LogService::info(sequence + u" sending to kitchen"_s);
    const ApiResponse r = co_await OrderApi::create().apiDetailsSendAllPost(GlobalHelper::posId(),
                                                                           order.orderType != u"dine in"_s);
    if (r.failed())
        LogService::error(sequence + u" send kitchen exception failed: "_s + *r.failure);
    else if (r.status == 200)
        LogService::info(sequence + u" send to kitchen success"_s);
    else
        LogService::error(sequence + u" send kitchen api response failed: "_s + r.bodyText);
}

// ---- card payment -------------------------------------------------------------------------------

QCoro::Task<PaymentProcessResult> TakingOrderProvider::makeCreditCardPayment()
{
    // The terminal is asked for the order the POS server holds, never for one a late change left
    // behind.
    if (const std::optional<QString> blocked = co_await paymentBlockedByDoubt(u"credit card payment -- "_s))
        co_return PaymentProcessResult::failed(*blocked);
    OpenOrderMark::clear(text(order().id));
    CardSale::Outcome sale = co_await CardSale::run(order(), m_ccSurchargeAmount);
    if (sale.reply) {
        // Kept until the completion has ended, so that a kiosk that stops before it still records
        // the sale at its next start.
        PendingCardSale::keep(order(), *sale.reply, m_ccSurchargeAmount);
        m_ccPaymentResponse = std::move(sale.reply);
    }
    co_return sale.result;
}

QCoro::Task<TakingOrderProvider::CardCompletion> TakingOrderProvider::completeCreditCardPayment(QString signature)
{
    if (m_completingCard)
        co_return co_await qCoro(this, &TakingOrderProvider::cardCompletionFinished);
    m_completingCard = true;
    const QString orderId = text(order().id);
    const CardCompletion outcome = co_await runCardCompletion(std::move(signature));
    // Recorded, or reported to the staff as not recorded: nothing is left for a restart.
    PendingCardSale::forget(orderId);
    m_completingCard = false;
    emit cardCompletionFinished(outcome);
    co_return outcome;
}

QCoro::Task<TakingOrderProvider::CardCompletion> TakingOrderProvider::runCardCompletion(QString signature)
{
    // One ticket for the record, its retry and its read-back: taken as its first request goes.
    const Ticket ticket = nextTicket();
    const CardRecord::Outcome record = co_await CardRecord::record(m_ccPaymentResponse, order(), signature,
                                                                   m_ccSurchargeAmount, CardRecord::kioskStaffId());
    const bool recorded = record.recorded;
    if (record.order && takeOrder(*record.order, ticket, u"complete credit card payment -- "_s))
        emit changed();
    // The order as the order service answered the record (also when that reply came too late to
    // be held), else as held.
    const orderApiV2::Order &paid = record.order ? *record.order : order();

    const QString status = text(paid.orderStatus);
    const bool complete = status == QLatin1String("paid") || status == QLatin1String("closed");
    LogService::info(u"complete credit card payment "_s + (complete ? u"true"_s : u"false"_s));

    CardCompletion outcome = complete ? CardCompletion::Complete : CardCompletion::Incomplete;
    if (!complete && !recorded && m_ccPaymentResponse) {
        // The guest's card was charged and the POS server does not know it: keep the reference
        // where the staff can find it.
        CardRecord::logNotRecorded(text(paid.id), *m_ccPaymentResponse);
        outcome = CardCompletion::ApprovedNotRecorded;
    }

    if (complete)
        co_await sendToKitchen(paid);
    TakeOwnService::unlockOrder();
    co_return outcome;
}
