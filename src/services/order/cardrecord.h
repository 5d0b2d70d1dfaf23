#pragma once

// The card record: an approved card sale entered with the order service (the order service's
// "creditCard" payment call), whose reply is the order with the payment in it.
//
// A record is tried at most twice, 100 ms apart. A record whose outcome is unknown (timed out, cut
// off, or answered with something that is no order) may still have been taken by the POS server,
// so before it is sent again the order is read back: when the order shows it paid, the sale counts
// as recorded and nothing is sent again. A refused record (a status other than 200) is sent again
// without the read-back.

#include "records/convert.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

class CardRecord
{
public:
    static constexpr std::chrono::milliseconds kRetryDelay{100};

    struct Outcome
    {
        // The order the order service answered (the record's reply or the read-back); absent when
        // no call gave one.
        std::optional<orderApiV2::Order> order;
        // Whether the order service took the record (or the read-back showed the order paid).
        bool recorded = false;
    };

    // Records the sale of `reply` on `order`, with the signature (Base64 text, or "") and the
    // surcharge, by the kiosk's staff. Without a sale, or a sale without its total, there is nothing
    // to send: both attempts fail at once (the retry still waits its 100 ms).
    static QCoro::Task<Outcome> record(std::optional<PaymentResponseData> reply, orderApiV2::Order order,
                                       QString signature, double surcharge, std::optional<qint64> staffId);

    // The record as it is sent.
    static localApi::CreditCardTransaction transaction(const PaymentResponseData &reply,
                                                       const orderApiV2::Order &order, const QString &signature,
                                                       double surcharge, std::optional<qint64> staffId);

    // The kiosk's staff id as the record names it (absent before the store's data is loaded).
    static std::optional<qint64> kioskStaffId();

    // The log line of a sale the terminal approved and the order service did not record: what the
    // staff need to find it (order, references, amounts; no card-holder data).
    static void logNotRecorded(const QString &orderId, const PaymentResponseData &sale);

private:
    enum class Attempt { Recorded, Refused, Failed, Unknown };
    static QCoro::Task<Attempt> send(localApi::CreditCardTransaction transaction, std::optional<orderApiV2::Order> *order);
    // The order read back after an unknown outcome, when it shows paid.
    static QCoro::Task<std::optional<orderApiV2::Order>> paidOrder(QString orderId);
};
