#pragma once

// The outcome of one card or QR-code wallet payment attempt, as the payment screens read it.

#include "records/convert.h"

#include <QString>

#include <optional>

struct PaymentProcessResult
{
    std::optional<bool> success;
    // The failure text to show; absent on success.
    std::optional<QString> message;
    // Never filled by the kiosk; the screens do not read it.
    std::optional<PaymentResponseData> data;
    // Not paid as far as the kiosk knows, but the payment may have gone through: neither a decline
    // to try again nor an order to give up. The order goes to the counter.
    bool outcomeUnknown = false;

    bool succeeded() const { return success.value_or(false); }

    static PaymentProcessResult ok() { return {true, std::nullopt, std::nullopt}; }
    static PaymentProcessResult failed(QString message) { return {false, std::move(message), std::nullopt}; }
    static PaymentProcessResult unknown(QString message) { return {false, std::move(message), std::nullopt, true}; }
};
