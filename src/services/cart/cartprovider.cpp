#include "cartprovider.h"

#include "core/clock.h"
#include "services/logging/logservice.h"
#include "services/order/cardholderdata.h"
#include "services/order/orderbalance.h"
#include "services/order/openordermark.h"
#include "services/order/takingorderprovider.h"
#include "pendingwalletpayment.h"
#include "walletoutcome.h"
#include "services/rest/messageapi.h"
#include "services/settings/globalhelper.h"
#include "services/util/amounts.h"
#include "services/util/namehelper.h"
#include "services/util/numbertext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPaid = u"00"_s;
const QString kPending = u"09"_s;
const QString kSuccess = u"success"_s;
const QString kCancelled = u"cancelled"_s;

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QString localTimeNow()
{
    return QString::fromStdString(Clock::nowLocal().toIso());
}

// The relay's values reach a log line only by the reply rule (CitconPaymentProvider::replyText).
void logFailure(const QString &what, const std::optional<QString> &transactionId, const QString &detail)
{
    CardholderData::logError(
        u"citcon %1, transaction %2 -- %3"_s.arg(what, CardholderData::shown("transaction_id", transactionId), detail));
}

void logFailure(const QString &what, const CitconResponse &reply)
{
    logFailure(what, reply.transaction_id, CitconPaymentProvider::replyText(reply));
}

} // namespace

CartProvider &CartProvider::instance()
{
    static CartProvider provider;
    return provider;
}

void CartProvider::reset()
{
    modificationGroups.reset();
    variantGroups.reset();
    m_lastCitconResponse.reset();
}

std::optional<double> CartProvider::walletCharge(const orderApiV2::Order &order)
{
    // What the POS server's order has left to pay (a part paid already is not asked for again) and
    // the tip the guest confirmed; no card surcharge on a wallet payment.
    const std::optional<double> tip = GlobalHelper::storedTip();
    const std::optional<double> due = OrderBalance::due(order);
    if (!due || !tip)
        return std::nullopt;
    return MathHelper::roundDouble(*due + *tip);
}

QCoro::Task<PaymentProcessResult> CartProvider::payHeldOrder(QString code)
{
    // The wallet is charged for the order the POS server holds now, as the guest saw it: the order
    // is read first, and one that changed, or has nothing left to pay, is not paid here.
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const PaymentCheck check = co_await provider.checkBeforePayment(u"citcon pay -- "_s);
    if (!check.mayPay())
        co_return check.halted();
    co_return co_await proccessingCitconPayment(std::move(code), provider.order());
}

