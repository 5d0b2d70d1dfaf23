#pragma once

// What the POS server's order says is left to pay, as the kiosk reads it after money has moved: the
// order the server answers decides what the guest is told, never the amount the kiosk sent.

#include "records/orderApiV2.h"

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

} // namespace OrderBalance
