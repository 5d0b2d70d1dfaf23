#pragma once

// The outcome of one card or QR-code wallet payment attempt, as the payment screens read it.

#include "records/convert.h"
#include "services/messages/messagesink.h"

#include <QString>

#include <optional>

// Why a payment did not start: the order read as it was to start was not the order the guest
// confirmed. Nothing was asked of a terminal or a wallet.
enum class PaymentHalt {
    None,
    // The POS server's order differs from the one shown: the guest sees it and confirms again.
    OrderChanged,
    // The order could not be read (message: why, in the guest's words).
    OrderNotRead,
    // The POS server refused to read it: the guest can only start over or see the counter.
    OrderRefused,
    // The POS server's order has nothing left to pay (paid, closed, or a payment on it and less
    // than a cent left): nothing is asked of the guest again.
    NothingDue,
    // The POS server's order no longer stands (voided or cancelled there): nothing is paid for it;
    // the guest starts over or sees the counter.
    OrderVoided,
    // The POS server's order has nothing on it to pay and nothing paid (every line taken off): the
    // guest is told so, and starts over or sees the counter.
    NothingToPay,
    // What the step puts on the kiosk's disk before money moves (the order's open mark removed, the
    // payment kept for a restart to settle) was not there within its limit: the disk hangs. The
    // guest pays at the counter, the order printed.
    DiskTooSlow,
};

struct PaymentProcessResult
{
    std::optional<bool> success;
    // The failure text to show; absent on success.
    std::optional<QString> message;
    // Never filled by the kiosk; the screens do not read it.
    std::optional<PaymentResponseData> data;
    // Not paid as far as the kiosk knows, but the payment may have gone through: neither a decline
    // to try again nor an order to give up. The order goes to the counter.
    bool outcomeUnknown = false;
    PaymentHalt halt = PaymentHalt::None;
    // Paid, and the POS server's order has more left to pay than the payment took (the order changed
    // after the payment was asked for): what was charged goes to the counter with the order.
    bool balanceLeft = false;
    std::optional<double> charged;
    // What is still to pay then, by the POS server's word.
    std::optional<double> left;

    bool succeeded() const { return success.value_or(false); }

    static PaymentProcessResult ok() { return {true, std::nullopt, std::nullopt}; }
    static PaymentProcessResult failed(QString message) { return {false, std::move(message), std::nullopt}; }
    static PaymentProcessResult unknown(QString message) { return {false, std::move(message), std::nullopt, true}; }
    static PaymentProcessResult halted(PaymentHalt why, QString message)
    {
        PaymentProcessResult r = failed(std::move(message));
        r.halt = why;
        return r;
    }
};

// What a money step found as it started, from a read of the order it made itself: whether it may
// move money, and otherwise why not, in the guest's words (the order was updated, the failure of
// the read, the order is paid already).
struct PaymentCheck
{
    PaymentHalt halt = PaymentHalt::None;
    QString message;

    bool mayPay() const { return halt == PaymentHalt::None; }
    // The payment's result when it does not start for this reason.
    PaymentProcessResult halted() const { return PaymentProcessResult::halted(halt, message); }

    // The step's write before money moves did not answer in time (DiskWrite::TooSlow).
    static PaymentCheck diskTooSlow() { return {PaymentHalt::DiskTooSlow, Messages::text("paymentNotStarted.hint")}; }
};
