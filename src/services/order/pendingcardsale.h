#pragma once

// An approved card sale survives the kiosk stopping before the order service has recorded it.
//
// From the terminal's approval until the completion after the signature has ended, the sale is kept
// in the settings store under "pendingCardSales", on the disk before the card step answers: the order's id, the surcharge, the kiosk's staff
// id and the terminal reply's amounts and references, never card-holder data (no card number,
// name, expiry, signature or free text). A kiosk that stops in between (a crash, a power cut) finds
// it at its next start and settles it before a guest can open an order: an order that holds the sale
// (CardRecord::holdsSale) was recorded already; otherwise the sale is recorded as the completion would have done it (kitchen,
// unlock). A sale the order service refuses is logged to the POS server and the order printed for
// the staff. Either way the kept sale is then removed; only a POS server that cannot be reached
// leaves it for the next start.

#include "records/convert.h"
#include "records/orderApiV2.h"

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
// once the task answers (SpUtil::putStringOnDisk).
QCoro::Task<> keep(const orderApiV2::Order &order, const PaymentResponseData &sale, double surcharge);
// Removes the sale kept for the order.
void forget(const QString &orderId);
QList<Kept> kept();

// Settles every kept sale.
QCoro::Task<> settle();

} // namespace PendingCardSale
