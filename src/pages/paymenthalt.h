#pragma once

// What a screen does when its money step did not start because the order read as it started was
// not one to pay (PaymentHalt), the same on every screen that moves money: the review's cash order,
// the payment method, the card and the wallet screens.
//
// - The order changed: the read replaced it and told the guest. A screen that shows the order
//   stays and shows the new one; the card and wallet screens send the guest back to a fresh tip
//   screen of their kind, whose amounts are the new order's.
// - The order could not be read: the guest is told why (a toast, or the screen's own way) and
//   stays; the step may be tried again.
// - The POS server refused to read it: the order-not-confirmed dialog (start over, or the counter).
// - The POS server holds it voided or cancelled, or with nothing on it to pay and nothing paid: the
//   same dialog in words that say so (PaymentEnd::orderNotPayable).
// - Nothing is left to pay: never asked again (PaymentEnd::alreadyPaid).
// - The kiosk's disk did not take in time what it must hold before money moves: nothing was charged,
//   and the guest pays at the counter, the order printed (PaymentEnd::notStarted).

#include "services/order/paymentprocessresult.h"

#include <QString>

#include <functional>

class Navigator;

namespace PaymentHaltReaction {

struct Screen
{
    // The payment kind of the tip screen a changed order is confirmed on again (TipInputPageState's
    // kinds); empty when the screen itself follows the order.
    QString tipKind;
    // Called before the guest is taken off the screen (not when the guest stays).
    std::function<void()> leaving;
    // How the screen tells the guest an order that could not be read; a toast when empty.
    std::function<void(const QString &message)> tell;
};

// Reacts to the halt on `navigator` (what follows is started, not awaited) and answers whether the
// guest stays on the screen. PaymentHalt::None is no halt: the guest stays and nothing is done.
bool react(Navigator &navigator, PaymentHalt halt, const QString &message, const Screen &screen);

} // namespace PaymentHaltReaction
