#pragma once

// The card record: an approved card sale entered with the order service (the order service's
// "creditCard" payment call), whose reply is the order with the payment in it.
//
// A record is tried at most twice, 100 ms apart, and a record the POS server took is never sent
// again. Any answer but the order with the record in it (a refusal, a server error, no answer in
// time, a reply cut off or naming another order) is followed by a read of the order, and whether
// it holds the sale decides (a payment naming the sale's reference for its amount; the order's
// status alone says nothing: an order with a balance left is not "paid" either way, and one paid
// otherwise is not paid by this card). Only an order read without the sale has the record sent
// again, and one still without it after the second is not recorded. An order that cannot be read
// ends the tries: unsure, unless the POS server had plainly refused (a 4xx). Only a request that
// never reached the server is sent again without a look.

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
        // Whether the order service took the record (or the order read back holds it).
        bool recorded = false;
        // Not recorded as far as the kiosk knows, but the POS server may have taken it: its outcome
        // was unknown (no answer, a server error) and the order could not be read back.
        bool unsure = false;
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

    // The log line of a sale the terminal approved and the order service did not record (or may not
    // have: `unsure`): what the staff need to find it (order, references, amounts; no card-holder
    // data).
    static void logNotRecorded(const QString &orderId, const PaymentResponseData &sale, bool unsure = false);

    // Whether the POS server's order holds the sale's record: a payment that names the sale's
    // reference (the terminal's transaction number or the kiosk's ECR reference) for the sale's
    // total. A server that names no reference on any payment is taken at the amount alone.
    static bool holdsSale(const orderApiV2::Order &order, const PaymentResponseData &sale);

private:
    enum class Attempt { Recorded, Refused, NotSent, Unknown };
    static QCoro::Task<Attempt> send(localApi::CreditCardTransaction transaction, QString orderId,
                                     std::optional<orderApiV2::Order> *order);
    // The order read back after an unknown outcome; none when it cannot be read (or is another).
    static QCoro::Task<std::optional<orderApiV2::Order>> readBack(QString orderId);
};
