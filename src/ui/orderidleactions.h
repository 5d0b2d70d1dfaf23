#pragma once

// What an idle time-out does to the order: on the ordering and payment-choice screens the abandoned
// order is voided ("Customer left") and unlocked; on the signature screen the card payment is
// completed without a signature. The application plugs these into the idle handler with
// install(shell.idleActions()).

#include <QCoroTask>

class IdleActions;

namespace OrderIdleActions {

// The void of the current order (OrderVoids::voidGuestOrder, with the idle log texts): POST
// "/api/Order/void", tried again while its answer does not say what became of it, then the unlock.
// A kiosk without an open order sends nothing; one whose order reads void already sends only the
// unlock.
QCoro::Task<> voidOrder();
// Completes the card payment with the empty signature.
QCoro::Task<> completeCardPayment();

// Registers both on their routes: the void is started and not awaited, the completion awaited.
void install(IdleActions &actions);

} // namespace OrderIdleActions
