#pragma once

// What became of a wallet payment, as the POS server's order tells it once the relay has answered
// "paid", or has left the outcome unknown (no answer in time, a server error, a reply that does
// not read, a cancel at the deadline that is not answered). The relay reports the payment to the
// POS server itself, which may show it a few seconds later; the kiosk never asks the wallet again.
//
// The order shows the payment (shows(), below) when it holds a payment naming the relay's
// transaction (on a server that writes no references, one of the amount charged), when what it
// calls paid has grown by the amount charged towards the order, or when it now has nothing left to
// pay (it owed something when the payment started: a money step does not start otherwise). Then
// its balance decides: nothing left, the order is paid; else the rest is the counter's. An order
// that does not show the payment yet after a relay's "paid" is judged by the money: the amount
// charged towards the order against what it says is due (covered, it is paid; short, the counter
// takes the rest). After an unknown outcome an order without the payment confirms nothing: the
// counter, never a second try. An order that cannot be read confirms nothing either.

#include "records/orderApiV2.h"
#include "services/order/paymentprocessresult.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace WalletOutcome {

// One wallet payment of the order.
struct Payment
{
    // The order as the POS server held it when the payment started.
    orderApiV2::Order before;
    // What the wallet was charged: what the order owed and the tip.
    double charge = 0;
    // Of that, what was owed on the order (the charge without the tip).
    double towardsDue = 0;
    // The relay's transaction, when its pay reply came.
    std::optional<QString> transactionId;
    // Whether `before` is the order as it was read then: a kiosk started again knows only the
    // order's id (PendingWalletPayment), not what it called paid.
    bool beforeRead = true;
};

// Whether the order read after the payment shows it, the one rule of the live settling and of the
// settling at the next start: it holds a payment naming the relay's transaction (on a server that
// writes no references, one of the amount charged); or what it calls paid has grown by the amount
// charged towards the order (where what it called paid before was read); or it has nothing left to
// pay now (OrderBalance::settled), having owed something before (a money step starts on no other).
bool shows(const Payment &payment, const orderApiV2::Order &after);

// What the relay said of it.
enum class Relay { Paid, Unknown };

struct Verdict
{
    enum Kind {
        // Nothing left to pay: the kitchen and the thank-you.
        Settled,
        // Paid, with `left` still to pay at the counter.
        BalanceLeft,
        // The order does not confirm the payment: the counter, and the guest must not pay again.
        Unconfirmed,
    } kind = Unconfirmed;
    double left = 0;
    // Whether the order read shows the payment (else the verdict is the money's alone).
    bool shown = false;
};

// The order read after the payment, judged as above.
Verdict judge(const Payment &payment, const orderApiV2::Order &after, Relay relay);

inline constexpr int kReads = 3;
inline constexpr std::chrono::milliseconds kReadPause{2'000};

// Reads the order back (the order service's copy carries the payment and its tip, which the
// receipts show; it replaces the held one) up to kReads times, kReadPause apart, while it does
// not show the payment, and answers the verdict as a payment's result: a settled order is sent to
// the kitchen and unlocked (success); a balance left answers success with balanceLeft, charged
// and left; anything else an unknown outcome, logged for the staff.
QCoro::Task<PaymentProcessResult> settle(Payment payment, Relay relay);

} // namespace WalletOutcome
