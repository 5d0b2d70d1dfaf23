#pragma once

// The POS server's payment and print service (port 5001): card sales on the card terminal and
// receipt images.
//
// The card terminal answers by the cents of the amount it is asked to charge:
//
//   cents  reply
//   .51    status 400, "message" "DECLINED"                                   (declined)
//   .52    status 400, "message" "ABORTED"                                    (cancelled on the terminal)
//   .53    status 400, "message" "POSLINK COMMUNICATION ERROR: CONNECT ERROR" (terminal not reached)
//   .54    status 200, "statusID" 2, "message" "DUPLICATE TRANSACTION"
//   other  status 200, "statusID" 5, "message" "APPROVED"
//
// A sale that names another terminal than the simulator's (its address and port 10009) cannot
// reach it and gets the .53 answer.
//
// A receipt is drawn from the server's own copy of the order the body names; the body must still
// read as an order. The kiosk sends its order under its writer's keys, which leave out what the
// server keeps (modifier quantities, the names of combo picks).

#include "simhttp.h"

#include <QHostAddress>
#include <QList>
#include <QString>

namespace possim {

class OrderService;
class StoreCatalogue;

class PaymentService
{
public:
    PaymentService(const StoreCatalogue &store, const OrderService &orders, QHostAddress terminalAddress,
                   quint16 terminalPort);

    SimReply handle(const SimRequest &request);

    struct Sale
    {
        QString terminalType;
        QString ecrRefNum;
        double amount = 0;
        double tip = 0;
        int status = 0; // the reply's HTTP status
        QString message; // "APPROVED", "DECLINED", ...
    };
    const QList<Sale> &sales() const { return m_sales; }
    int receiptsRendered() const { return m_receipts; }

private:
    SimReply cardSale(const SimRequest &r, const QString &terminalType);
    SimReply receiptImage(const SimRequest &r);

    const StoreCatalogue &m_store;
    const OrderService &m_orders;
    QHostAddress m_terminalAddress;
    quint16 m_terminalPort;
    QList<Sale> m_sales;
    int m_receipts = 0;
};

} // namespace possim