QCoro::Task<PaymentProcessResult> CartProvider::proccessingCitconPayment(QString code, orderApiV2::Order order)
{
    const std::optional<double> charge = walletCharge(order);
    if (!charge) {
        // The tip screen stores the tip before the payment; without it the amount is not known.
        const QString why = OrderBalance::due(order) ? u"no tip stored"_s : u"the order has no total"_s;
        CardholderData::logError(u"citcon pay -- order %1: %2"_s.arg(text(order.id), why));
        co_return PaymentProcessResult::failed(why);
    }
    // On the disk before the pay leaves: the order unmarked (never voided at a restart from now
    // on) and the payment kept (settled by the order at a restart). A disk that does not answer in
    // time sends nothing.
    const DiskWrite unmarked = co_await OpenOrderMark::clearBeforeMoneyMoves(text(order.id));
    if (unmarked.tooSlow())
        co_return PaymentCheck::diskTooSlow().halted();
    const std::optional<double> tip = GlobalHelper::storedTip();
    PendingWalletPayment::Kept kept{text(order.id), *charge, tip.value_or(0), std::nullopt};
    const DiskWrite keptOnDisk = co_await PendingWalletPayment::keep(kept);
    if (keptOnDisk.tooSlow()) {
        // Never sent: nothing to settle. Not awaited, as the disk is not answering.
        PendingWalletPayment::forget(text(order.id));
        co_return PaymentCheck::diskTooSlow().halted();
    }
    const CitconRequest request{
        .barcode = code,
        .currency = u"USD"_s,
        .localTime = localTimeNow(),
        .note = std::nullopt,
        .orderId = order.id,
        .total = *charge,
        .merchant = GlobalHelper::branchId(),
    };
    // The charge has a due: walletCharge answers none without one.
    WalletOutcome::Payment payment{order, *charge, MathHelper::roundDouble(*OrderBalance::due(order)), std::nullopt};
    const CitconReply pay = co_await CitconPaymentProvider::pay(request);
    if (!pay.ok()) {
        if (pay.outcomeUnknown) {
            // The relay may have taken the money (a server error after it did, a lost answer): the
            // POS server's order tells, and the wallet is never asked again.
            logOutcomeUnknown(order, std::nullopt, *charge, pay.failure);
            co_return co_await WalletOutcome::settle(std::move(payment), WalletOutcome::Relay::Unknown);
        }
        // The relay never took the payment.
        CardholderData::logError(u"citcon pay failed, order %1 -- %2"_s.arg(text(order.id), pay.failure));
        co_await PendingWalletPayment::forget(text(order.id));
        co_return PaymentProcessResult::failed(pay.failure);
    }
    m_lastCitconResponse = *pay.response;
    const CitconResponse &reply = *pay.response;
    payment.transactionId = reply.transaction_id;
    if (reply.transaction_id) {
        // The reference the staff reconcile with, should the kiosk stop before the order settles it.
        kept.transactionId = reply.transaction_id;
        co_await PendingWalletPayment::keep(kept);
    }

    PaymentProcessResult result;
    if (reply.result == kSuccess && reply.code == kPaid) {
        result = PaymentProcessResult::ok();
    } else if (reply.result != kSuccess && reply.code != kPending) {
        logFailure(u"pay refused"_s, reply);
        result = PaymentProcessResult::failed(text(reply.code));
    } else {
        // Pending, and also "success" with a code other than "00": the relay took the payment
        // without saying it is paid; asking again is safe, treating it as failed would invite a
        // second payment.
        result = co_await citconInquiry(reply);
    }
    if (result.outcomeUnknown) {
        logOutcomeUnknown(order, reply.transaction_id, *charge, result.message.value_or(QString()));
        co_return co_await WalletOutcome::settle(std::move(payment), WalletOutcome::Relay::Unknown);
    }
    if (result.succeeded())
        co_return co_await WalletOutcome::settle(std::move(payment), WalletOutcome::Relay::Paid);
    // The relay declined it, or cancelled it at the deadline: no money moved.
    co_await PendingWalletPayment::forget(text(order.id));
    co_return result;
}

void CartProvider::logOutcomeUnknown(const orderApiV2::Order &order, const std::optional<QString> &transactionId,
                                     double charge, const QString &detail)
{
    CardholderData::logError(u"citcon payment outcome unknown -- order %1, transaction %2, total %3: %4"_s.arg(
        text(order.id), transactionId ? CardholderData::shown("transaction_id", transactionId) : u"none"_s,
        NumberText::fixed2(charge), detail));
}

QCoro::Task<PaymentProcessResult> CartProvider::citconInquiry(CitconResponse reply)
{
    // One request serves every poll and the final cancel.
    const CitconInquiryRequest request{
        .localTime = localTimeNow(),
        .note = std::nullopt,
        .transactionId = reply.transaction_id,
        .merchant = GlobalHelper::branchId(),
    };
    bool deadlinePassed = false;
    KioskTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &KioskTimer::timeout, &deadline, [&deadlinePassed] { deadlinePassed = true; });
    deadline.start(kPaymentDeadline);

    // The last reply read; a poll that started before the deadline is completed and its reply used.
    std::optional<CitconResponse> last;
    for (;;) {
        co_await KioskTimer::sleep(kPollInterval);
        const CitconReply polled = co_await CitconPaymentProvider::inquiry(request);
        if (polled.ok()) {
            last = polled.response;
            if (last->code != kPending || last->result == kSuccess)
                break;
        } else {
            // A poll that failed says nothing about the payment: it is still pending.
            logFailure(u"inquiry failed"_s, reply.transaction_id, polled.failure);
        }
        if (deadlinePassed)
            break;
    }
    CardholderData::logInfo(u"citcon inquiry api response: "_s
                            + (last ? CitconPaymentProvider::replyText(*last) : u"null"_s));

    if (last && last->result == kSuccess)
        co_return PaymentProcessResult::ok();
    if (last && last->result == kCancelled) {
        logFailure(u"payment cancelled"_s, *last);
        co_return PaymentProcessResult::failed(u"CANCELLED"_s);
    }
    if (last && last->code != kPending) {
        logFailure(u"payment failed"_s, *last);
        co_return PaymentProcessResult::failed(text(last->error_message));
    }

    // Still pending at the deadline: the payment is cancelled, and the cancel's answer tells what
    // became of it.
    // A cancel that is not answered leaves a payment that was pending, and may have gone through
    // since, unknown.
    const CitconReply cancelled = co_await CitconPaymentProvider::cancel(request);
    if (!cancelled.ok()) {
        logFailure(u"cancel failed"_s, reply.transaction_id, cancelled.failure);
        co_return PaymentProcessResult::unknown(cancelled.failure);
    }
    if (cancelled.response->result == kSuccess)
        co_return PaymentProcessResult::ok();
    if (cancelled.response->result != kCancelled && cancelled.response->code == kPending) {
        logFailure(u"cancel left the payment pending"_s, *cancelled.response);
        co_return PaymentProcessResult::unknown(CitconPaymentProvider::replyText(*cancelled.response));
    }
    logFailure(u"payment not completed in time"_s, *cancelled.response);
    co_return PaymentProcessResult::failed(text(cancelled.response->error_message));
}

