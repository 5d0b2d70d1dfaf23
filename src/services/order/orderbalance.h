#pragma once

// What the POS server's order says is left to pay, as the kiosk reads it after money has moved: the
// order the server answers decides what the guest is told, never the amount the kiosk sent.

#include "records/orderApiV2.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OrderBalance {

// Amounts below a cent are rounding, not money owed.
inline constexpr double kCent = 0.005;

// Where the order stands by its status, in any case: paid or closed ("paid", "closed"), no longer
// standing (voided or cancelled, in the words POS servers use for it), or anything else, which the
// kiosk takes for an order still to pay. Every "paid or closed" of the kiosk is Standing::Paid.
enum class Standing { Open, Paid, Void };

inline Standing standing(const orderApiV2::Order &order)
{
    const QString status = order.orderStatus.value_or(QString());
    const auto is = [&](const char *word) { return status.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("paid") || is("closed"))
        return Standing::Paid;
    for (const char *gone : {"void", "voided", "cancelled", "canceled", "deleted"}) {
        if (is(gone))
            return Standing::Void;
    }
    return Standing::Open;
}

// Whether a payment is on the order: what it calls paid is a cent or more, or its payment list
// holds one that is not less (one whose amount is not given counts: the server says a payment is
// there). A payment of nothing is none: an order listing one still owes its total, whatever its
// balance says.
inline bool anyPaid(const orderApiV2::Order &order)
{
    const auto &payments = order.paymentList;
    return order.paidAmount.value_or(0.0) >= kCent
           || std::any_of(payments.begin(), payments.end(), [](const orderApiV2::PaymentDetail &p) {
                  return !p.paidAmount || *p.paidAmount >= kCent;
              });
}

// What is left to pay: nothing once the server calls the order paid or closed; on an order with
// nothing paid its total, whatever its balance says (a POS server may fill the balance in only once
// a payment comes); else its balance, or its total less what was paid when it sends no balance;
// none when it sends neither.
inline std::optional<double> due(const orderApiV2::Order &order)
{
    if (standing(order) == Standing::Paid)
        return 0.0;
    if (!anyPaid(order) && order.totalAmount)
        return *order.totalAmount;
    if (order.balanceAmount)
        return *order.balanceAmount;
    if (order.totalAmount)
        return *order.totalAmount - order.paidAmount.value_or(0.0);
    return std::nullopt;
}

// Whether nothing is left to pay, by the server's word: the order is paid or closed, or a payment
// is on it and less than a cent is left. An order with nothing paid owes its total.
inline bool settled(const orderApiV2::Order &order)
{
    if (standing(order) == Standing::Paid)
        return true;
    const std::optional<double> left = due(order);
    return anyPaid(order) && left && *left < kCent;
}

// Whether the order has nothing on it to pay: nothing paid, and a total (or, without one, a
// balance) under a cent, as when every line was taken off it.
inline bool nothingToPay(const orderApiV2::Order &order)
{
    if (standing(order) == Standing::Paid || anyPaid(order))
        return false;
    const std::optional<double> left = due(order);
    return left && *left < kCent;
}

// How a payment that names one of the references must match the amount too.
enum class ReferencedAmount { Same, Any };

// Whether the order holds a payment: one whose reference (its "paymentTypeNote") is among
// `references`, of `amount` as well where asked; on a server that writes no reference on any of
// the order's payments, one of `amount`.
inline bool holdsPayment(const orderApiV2::Order &order, const QStringList &references, std::optional<double> amount,
                         ReferencedAmount referenced)
{
    const auto &payments = order.paymentList;
    const auto sameAmount = [&](const orderApiV2::PaymentDetail &p) {
        return amount && p.paidAmount && std::abs(*p.paidAmount - *amount) < kCent;
    };
    const bool anyReference = std::any_of(payments.begin(), payments.end(), [](const orderApiV2::PaymentDetail &p) {
        return !p.paymentTypeNote.value_or(QString()).isEmpty();
    });
    return std::any_of(payments.begin(), payments.end(), [&](const orderApiV2::PaymentDetail &p) {
        if (!anyReference)
            return sameAmount(p);
        const QString note = p.paymentTypeNote.value_or(QString());
        return !note.isEmpty() && references.contains(note)
               && (referenced == ReferencedAmount::Any || sameAmount(p));
    });
}

} // namespace OrderBalance
