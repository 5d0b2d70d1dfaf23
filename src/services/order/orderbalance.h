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

// What is left to pay: nothing once the server calls the order paid or closed; else its balance,
// or its total less what was paid when it sends no balance; none when it sends neither.
inline std::optional<double> due(const orderApiV2::Order &order)
{
    if (order.orderStatus == QLatin1String("paid") || order.orderStatus == QLatin1String("closed"))
        return 0.0;
    if (order.balanceAmount)
        return *order.balanceAmount;
    if (order.totalAmount)
        return *order.totalAmount - order.paidAmount.value_or(0.0);
    return std::nullopt;
}

// Whether nothing is left to pay.
inline bool settled(const orderApiV2::Order &order)
{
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
