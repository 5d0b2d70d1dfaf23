#include "pendingcardsale.h"

#include "cardholderdata.h"
#include "cardrecord.h"
#include "openordermark.h"
#include "orderbalance.h"
#include "orderbyid.h"
#include "services/logging/logservice.h"
#include "services/print/printservice.h"
#include "services/settings/settingskeys.h"
#include "services/util/amounts.h"
#include "services/util/numbertext.h"
#include "takeownservice.h"
#include "takingorderprovider.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace PendingCardSale {

namespace {

// The keys of the terminal's reply that record the sale and that a store reconciles with; nothing
// that names the card or its holder, and no free text that may carry either.
constexpr std::array kSaleKeys = {"transactionTime", "transactionType", "authCode",  "ecrRefNum",  "transactionNum",
                                  "statusID",        "totalAmount",     "tipAmount", "taxAmount",  "saleAmount",
                                  "cardType",        "terminalIP",      "terminalPort"};

// Those of the sale's keys that hold a value of their kind, by the rule of the log lines
// (CardholderData::reconcilable): a terminal may fill any field with text of its own, a card
// holder's name among it ("PUBLIC/JOHN" as a card type), and the settings file is no safer place
// for it than the log.
rec::Json keptKeys(const PaymentResponseData &sale)
{
    const rec::Json written = CardholderData::reconcilable(sale.toJson());
    rec::Json kept = rec::Json::object();
    for (const char *key : kSaleKeys) {
        if (written.contains(key) && !written[key].is_null())
            kept[key] = written[key];
    }
    return kept;
}

PaymentResponseData withoutCardholderData(const PaymentResponseData &sale)
{
    PaymentResponseData kept;
    kept.fromJson(keptKeys(sale));
    return kept;
}

rec::Json toJson(const Kept &kept)
{
    rec::Json json = rec::Json::object();
    json["orderId"] = kept.orderId.toStdString();
    if (kept.kitchenDue) {
        json["kitchenDue"] = true;
        return json;
    }
    json["surcharge"] = kept.surcharge;
    json["staffId"] = kept.staffId ? rec::Json(*kept.staffId) : rec::Json();
    if (kept.underWay) {
        rec::Json sent = rec::Json::object();
        sent["amount"] = kept.underWay->amount;
        sent["tip"] = kept.underWay->tip;
        sent["reference"] = kept.underWay->reference.toStdString();
        json["underWay"] = std::move(sent);
    } else {
        json["sale"] = keptKeys(kept.sale);
    }
    return json;
}

std::optional<Sent> sentFromJson(const rec::Json &json)
{
    if (!json.is_object() || !json.contains("amount") || !json["amount"].is_number() || !json.contains("reference")
        || !json["reference"].is_string())
        return std::nullopt;
    Sent sent;
    sent.amount = json["amount"].get<double>();
    if (json.contains("tip") && json["tip"].is_number())
        sent.tip = json["tip"].get<double>();
    sent.reference = QString::fromStdString(json["reference"].get<std::string>());
    return sent;
}

std::optional<Kept> fromJson(const rec::Json &json)
{
    try {
        if (!json.is_object() || !json.contains("orderId") || !json["orderId"].is_string())
            return std::nullopt;
        Kept kept;
        kept.orderId = QString::fromStdString(json["orderId"].get<std::string>());
        if (json.contains("kitchenDue") && json["kitchenDue"].is_boolean() && json["kitchenDue"].get<bool>()) {
            kept.kitchenDue = true;
            return kept;
        }
        if (json.contains("surcharge") && json["surcharge"].is_number())
            kept.surcharge = json["surcharge"].get<double>();
        if (json.contains("staffId") && json["staffId"].is_number_integer())
            kept.staffId = json["staffId"].get<qint64>();
        if (json.contains("underWay")) {
            kept.underWay = sentFromJson(json["underWay"]);
            if (!kept.underWay)
                return std::nullopt;
        }
        if (json.contains("sale") && json["sale"].is_object())
            kept.sale.fromJson(json["sale"]);
        return kept;
    } catch (const rec::ReadError &) {
        return std::nullopt;
    }
}

constexpr KeptList<Kept> kKept{SettingsKeys::pendingCardSales, "sales", toJson, fromJson};

const QString kPrefix = u"card sale left over -- "_s;

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(limit.count() / 1000);
}

