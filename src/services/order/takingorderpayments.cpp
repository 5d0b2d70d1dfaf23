// The money side of the current order: the card surcharge or cash discount, the amount due, the
// tip, the cash payment, the kitchen, and the front of the card payment (the sale and the record
// themselves are CardSale and CardRecord).

#include "takingorderprovider.h"

#include "cardholderdata.h"
#include "cardsale.h"
#include "orderbalance.h"
#include "openordermark.h"
#include "orderasshown.h"
#include "pendingcardsale.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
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
        // A percentage of what the card pays: a part paid already carries no surcharge.
        result = adjustment(Adjustment::Kind::CardSurcharge, "Credit Card Surcharge", tips->ccSurchargeValue,
                            tips->ccSurchargeFlag, OrderBalance::due(order()));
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
    return OrderBalance::due(o).value_or(0);
}

void TakingOrderProvider::setTip(const TipSelection &selection)
{
    GlobalHelper::setTip(selection.tip.value_or(0));
}

// ---- cash payment and the kitchen ---------------------------------------------------------------

QCoro::Task<bool> TakingOrderProvider::makePayment(double amount, bool toKitchen, PaymentCheck *check)
{
    if (amount > 0 && OrderBalance::standing(order()) != OrderBalance::Standing::Paid)
        co_return co_await makeCashPayment(toKitchen, check);
    co_return false;
}

QCoro::Task<bool> TakingOrderProvider::makeCashPayment(bool toKitchen, PaymentCheck *check)
{
    // The hold names no order: without this guest's order it would hold the one opened before.
    if (!co_await requireOpenOrder(u"cash payment exception error -- "_s))
        co_return false;
    // The counter is told the amount of the order the POS server holds now.
    const PaymentCheck checked = co_await checkBeforePayment(u"cash payment -- "_s);
    if (check)
        *check = checked;
    if (!checked.mayPay())
        co_return false;
    // No hold while the mark may still be on the disk: one that does not answer in time holds
    // nothing, and the screen sends the guest to the counter.
    const DiskWrite unmarked = co_await OpenOrderMark::clearBeforeMoneyMoves(text(order().id));
    if (unmarked.tooSlow()) {
        if (check)
            *check = PaymentCheck::diskTooSlow();
        co_return false;
    }
    const orderApiV2::Order shown = order();
    if (toKitchen)
        co_await sendToKitchen(shown);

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
        if (outcome == Outcome::Replaced) {
            PrintService::printOrder(m_order);
            // A change the server still held when the order was read has landed since: the
            // completion shows what the counter will ask for, and the guest is told it changed.
            // (The hold itself changes the order's status.)
            orderApiV2::Order expected = shown;
            expected.orderStatus = m_order.orderStatus;
            if (!OrderAsShown::same(expected, m_order)) {
                LogService::error(u"cash payment -- the order held differs from the one shown"_s);
                Messages::showMessage(Messages::text("orderUpdated"));
            }
        } else if (outcome == Outcome::Failed) {
            LogService::error(u"get order error -- "_s + error);
        }
    }
    TakeOwnService::unlockOrder();
    emit changed();
    co_return true;
}

