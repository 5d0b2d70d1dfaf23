#pragma once

// Giving up the guest's order: the menu's cancel and the new-order button void the current order
// with the reason "Customer left" and then unlock it, each with log texts of its own.
//
// The void names the kiosk's own staff as the one who voids; without a "Self order" staff record it
// goes without "void_by" and the gap is logged. An opening still under way is waited for (its call
// has the order service's time-out), so the order it opens is voided and unlocked; with no order
// opened there is nothing to void: the attempt is logged and nothing is sent. A reply of any
// status is followed by the unlock (not awaited); a void that got no reply is not.

#include <QCoroTask>
#include <QString>

namespace MenuOrderVoid {

struct LogTexts
{
    QString voided; // info, on status 200
    QString refused; // error, on any other status
    bool refusedWithBody = false; // the refusal's line ends with " -- " and the reply's body
    QString failed; // error, when the request got no reply
};

// The menu footer's cancel.
LogTexts cancelTexts();
// The new-order button.
LogTexts newOrderTexts();

// Voids the current order and starts the unlock; answers once the void's reply is handled.
QCoro::Task<> voidCurrentOrder(LogTexts texts);

} // namespace MenuOrderVoid
