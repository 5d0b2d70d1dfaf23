#pragma once

// An approved card sale survives the kiosk stopping before the order service has recorded it.
//
// From the terminal's approval until the completion after the signature has ended, the sale is kept
// in the settings store under "pendingCardSales", on the disk before the card step answers: the
// order's id, the surcharge, the kiosk's staff id and the terminal reply's amounts and references,
// never card-holder data (no card number, name, expiry, signature or free text). It goes off the
// disk once the POS server holds its record, before the kitchen is told, so that a sale found kept
// at the next start was never told to the kitchen.
//
// A kiosk that stops in between (a crash, a power cut) finds it at its next start and settles it
// before a guest can open an order, by the order the POS server holds: a sale the order holds
// (CardRecord::holdsSale) is settled as the completion settles a recorded sale (nothing left to pay,
// the kitchen; a balance left, an error line and the order printed for the staff); otherwise the
// sale is recorded as the completion would have done it, and one the order service does not take
// is logged and the order printed for the staff. The kept sale is removed first, then the order is
// unlocked; it is never voided. Only an order that cannot be read leaves the sale kept for the next
// start.

#include "records/convert.h"
#include "records/orderApiV2.h"
#include "services/settings/keptlist.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace PendingCardSale {

struct Kept
{
    QString orderId;
    double surcharge = 0;
    std::optional<qint64> staffId;
    // The terminal's reply without card-holder data.
    PaymentResponseData sale;
};

// Keeps the approved sale of the order (one per order: a newer approval replaces it), on the disk
// once the task answers (a failure or a time-out is logged).
QCoro::Task<> keep(const orderApiV2::Order &order, const PaymentResponseData &sale, double surcharge);
// Removes the sale kept for the order, on the disk once the task answers (a failure or a time-out is
// logged).
QCoro::Task<> forget(QString orderId);
QList<Kept> kept();

// Settles every kept sale.
QCoro::Task<> settle();

} // namespace PendingCardSale
