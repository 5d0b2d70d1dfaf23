#include "paymenthalt.h"

#include "paymentcomplete.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "tipinputpagestate.h"

namespace PaymentHaltReaction {

bool react(Navigator &navigator, PaymentHalt halt, const QString &message, const Screen &screen)
{
    const auto leave = [&] {
        if (screen.leaving)
            screen.leaving();
    };
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    switch (halt) {
    case PaymentHalt::None:
        return true;
    case PaymentHalt::OrderNotRead:
        if (screen.tell)
            screen.tell(message);
        else
            Messages::showMessage(message);
        return true;
    case PaymentHalt::OrderChanged:
        if (screen.tipKind.isEmpty()) {
            // The screen stays and shows the order read in place of the one the guest tapped on:
            // the second tap of a double tap must not pay for an order the guest has not seen.
            navigator.topChangedInPlace();
            return true;
        }
        leave();
        navigator.backToFresh(RouteNames::tipInput, TipInputPageState::route(screen.tipKind));
        return false;
    case PaymentHalt::OrderRefused:
        leave();
        PaymentEnd::orderNotPayable(navigator, order, PaymentEnd::NotPayable::NotConfirmed);
        return false;
    case PaymentHalt::OrderVoided:
        leave();
        PaymentEnd::orderNotPayable(navigator, order, PaymentEnd::NotPayable::Voided);
        return false;
    case PaymentHalt::NothingToPay:
        leave();
        PaymentEnd::orderNotPayable(navigator, order, PaymentEnd::NotPayable::NothingToPay);
        return false;
    case PaymentHalt::NothingDue:
        leave();
        PaymentEnd::alreadyPaid(navigator, order);
        return false;
    case PaymentHalt::DiskTooSlow:
        leave();
        PaymentEnd::notStarted(navigator, order);
        return false;
    }
    return true;
}

} // namespace PaymentHaltReaction