QCoro::Task<> TakingOrderProvider::sendToKitchen(orderApiV2::Order order)
{
    const QString sequence = u"#"_s + sequenceText(order);
    // The kitchen call names no order: it sends the terminal's current one, which the lock makes
    // this one. A lock that answers with another order must not send that one.
    const std::optional<localApi::Order> locked = co_await TakeOwnService::lockOrder(text(order.id));
    if (locked && locked->id != order.id) {
        LogService::error(sequence + u" not sent to kitchen: the lock of order %1 answered order %2"_s.arg(
                                         text(order.id), text(locked->id)));
        co_return;
    }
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
    // The terminal is asked for the order the POS server holds now, as the guest saw it.
    const PaymentCheck check = co_await checkBeforePayment(u"credit card payment -- "_s);
    if (!check.mayPay())
        co_return check.halted();
    const DiskWrite unmarked = co_await OpenOrderMark::clearBeforeMoneyMoves(text(order().id));
    if (unmarked.tooSlow())
        co_return PaymentCheck::diskTooSlow().halted();
    // The sale is kept on the disk from before it leaves (CardSale::run) until its end.
    CardSale::Outcome sale = co_await CardSale::run(order(), m_ccSurchargeAmount);
    if (sale.reply) {
        // Kept until the completion has ended, so that a kiosk that stops before it still records
        // the sale at its next start: on the disk before the record can go.
        co_await PendingCardSale::keep(order(), *sale.reply, m_ccSurchargeAmount);
        m_ccPaymentResponse = std::move(sale.reply);
    } else {
        // Declined or refused, never sent, or its outcome unknown: the guest is told, an unknown one
        // is handed to the counter with its log line, and nothing is left for a restart to settle.
        PendingCardSale::forgetSoon(text(order().id));
    }
    co_return sale.result;
}

double TakingOrderProvider::cardCharged() const
{
    return m_ccPaymentResponse ? m_ccPaymentResponse->totalAmount.value_or(0) : 0;
}

QCoro::Task<TakingOrderProvider::CardCompletion> TakingOrderProvider::completeCreditCardPayment(QString signature)
{
    if (m_completingCard)
        co_return co_await qCoro(this, &TakingOrderProvider::cardCompletionFinished);
    m_completingCard = true;
    const CardCompletion outcome = co_await runCardCompletion(std::move(signature));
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
    if (record.order && takeOrder(*record.order, ticket, u"complete credit card payment -- "_s) == Take::Taken)
        emit changed();
    // The order as the order service answered the record or its read-back (also when that reply
    // came too late to be held), else as held: what it says is left to pay decides, once the
    // record is in. An order that reads paid without it was not paid by this card.
    const orderApiV2::Order &paid = record.order ? *record.order : order();
    const bool complete = record.recorded && OrderBalance::settled(paid);
    // The kept sale goes once the POS server holds it; one it does not hold stays for the next
    // start, which tries the record once more and else prints the order for the staff. Of a settled
    // order only the kitchen call is left: that stays kept, on the disk before the call leaves and
    // until it has answered, so that a kiosk that stops during it sends the order at its next start.
    if (complete)
        co_await PendingCardSale::markKitchenDue(text(paid.id));
    else if (record.recorded || !m_ccPaymentResponse)
        co_await PendingCardSale::forget(text(paid.id));
    LogService::info(u"complete credit card payment "_s + (complete ? u"true"_s : u"false"_s));

    CardCompletion outcome = CardCompletion::Incomplete;
    if (complete) {
        outcome = CardCompletion::Complete;
    } else if (record.recorded) {
        // The order grew after the sale was asked for (a change the server applied late): the card
        // paid what the guest saw, the counter takes the rest. An order that says nothing of its
        // balance goes to the counter as a charged card does.
        const std::optional<double> left = OrderBalance::due(paid);
        CardholderData::logError(u"card payment recorded with a balance left -- order %1, charged %2, left %3"_s.arg(
            text(paid.id), NumberText::fixed2(cardCharged()), left ? NumberText::fixed2(*left) : u"unknown"_s));
        outcome = left ? CardCompletion::BalanceLeft : CardCompletion::ApprovedNotRecorded;
    } else if (m_ccPaymentResponse) {
        // The guest's card was charged and the POS server does not know it, or may not: keep the
        // reference where the staff can find it.
        CardRecord::logNotRecorded(text(paid.id), *m_ccPaymentResponse, !record.recorded && record.unsure);
        outcome = CardCompletion::ApprovedNotRecorded;
    }

    if (complete) {
        const QString paidId = text(paid.id);
        co_await sendToKitchen(paid);
        PendingCardSale::forgetSoon(paidId);
    }
    TakeOwnService::unlockOrder();
    co_return outcome;
}
