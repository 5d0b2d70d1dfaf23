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
    // A failure whose outcome the kiosk cannot know: the request may have reached the terminal and
    // the card may have been charged. Such a payment is never tried again as a new one.
    bool outcomeUnknown = false;

    bool succeeded() const { return success.value_or(false); }

    static PaymentProcessResult ok() { return {true, std::nullopt, std::nullopt}; }
    static PaymentProcessResult failed(QString message) { return {false, std::move(message), std::nullopt}; }
    static PaymentProcessResult unknown(QString message)
    {
        return {false, std::move(message), std::nullopt, true};
    }
};
