#pragma once

// How a guest may pay, decided once for the order review's check-out, the payment method screen's
// tiles and the tip screen's back.
//
// Cards are the kiosk's own setting ("acceptCreditCardPayment", switched on in the payment setup
// tab); cash and the QR wallets are the store's (the self-order setting's "acceptCashPmt" and
// "acceptCitconPmt"). An absent setting, or an absent value in it, counts as not offered.

#include "records/localApi.h"

#include <optional>

struct CheckOutMethods
{
    // What check-out leads to.
    enum class Step {
        PaymentMethod, // cash and cards: the guest chooses on "/paymentMethod"
        CardTip, // cards alone: the tip screen of a card payment
        CashOrder, // no cards at the kiosk: a cash order is placed at once
    };

    bool cash = false;
    bool cards = false;
    bool wallets = false;

    static CheckOutMethods of(const std::optional<localApi::SelfOrderSetting> &setting, bool acceptCreditCardPayment);
    // The store's setting as loaded and the kiosk's settings store.
    static CheckOutMethods current();

    Step checkOut() const;
    // The payment method screen stands between the review and the tip screen only when it offers
    // cash: that is where a plain back from the tip screen goes.
    bool tipBackToPaymentMethod() const { return cash; }

    bool operator==(const CheckOutMethods &) const = default;
};