// The kept sales with the order's replaced by `kept`, or without it.
QList<Kept> replaced(const QString &orderId, std::optional<Kept> kept)
{
    QList<Kept> sales = PendingCardSale::kept();
    sales.removeIf([&](const Kept &k) { return k.orderId == orderId; });
    if (kept)
        sales.append(std::move(*kept));
    return sales;
}

QString describe(const Kept &kept)
{
    const std::optional<QString> reference = kept.underWay ? std::optional(kept.underWay->reference) : kept.sale.ecrRefNum;
    return u"order %1, ecrRefNum %2"_s.arg(kept.orderId, CardholderData::shown("ecrRefNum", reference));
}

// The order as the order service holds it now; absent when it cannot be read (the sale stays kept).
QCoro::Task<std::optional<orderApiV2::Order>> readOrder(QString orderId)
{
    const OrderById::Read read = co_await OrderById::read(orderId);
    if (read.read())
        co_return read.order;
    LogService::error(kPrefix + u"order %1 %2; kept for the next start"_s.arg(orderId, read.why()));
    co_return std::nullopt;
}

// The kept sale leaves the disk before the staff are told of it: a kiosk that stops right after must
// not print it for them a second time at its next start. Its order stays out of the open orders a
// start voids.
QCoro::Task<> letGo(const Kept &kept)
{
    OpenOrderMark::clear(kept.orderId);
    co_await forget(kept.orderId);
}

// The POS server holds a card payment of the sale (`how` it came to hold it): the order is settled
// as the completion settles a recorded sale, by what it has left to pay.
QCoro::Task<> settleRecorded(Kept kept, orderApiV2::Order order, QString how)
{
    if (OrderBalance::settled(order)) {
        OpenOrderMark::clear(kept.orderId);
        co_await markKitchenDue(kept.orderId);
        LogService::info(kPrefix + how + u": "_s + describe(kept));
        co_await TakingOrderProvider::sendToKitchen(order);
        forgetSoon(kept.orderId);
    } else {
        co_await letGo(kept);
        // The staff must take it from here: the line in the POS server's log and the printed order.
        const std::optional<double> left = OrderBalance::due(order);
        LogService::error(kPrefix + how + u" with a balance left: "_s + describe(kept) + u", left "_s
                          + (left ? NumberText::fixed2(*left) : u"unknown"_s));
        PrintService::printOrder(order);
    }
}

// The kiosk stopped while the kitchen call of a settled order had not answered: whether the POS
// server took it is not known. The kitchen call sends the order's lines the POS server has not
// marked sent yet, so a second call after one it did handle sends nothing new, while a lost call
// leaves a paid order without its food: it is sent again.
QCoro::Task<> settleKitchenDue(Kept kept, orderApiV2::Order order)
{
    const QString named = u"order %1"_s.arg(kept.orderId);
    if (OrderBalance::standing(order) != OrderBalance::Standing::Void && OrderBalance::settled(order)) {
        OpenOrderMark::clear(kept.orderId);
        LogService::info(kPrefix + u"the kitchen call had not ended when the kiosk stopped, sent again: "_s + named);
        co_await TakingOrderProvider::sendToKitchen(order);
        forgetSoon(kept.orderId);
        co_return;
    }
    co_await letGo(kept);
    const std::optional<double> left = OrderBalance::due(order);
    LogService::error(kPrefix + u"the kitchen call had not ended when the kiosk stopped, the order is not settled: "_s
                      + named + u", status "_s + order.orderStatus.value_or(u"unknown"_s) + u", left "_s
                      + (left ? NumberText::fixed2(*left) : u"unknown"_s));
    PrintService::printOrder(order);
}

// A sale the terminal had not answered when the kiosk stopped: only the order tells whether it went
// through and was recorded. One the order does not show may still have charged the card, so it is
// never sold again: the staff check the terminal.
QCoro::Task<> settleUnderWay(Kept kept, orderApiV2::Order order)
{
    const Sent &sent = *kept.underWay;
    const double total = MathHelper::roundDouble(sent.amount + sent.tip);
    if (OrderBalance::holdsPayment(order, {sent.reference}, total, OrderBalance::ReferencedAmount::Any)) {
        co_await settleRecorded(kept, order, u"a sale under way, found recorded"_s);
        co_return;
    }
    co_await letGo(kept);
    LogService::error(kPrefix + u"a card sale was under way when the kiosk stopped: check the terminal before taking "
                                u"payment again -- order %1, number %2, amount %3, tip %4, ecrRefNum %5"_s.arg(
                                    kept.orderId, order.orderNumber.value_or(u"unknown"_s), NumberText::fixed2(sent.amount),
                                    NumberText::fixed2(sent.tip), CardholderData::shown("ecrRefNum", sent.reference)));
    PrintService::printOrder(order);
}

