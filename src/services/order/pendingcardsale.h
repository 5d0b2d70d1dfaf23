#pragma once

// A card sale survives the kiosk stopping before the order service has recorded it, or before the
// terminal has answered it.
//
// Before the sale leaves for the terminal it is kept in the settings store under "pendingCardSales",
// on the disk: the order's id, the amount asked for (the surcharge in it), the tip and the reference
// sent, nothing of the card or its holder. The terminal's approval replaces it with the approved sale
// (the surcharge, the kiosk's staff id and the reply's amounts and references, never card-holder
// data: no card number, name, expiry, signature or free text), on the disk before the card step
// answers; a sale that is not approved (declined, refused, its outcome unknown and handed to the
// counter) leaves nothing kept. Once the POS server holds its record and the order is settled, the
// kept sale is replaced, on the disk before the kitchen is told, by a mark that the order is due to
// the kitchen (its id alone), removed once the kitchen call has answered; a sale whose order is not
// settled goes off the disk before the staff are told.
//
// A kiosk that stops in between (a crash, a power cut) finds it at its next start and settles it
// before a guest can open an order, by the order the POS server holds:
// - an approved sale the order holds (CardRecord::holdsSale), or a sale under way for which the
//   order holds a card payment (its reference, or its amount on a server that writes none), is
//   settled as the completion settles a recorded sale: nothing left to pay, the kitchen; a balance
//   left, an error line and the order printed for the staff;
// - an approved sale the order does not hold is recorded as the completion would have done it; one
//   the order service does not take is logged and the order printed for the staff;
// - a sale under way that the order does not show may have charged the card: an error line for the
//   staff (the order, its number, the amount and the reference: check the terminal before taking
//   payment again) and the order printed for the counter.
// - an order due to the kitchen (the kiosk stopped during the kitchen call) that is settled is sent
//   to the kitchen again; one that is not (a balance left, void) is an error line for the staff and
//   the order printed.
// The kept sale is removed first (or marked due to the kitchen until the kitchen call has answered),
// then the order is unlocked; it is never voided and the terminal is never asked again. Only an
// order that cannot be read leaves the sale kept for the next start.

#include "records/convert.h"
#include "records/orderApiV2.h"
#include "services/settings/keptlist.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace PendingCardSale {

// What was sent to the terminal.
struct Sent
{
    // The amount asked for (what is due and the surcharge), without the tip.
    double amount = 0;
    double tip = 0;
    // The kiosk's reference of the sale (its "eCRRefNum").
    QString reference;
};

struct Kept
{
    QString orderId;
    double surcharge = 0;
    std::optional<qint64> staffId;
    // The terminal's reply without card-holder data, once approved.
    PaymentResponseData sale;
    // While the terminal has not answered: what was sent. Absent once approved.
    std::optional<Sent> underWay;
    // The sale is recorded and the order settled: only the kitchen call is left (nothing of the sale
    // is kept then).
    bool kitchenDue = false;
};

// Keeps the sale of the order as it leaves for the terminal (one per order: it replaces what was
// kept for it); the write's answer once it is on the disk, failed or too slow (logged).
QCoro::Task<DiskWrite> keepUnderWay(QString orderId, Sent sent);
// Keeps the approved sale of the order in place of the one under way, on the disk once the task
// answers (a failure or a time-out is logged: the sale under way stays on the disk then).
QCoro::Task<> keep(const orderApiV2::Order &order, const PaymentResponseData &sale, double surcharge);
// Removes the sale kept for the order, on the disk once the task answers (a failure or a time-out is
// logged).
QCoro::Task<> forget(QString orderId);
// Replaces the sale kept for the order by the mark that the order is due to the kitchen, on the disk
// once the task answers (a failure or a time-out is logged).
QCoro::Task<> markKitchenDue(QString orderId);
// Removes what is kept for the order, put on the disk shortly: a sale that never went through, or an
// order whose kitchen call has answered.
void forgetSoon(const QString &orderId);
QList<Kept> kept();

// Settles every kept sale.
QCoro::Task<> settle();

} // namespace PendingCardSale
