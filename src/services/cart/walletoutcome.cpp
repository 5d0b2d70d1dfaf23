#include "walletoutcome.h"

#include "core/clock.h"
#include "pendingwalletpayment.h"
#include "services/order/cardholderdata.h"
#include "services/order/orderbalance.h"
#include "services/order/takeownservice.h"
#include "services/order/takingorderprovider.h"
#include "services/util/amounts.h"
#include "services/util/numbertext.h"

using namespace Qt::Literals::StringLiterals;

namespace WalletOutcome {

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// The relay's transaction as a log line may show it (the relay's reply rule).
QString transactionText(const Payment &payment)
{
    return payment.transactionId ? CardholderData::shown("transaction_id", payment.transactionId) : u"none"_s;
}

void logUnconfirmed(const Payment &payment, const QString &detail)
{
    CardholderData::logError(u"citcon payment outcome unknown -- order %1, transaction %2, total %3: %4"_s.arg(
        text(payment.before.id), transactionText(payment), NumberText::fixed2(payment.charge), detail));
}

} // namespace

bool shows(const Payment &payment, const orderApiV2::Order &after)
{
    const QStringList references = payment.transactionId ? QStringList{*payment.transactionId} : QStringList{};
    if (OrderBalance::holdsPayment(after, references, payment.charge, OrderBalance::ReferencedAmount::Any))
        return true;
    if (payment.beforeRead) {
        const double paidBefore = payment.before.paidAmount.value_or(0);
        const double paidAfter = after.paidAmount.value_or(0);
        if (payment.towardsDue >= OrderBalance::kCent && paidAfter - paidBefore > payment.towardsDue - OrderBalance::kCent)
            return true;
    }
    return OrderBalance::settled(after) && !(payment.beforeRead && OrderBalance::settled(payment.before));
}

Verdict judge(const Payment &payment, const orderApiV2::Order &after, Relay relay)
{
    const std::optional<double> due = OrderBalance::due(after);
    Verdict verdict;
    verdict.shown = shows(payment, after);
    // An order that says nothing of what is left confirms nothing.
    if (!due)
        return verdict;
    // Shown: the POS server's balance is what is left. Not shown yet: what was charged towards the
    // order is still to come off what it says is due.
    const double left = MathHelper::roundDouble(verdict.shown ? *due : *due - payment.towardsDue);
    if (!verdict.shown && relay == Relay::Unknown)
        return verdict;
    if (left < OrderBalance::kCent) {
        verdict.kind = Verdict::Settled;
        return verdict;
    }
    verdict.kind = Verdict::BalanceLeft;
    verdict.left = left;
    return verdict;
}

QCoro::Task<PaymentProcessResult> settle(Payment payment, Relay relay)
{
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    std::optional<Verdict> verdict;
    for (int i = 0; i < kReads; ++i) {
        if (i > 0)
            co_await KioskTimer::sleep(kReadPause);
        if (!co_await provider.reloadOrder(u"citcon paid order"_s))
            continue;
        verdict = judge(payment, provider.order(), relay);
        if (verdict->shown)
            break;
    }
    // Settled here, whatever the verdict: the payment kept for a restart goes, on the disk. One that
    // settled its order stays marked due to the kitchen until the kitchen call has answered, so that
    // a kiosk that stops during that call sends the order at its next start.
    const QString orderId = text(payment.before.id);
    if (verdict && verdict->kind == Verdict::Settled)
        co_await PendingWalletPayment::markKitchenDue(orderId);
    else
        co_await PendingWalletPayment::forget(orderId);
    if (!verdict) {
        logUnconfirmed(payment, u"the order could not be read back"_s);
        co_return PaymentProcessResult::unknown(u"the order could not be read back"_s);
    }
    const orderApiV2::Order held = provider.order();
    switch (verdict->kind) {
    case Verdict::Settled:
        if (!verdict->shown)
            CardholderData::logError(u"citcon paid, the order does not show it yet -- order %1, transaction %2, charged %3: the charge covers what is due"_s.arg(
                text(held.id), transactionText(payment), NumberText::fixed2(payment.charge)));
        co_await TakingOrderProvider::sendToKitchen(held);
        PendingWalletPayment::forgetSoon(orderId);
        TakeOwnService::unlockOrder();
        co_return PaymentProcessResult::ok();
    case Verdict::BalanceLeft: {
        CardholderData::logError(u"citcon paid with a balance left -- order %1, transaction %2, charged %3, left %4"_s.arg(
            text(held.id), transactionText(payment), NumberText::fixed2(payment.charge),
            NumberText::fixed2(verdict->left)));
        PaymentProcessResult result = PaymentProcessResult::ok();
        result.balanceLeft = true;
        result.charged = payment.charge;
        result.left = verdict->left;
        co_return result;
    }
    case Verdict::Unconfirmed:
        break;
    }
    const QString detail = relay == Relay::Paid ? u"paid, the order read back does not show it"_s
                                                : u"the order read back does not show the payment"_s;
    logUnconfirmed(payment, detail);
    co_return PaymentProcessResult::unknown(u"the order read back does not show the payment"_s);
}

} // namespace WalletOutcome
