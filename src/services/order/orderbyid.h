#pragma once

// One order read by its id from the order service, for the steps that must know what the service
// holds of that order and of no other (a card record's read-back; a kept card sale, a kept wallet
// payment and an order left open, all settled at start). The reply is taken only when it names that
// order; a read that is not taken says why in the words every caller logs (Read::why).

#include "records/orderApiV2.h"

#include <QCoroTask>
#include <QString>

namespace OrderById {

struct Read
{
    enum class Kind {
        Order, // the order: `order`
        NoReply, // the call failed: `detail` says why
        Status, // answered with a status other than 200: `status`
        NoOrder, // a 200 whose body is no JSON object
        Unreadable, // a JSON object that does not read as an order: `detail` says why
        Another, // another order: `order` is the one answered
    };
    Kind kind = Kind::NoReply;
    orderApiV2::Order order;
    int status = 0;
    QString detail;

    bool read() const { return kind == Kind::Order; }
    // Why the read did not settle what the service holds of the order, to follow "order <id>" in a
    // log line: "could not be read: status 503", "was answered with order 99", "does not read:
    // ...". Empty when it did.
    QString why() const;
};

QCoro::Task<Read> read(QString orderId);

} // namespace OrderById
