#pragma once

// A wallet payment survives the kiosk stopping before the POS server's order has settled it.
//
// Before the pay goes to the relay, the payment is kept in the settings store under
// "pendingWalletPayments", on the disk (SpUtil::putStringOnDisk): the order's id, the amount the
// wallet is charged and the tip in it, and the relay's transaction once its pay reply names one;
// nothing of the payer (the scanned code, the wallet's account, the relay's texts). The settling of
// the payment removes it, on the disk (WalletOutcome::settle, or a refusal of the relay); a payment
// that settled its order is marked due to the kitchen instead, on the disk before the kitchen call
// leaves, and removed once that call has answered. A kiosk that stops in between (a crash, a power
// cut, while it reads the order back or calls the kitchen) finds it at its next start and, before a
// guest can open an order, settles it by the order the POS server holds, judged by the live
// settling's rule (WalletOutcome::shows: a payment naming the transaction, or of the amount on a
// server that writes no references, or nothing left to pay now): an order that shows the payment
// with nothing left to pay goes to the kitchen; one that shows it with a balance left, or does not
// show it, is a log line for the staff with the order, the transaction and the amounts. A payment
// found due to the kitchen sends a settled order to the kitchen again, and any other is a log line
// for the staff. The order is then unlocked; it is never voided and the wallet is never asked again.
// Only an order that cannot be read leaves the payment kept for the next start.

#include "services/settings/keptlist.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace PendingWalletPayment {

struct Kept
{
    QString orderId;
    // What the wallet is charged, the tip included.
    double amount = 0;
    double tip = 0;
    std::optional<QString> transactionId;
    // The order is settled by it: only the kitchen call is left.
    bool kitchenDue = false;
};

// Keeps the payment of its order (one per order: a newer one replaces it), on the disk once the
// task answers; not written, or not within kDiskWriteLimit, when the store could not put it there
// (logged).
QCoro::Task<DiskWrite> keep(Kept payment);
// Removes the payment kept for the order, on the disk once the task answers.
QCoro::Task<> forget(QString orderId);
// Marks the payment kept for the order due to the kitchen, on the disk once the task answers.
QCoro::Task<> markKitchenDue(QString orderId);
// Removes the payment kept for the order, put on the disk shortly: its kitchen call has answered.
void forgetSoon(const QString &orderId);
QList<Kept> kept();

// Settles every kept payment.
QCoro::Task<> settle();

} // namespace PendingWalletPayment
