#include "pendingcardsale.h"

#include "cardholderdata.h"
#include "cardrecord.h"
#include "orderbalance.h"
#include "orderbyid.h"
#include "services/logging/logservice.h"
#include "services/print/printservice.h"
#include "services/settings/keptlist.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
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
    json["surcharge"] = kept.surcharge;
    json["staffId"] = kept.staffId ? rec::Json(*kept.staffId) : rec::Json();
    json["sale"] = keptKeys(kept.sale);
    return json;
}

std::optional<Kept> fromJson(const rec::Json &json)
{
    try {
        if (!json.is_object() || !json.contains("orderId") || !json["orderId"].is_string())
            return std::nullopt;
        Kept kept;
        kept.orderId = QString::fromStdString(json["orderId"].get<std::string>());
        if (json.contains("surcharge") && json["surcharge"].is_number())
            kept.surcharge = json["surcharge"].get<double>();
        if (json.contains("staffId") && json["staffId"].is_number_integer())
            kept.staffId = json["staffId"].get<qint64>();
        if (json.contains("sale") && json["sale"].is_object())
            kept.sale.fromJson(json["sale"]);
        return kept;
    } catch (const rec::ReadError &) {
        return std::nullopt;
    }
}

constexpr KeptList<Kept> kKept{SettingsKeys::pendingCardSales, "sales", toJson, fromJson};

void store(const QList<Kept> &sales)
{
    if (sales.isEmpty()) {
        SpUtil::remove(SettingsKeys::pendingCardSales);
        return;
    }
    if (!SpUtil::putString(SettingsKeys::pendingCardSales, kKept.text(sales)))
        LogService::error(u"card sale -- the kept sales could not be written to the settings store"_s);
}

QString describe(const Kept &kept)
{
    return u"order %1, ecrRefNum %2"_s.arg(kept.orderId, CardholderData::shown("ecrRefNum", kept.sale.ecrRefNum));
}

// The order as the order service holds it now; absent when it cannot be read (the sale stays kept).
QCoro::Task<std::optional<orderApiV2::Order>> readOrder(QString orderId)
{
    const OrderById::Read read = co_await OrderById::read(orderId);
    if (read.read())
        co_return read.order;
    LogService::error(u"card sale left over -- order %1 %2; kept for the next start"_s.arg(orderId, read.why()));
    co_return std::nullopt;
}

// Answers whether the kept sale is settled (recorded, found recorded, or refused and reported).
QCoro::Task<bool> settleOne(Kept kept)
{
    const std::optional<orderApiV2::Order> order = co_await readOrder(kept.orderId);
    if (!order)
        co_return false;
    // Whether the server took the record is what its order holds, not its status: an order with
    // a balance left holds a record and is not "paid".
    if (CardRecord::holdsSale(*order, kept.sale)) {
        LogService::info(u"card sale left over -- already recorded: "_s + describe(kept));
        co_return true;
    }
    const CardRecord::Outcome outcome =
        co_await CardRecord::record(kept.sale, *order, QString(""), kept.surcharge, kept.staffId);
    const orderApiV2::Order settled = outcome.order.value_or(*order);
    if (outcome.recorded && OrderBalance::settled(settled)) {
        LogService::info(u"card sale left over -- recorded: "_s + describe(kept));
        co_await TakingOrderProvider::sendToKitchen(settled);
    } else {
        // The staff must take it from here: the line in the POS server's log and the printed order.
        if (outcome.recorded)
            LogService::error(u"card sale left over -- recorded with a balance left: "_s + describe(kept));
        else
            CardRecord::logNotRecorded(kept.orderId, kept.sale, outcome.unsure);
        PrintService::printOrder(settled);
    }
    co_await TakeOwnService::unlockOrder();
    co_return true;
}

} // namespace

QCoro::Task<> keep(const orderApiV2::Order &order, const PaymentResponseData &sale, double surcharge)
{
    const QString orderId = order.id.value_or(QString());
    QList<Kept> sales = kept();
    sales.removeIf([&](const Kept &k) { return k.orderId == orderId; });
    sales.append(Kept{orderId, surcharge, CardRecord::kioskStaffId(), withoutCardholderData(sale)});
    // Written by the store's own thread and awaited: the screens' thread does not wait for the disk.
    if (!co_await kKept.writeOnDisk(std::move(sales)))
        LogService::error(u"card sale -- the approved sale could not be kept in the settings store"_s);
}

void forget(const QString &orderId)
{
    QList<Kept> sales = kept();
    if (sales.removeIf([&](const Kept &k) { return k.orderId == orderId; }) > 0)
        store(sales);
}

QList<Kept> kept()
{
    return kKept.read();
}

QCoro::Task<> settle()
{
    for (const Kept &k : kept()) {
        if (co_await settleOne(k))
            forget(k.orderId);
    }
}

} // namespace PendingCardSale
