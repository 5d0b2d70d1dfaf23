#pragma once

// An order left open in a guest's hands does not outlive the kiosk.
//
// From its opening until it is voided, handed to the counter or a money step starts for it (the
// card sale, the wallet pay, the cash hold: the order may be paid from then on; the removal is then
// on the disk before the money's request leaves), the order's id is kept in the settings store under
// "openOrders". A void under way keeps its order there until the
// order service has answered it (OrderVoids). A kiosk that stops in between (a crash, a power cut)
// finds the id at its next start and, once the approved card sales are settled and the store's
// data is loaded (the void names the kiosk's staff), before a guest can open an order, voids the
// order ("Customer left", then the unlock) when the order service says it is still open with no
// payment and no card sale is kept for it. Any other answer forgets the id; only an order service
// that cannot be reached (no answer, a server error, a reply that is not that order) leaves it for
// the next start.

#include "services/settings/keptlist.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace OpenOrderMark {

void set(const QString &orderId);
void clear(const QString &orderId);
// Clears the mark and answers once the store holds no mark of the order on the disk, the write
// failed, or it has not got there within kDiskWriteLimit (each logged): a money step starts only
// after a write that answered, so that a kiosk that dies right after the money's request never voids
// at its next start an order that may be paid. A disk that does not answer in time holds the step.
QCoro::Task<DiskWrite> clearBeforeMoneyMoves(QString orderId);
bool isSet(const QString &orderId);
QStringList marked();

// Settles every marked order.
QCoro::Task<> settle();

// The application's load of the store's data at the login check (AppShell::setStoreSettingsLoader).
// Its first run in a process also settles what the kiosk left behind when it last stopped, behind
// the loading screen and before a guest can open an order here: the card sales approved and not
// seen recorded (PendingCardSale) and the wallet payments not settled (PendingWalletPayment) before
// the load, the orders left open in a guest's hands after it (their void names the kiosk's staff,
// whom the store's data names).
QCoro::Task<> loadStoreDataSettlingLeftovers();

} // namespace OpenOrderMark