QCoro::Task<CitconReply> CartProvider::citconCancel()
{
    if (!m_lastCitconResponse)
        co_return CitconReply{std::nullopt, u"no wallet payment to cancel"_s};
    const std::optional<QString> transactionId = m_lastCitconResponse->transaction_id;
    const CitconInquiryRequest request{.transactionId = transactionId, .merchant = GlobalHelper::branchId()};
    CitconReply reply = co_await CitconPaymentProvider::cancel(request);
    if (!reply.ok())
        logFailure(u"cancel failed"_s, transactionId, reply.failure);
    co_return reply;
}

// ---- receipts by text or e-mail -----------------------------------------------------------------

std::optional<QString> CartProvider::receiptMessage(const orderApiV2::Order &order, const QString &orderNumber,
                                                    const QLocale &locale)
{
    if (order.seatList.empty())
        return std::nullopt;
    for (const auto &amount : {order.subtotalAmount, order.totalTaxAmount, order.totalSurchargeAmount,
                               order.tipsAmount, order.totalAmount}) {
        if (!amount)
            return std::nullopt;
    }
    QString items;
    for (const orderApiV2::OrderDetail &line : order.seatList.front().detailsList) {
        if (!line.menuItemID)
            return std::nullopt;
        // A line always holds at least one item.
        items += QString::number(line.quantity.value_or(1)) + u"x "_s
                 + NameHelper::getItemName(*line.menuItemID, locale) + u"\n "_s;
    }
    QString branchError;
    const localApi::Branch branch = GlobalHelper::branch(&branchError);
    if (!branchError.isEmpty())
        LogService::error(u"send receipt -- the stored branch does not read: "_s + branchError);
    const QString name = text(branch.name);
    return u"Thank you for visiting "_s + name + u" \n \n Order# "_s + orderNumber
           + u" \n \n "_s + items + u" ------------------\n Subtotal: $ "_s
           + NumberText::fixed2(*order.subtotalAmount) + u" \n Tax: $ "_s
           + NumberText::fixed2(*order.totalTaxAmount) + u" \n Surcharge: $ "_s
           + NumberText::fixed2(*order.totalSurchargeAmount) + u" \n Tips: $ "_s
           + NumberText::fixed2(*order.tipsAmount) + u" \n Total: $ "_s
           + NumberText::fixed2(*order.totalAmount) + u" \n ------------------\n "_s + name
           + u".\n "_s + text(branch.street) + u" \n "_s + text(branch.phone);
}

QCoro::Task<> CartProvider::sendReceipt(QString to, QString type, QLocale locale, orderApiV2::Order order,
                                        QString orderNumber)
{
    const QString notSent = u"send receipt -- %1 receipt of order %2 not sent: "_s.arg(type, orderNumber);
    const std::optional<QString> message = receiptMessage(order, orderNumber, locale);
    if (!message) {
        LogService::error(notSent + u"the order has no lines or amounts to show"_s);
        co_return;
    }
    const HttpResult sent = co_await MessageApi::send(type, to, *message, u" Sales receipt"_s);
    if (sent.failureKind == CallFailure::Refused)
        LogService::error(notSent + u"refused, status %1"_s.arg(sent.status));
    else if (!sent.ok())
        LogService::error(notSent + *sent.failure);
}
