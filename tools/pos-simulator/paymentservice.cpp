/*
 * Answers card sales and receipt requests for the simulated POS server, with handle() routing each
 * request by its method and path. A card sale goes through checks of the terminal's address and
 * the amount, then its cents pick the outcome, and the sale is logged whatever that outcome is. A
 * receipt request is parsed as an order and answered with a drawn picture. Orders are only read
 * here: an approved sale changes nothing on them.
 */
#include "paymentservice.h"

#include "orderservice.h"
#include "pictures.h"
#include "storecatalogue.h"

#include "core/clock.h"
#include "records/convert.h"
#include "records/possim.h"
#include "services/util/amounts.h"

#include <QBuffer>

#include <cmath>

namespace possim {

// The store and the order service are kept by reference, so both must outlive this object.
PaymentService::PaymentService(const StoreCatalogue &store, const OrderService &orders, QHostAddress terminalAddress,
                               quint16 terminalPort)
    : m_store(store), m_orders(orders), m_terminalAddress(std::move(terminalAddress)), m_terminalPort(terminalPort)
{
}

SimReply PaymentService::handle(const SimRequest &r)
{
    if (r.method == "POST" && r.path == QLatin1String("/api/printv2/order/image"))
        return receiptImage(r);
    // "/api/<terminal type>/pay"
    const QStringList parts = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The middle part can be any terminal type and is passed on as given. Empty parts are dropped,
    // so "/api//pay" has two parts and falls through to the 404.
    if (r.method == "POST" && parts.size() == 3 && parts[0] == QLatin1String("api") && parts[2] == QLatin1String("pay"))
        return cardSale(r, parts[1]);
    return SimReply::text(QStringLiteral("no such call: %1 %2").arg(QString::fromLatin1(r.method), r.path), 404);
}

namespace {

// Refusals by the terminal are JSON with a message, unlike the plain text given for a body that
// can't be read.
SimReply terminalFailure(const QString &message)
{
    CardSaleFailure failure;
    failure.message = message;
    return SimReply::json(failure.toJson(), 400);
}

} // namespace

SimReply PaymentService::cardSale(const SimRequest &r, const QString &terminalType)
{
    auto body = readBody<CardSaleRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const CardSaleRequest &sale = std::get<CardSaleRequest>(body);
    Sale record{terminalType, sale.eCRRefNum.value_or(QString()), *sale.amount, sale.tip.value_or(0.0)};
    // Each return below goes through this, so refused sales are logged too; a body that failed to
    // read above leaves no entry.
    const auto answer = [&](SimReply reply, const QString &message) {
        record.status = reply.status;
        record.message = message;
        m_sales.append(record);
        return reply;
    };

    const QString connectError = QStringLiteral("POSLINK COMMUNICATION ERROR: CONNECT ERROR");
    // A request without a port compares unequal here, which is what lets the approval below
    // dereference terminalPort.
    if (QHostAddress(sale.terminalIP.value_or(QString())) != m_terminalAddress
        || sale.terminalPort != QString::number(m_terminalPort))
        return answer(terminalFailure(connectError), connectError);
    if (record.amount <= 0 || record.tip < 0)
        return answer(terminalFailure(QStringLiteral("INVALID AMOUNT")), QStringLiteral("INVALID AMOUNT"));

    // Rounding comes first because a product such as 12.51 * 100 may land just under 1251 and
    // truncate to 50. The tip has no part in it: 12.50 with a 0.01 tip counts as 50 and is
    // approved.
    const qint64 cents = qint64(std::llround(record.amount * 100.0)) % 100;
    if (cents == 51)
        return answer(terminalFailure(QStringLiteral("DECLINED")), QStringLiteral("DECLINED"));
    if (cents == 52)
        return answer(terminalFailure(QStringLiteral("ABORTED")), QStringLiteral("ABORTED"));
    if (cents == 53)
        return answer(terminalFailure(connectError), connectError);

    // Taken before this sale is logged, and refusals count: after two declined sales the next is
    // number 3, with authCode 480003.
    const int number = int(m_sales.size()) + 1;
    const bool duplicate = cents == 54;
    PaymentResponseData reply;
    reply.message = duplicate ? QStringLiteral("DUPLICATE TRANSACTION") : QStringLiteral("APPROVED");
    reply.transactionTime = QString::fromStdString(Clock::nowLocal().toIso());
    reply.transactionType = QStringLiteral("SALE");
    reply.authCode = QStringLiteral("%1").arg(480000 + number);
    reply.ecrRefNum = sale.eCRRefNum;
    reply.transactionNum = QString::number(number);
    reply.statusID = duplicate ? 2 : 5;
    reply.totalAmount = MathHelper::roundDouble(record.amount + record.tip);
    reply.tipAmount = record.tip;
    reply.saleAmount = record.amount;
    reply.additionalInfo = QString();
    reply.cardNum = QStringLiteral("************1111");
    reply.cardType = QStringLiteral("VISA");
    reply.nameOnCard = QStringLiteral("DEMO/GUEST");
    reply.expDate = QStringLiteral("1229");
    reply.terminalIP = sale.terminalIP;
    reply.terminalPort = sale.terminalPort->toStdString();
    return answer(SimReply::json(reply.toJson()), *reply.message);
}

SimReply PaymentService::receiptImage(const SimRequest &r)
{
    rec::Json json;
    if (!rec::tryParse(r.body.toStdString(), json))
        return SimReply::text(QStringLiteral("the body is not JSON"), 400);
    orderApiV2::Order order;
    try {
        order = orderApiV2::Order::fromJson(json);
    } catch (const rec::ReadError &e) {
        return SimReply::text(QStringLiteral("the body is not an order: ") + QString::fromUtf8(e.what()), 400);
    }
    if (!order.id)
        return SimReply::text(QStringLiteral("the order has no id"), 400);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Null when the service has no order with this id; the order from the body is then drawn
    // instead.
    const orderApiV2::Order *own = m_orders.order(*order.id);
    possim::receiptImage(own ? *own : order, m_store).save(&buffer, "PNG");
    ++m_receipts;
    // The print service answers the image as one JSON string of Base64 text.
    return SimReply::json(rec::Json(png.toBase64().toStdString()));
}

} // namespace possim