// Answers whether the kept sale is settled (to the kitchen, or reported to the staff).
QCoro::Task<bool> settleOne(Kept kept)
{
    const std::optional<orderApiV2::Order> order = co_await readOrder(kept.orderId);
    if (!order)
        co_return false;
    if (kept.kitchenDue) {
        co_await settleKitchenDue(kept, *order);
    } else if (kept.underWay) {
        co_await settleUnderWay(kept, *order);
    } else if (CardRecord::holdsSale(*order, kept.sale)) {
        // Whether the server took the record is what its order holds, not its status: an order with
        // a balance left holds a record and is not "paid".
        co_await settleRecorded(kept, *order, u"already recorded"_s);
    } else {
        const CardRecord::Outcome outcome =
            co_await CardRecord::record(kept.sale, *order, QString(""), kept.surcharge, kept.staffId);
        const orderApiV2::Order settled = outcome.order.value_or(*order);
        if (outcome.recorded) {
            co_await settleRecorded(kept, settled, u"recorded"_s);
        } else {
            co_await letGo(kept);
            CardRecord::logNotRecorded(kept.orderId, kept.sale, outcome.unsure);
            PrintService::printOrder(settled);
        }
    }
    co_await TakeOwnService::unlockOrder();
    co_return true;
}

} // namespace

QCoro::Task<DiskWrite> keepUnderWay(QString orderId, Sent sent)
{
    QList<Kept> sales = replaced(orderId, Kept{orderId, 0, std::nullopt, {}, std::move(sent)});
    const DiskWrite written = co_await kKept.writeOnDisk(std::move(sales));
    if (written.tooSlow())
        LogService::error(u"card sale -- the sale of order %1 was not kept on the disk within %2 seconds: not sent"_s.arg(
            orderId, seconds(kDiskWriteLimit)));
    else if (!written)
        LogService::error(u"card sale -- the sale of order %1 could not be kept in the settings store"_s.arg(orderId));
    co_return written;
}

QCoro::Task<> keep(const orderApiV2::Order &order, const PaymentResponseData &sale, double surcharge)
{
    const QString orderId = order.id.value_or(QString());
    QList<Kept> sales =
        replaced(orderId, Kept{orderId, surcharge, CardRecord::kioskStaffId(), withoutCardholderData(sale), std::nullopt});
    // Written by the store's own thread and awaited: the screens' thread does not wait for the disk.
    const DiskWrite written = co_await kKept.writeOnDisk(std::move(sales));
    if (written.tooSlow())
        LogService::error(u"card sale -- the approved sale of order %1 was not kept on the disk within %2 seconds"_s.arg(
            orderId, seconds(kDiskWriteLimit)));
    else if (!written)
        LogService::error(u"card sale -- the approved sale could not be kept in the settings store"_s);
}

QCoro::Task<> forget(QString orderId)
{
    const DiskWrite written = co_await kKept.writeOnDisk(replaced(orderId, std::nullopt));
    if (!written)
        LogService::error(u"card sale -- the settled sale of order %1 %2"_s.arg(
            orderId, written.tooSlow() ? u"was not off the disk within %1 seconds"_s.arg(seconds(kDiskWriteLimit))
                                       : u"could not be removed from the settings store"_s));
}

QCoro::Task<> markKitchenDue(QString orderId)
{
    Kept due;
    due.orderId = orderId;
    due.kitchenDue = true;
    const DiskWrite written = co_await kKept.writeOnDisk(replaced(orderId, std::move(due)));
    if (!written)
        LogService::error(u"card sale -- the settled sale of order %1 %2"_s.arg(
            orderId, written.tooSlow() ? u"was not marked due to the kitchen on the disk within %1 seconds"_s.arg(seconds(kDiskWriteLimit))
                                       : u"could not be marked due to the kitchen in the settings store"_s));
}

void forgetSoon(const QString &orderId)
{
    kKept.removeSoon([&](const Kept &k) { return k.orderId == orderId; }, [orderId] {
        LogService::error(u"card sale -- the sale of order %1 could not be removed from the settings store"_s.arg(orderId));
    });
}

QList<Kept> kept()
{
    return kKept.read();
}

QCoro::Task<> settle()
{
    for (const Kept &k : kept())
        co_await settleOne(k);
}

} // namespace PendingCardSale
