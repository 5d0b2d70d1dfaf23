#pragma once

// The card sale: one sale on the payment terminal through the POS server's payment service
// (CardTerminalApi), or a made-up approved sale in the card testing mode. Every reply of the
// service counts as success; a failure answers one of three translated messages. Card-holder data
// never reaches a log line.

#include "paymentprocessresult.h"
#include "records/convert.h"
#include "records/orderApiV2.h"

#include <QCoroTask>

#include <optional>

class CardSale
{
public:
    struct Outcome
    {
        PaymentProcessResult result;
        // The terminal's reply, on success.
        std::optional<PaymentResponseData> reply;
    };

    // Sells the order's total plus the surcharge (and the stored tip) on the stored terminal.
    static QCoro::Task<Outcome> run(orderApiV2::Order order, double surcharge);

    // "10009" for the brand whose terminals listen there ("pax"), "8443" for every other.
    static QString terminalPortFor(const QString &terminalType);
    // The first 16 characters of the order's id: the sale's reference.
    static QString reference(const orderApiV2::Order &order);
    // The terminal reply as it may be logged.
    static QString loggable(const PaymentResponseData &reply);
};
