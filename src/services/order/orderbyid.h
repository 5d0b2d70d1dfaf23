#pragma once

// One order read by its id from the order service, for the steps that must know what the service
// holds of that order and of no other (a card record's read-back, a kept card sale and an order
// left open, both settled at start). The reply is taken only when it names that order; each caller
// logs what it got in its own words.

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
};

QCoro::Task<Read> read(QString orderId);

} // namespace OrderById
