#include "pendingwalletpayment.h"

#include "records/orderApiV2.h"
#include "services/order/cardholderdata.h"
#include "services/order/orderbalance.h"
#include "services/order/orderbyid.h"
#include "services/order/takeownservice.h"
#include "services/order/takingorderprovider.h"
#include "services/print/printservice.h"
#include "services/settings/keptlist.h"
#include "services/settings/settingskeys.h"
#include "services/util/numbertext.h"
#include "walletoutcome.h"

using namespace Qt::Literals::StringLiterals;

namespace PendingWalletPayment {

namespace {

const QString kPrefix = u"wallet payment left over -- "_s;

// The relay's transaction while it is a reference, by the rule of the log lines
// (CardholderData::kept): a relay may fill any field with text of its own, and the settings file is
// no place for a payer's name.
std::optional<QString> reference(const std::optional<QString> &transactionId)
{
    return CardholderData::kept("transaction_id", transactionId);
}

rec::Json toJson(const Kept &kept)
{
    rec::Json json = rec::Json::object();
    json["orderId"] = kept.orderId.toStdString();
    json["amount"] = kept.amount;
    json["tip"] = kept.tip;
    const std::optional<QString> transaction = reference(kept.transactionId);
    json["transactionId"] = transaction ? rec::Json(transaction->toStdString()) : rec::Json();
    if (kept.kitchenDue)
        json["kitchenDue"] = true;
    return json;
}

std::optional<Kept> fromJson(const rec::Json &json)
{
    if (!json.is_object() || !json.contains("orderId") || !json["orderId"].is_string() || !json.contains("amount")
        || !json["amount"].is_number())
        return std::nullopt;
    Kept kept;
    kept.orderId = QString::fromStdString(json["orderId"].get<std::string>());
    kept.amount = json["amount"].get<double>();
    if (json.contains("tip") && json["tip"].is_number())
        kept.tip = json["tip"].get<double>();
    if (json.contains("transactionId") && json["transactionId"].is_string())
        kept.transactionId = reference(QString::fromStdString(json["transactionId"].get<std::string>()));
    kept.kitchenDue = json.contains("kitchenDue") && json["kitchenDue"].is_boolean() && json["kitchenDue"].get<bool>();
    return kept;
}

constexpr KeptList<Kept> kKept{SettingsKeys::pendingWalletPayments, "payments", toJson, fromJson};

QString describe(const Kept &kept)
{
    return u"order %1, transaction %2, charged %3 with a tip of %4"_s.arg(
        kept.orderId, kept.transactionId.value_or(u"none"_s), NumberText::fixed2(kept.amount), NumberText::fixed2(kept.tip));
}

// The order as the order service holds it now; absent when it cannot be read (the payment stays
// kept).
QCoro::Task<std::optional<orderApiV2::Order>> readOrder(QString orderId)
{
    const OrderById::Read read = co_await OrderById::read(orderId);
    if (read.read())
        co_return read.order;
    CardholderData::logError(kPrefix + u"order %1 %2; kept for the next start"_s.arg(orderId, read.why()));
    co_return std::nullopt;
}

// Whether the order shows the payment, by the rule of the live settling; of the order before the
// payment only its id is known.
bool shows(const Kept &kept, const orderApiV2::Order &order)
{
    orderApiV2::Order before;
    before.id = kept.orderId;
    const WalletOutcome::Payment payment{std::move(before), kept.amount, kept.amount - kept.tip, kept.transactionId, false};
    return WalletOutcome::shows(payment, order);
}

// The kiosk stopped while the kitchen call of the order this payment settled had not answered:
// whether the POS server took it is not known. The kitchen call sends the order's lines the POS
// server has not marked sent yet, so a second call after one it did handle sends nothing new, while
// a lost call leaves a paid order without its food: it is sent again.
QCoro::Task<> settleKitchenDue(Kept kept, orderApiV2::Order order)
{
    if (OrderBalance::standing(order) != OrderBalance::Standing::Void && OrderBalance::settled(order)) {
        CardholderData::logInfo(kPrefix + u"the kitchen call had not ended when the kiosk stopped, sent again: "_s + describe(kept));
        co_await TakingOrderProvider::sendToKitchen(order);
        forgetSoon(kept.orderId);
        co_return;
    }
    co_await forget(kept.orderId);
    const std::optional<double> left = OrderBalance::due(order);
    CardholderData::logError(kPrefix + u"the kitchen call had not ended when the kiosk stopped, the order is not settled: "_s
                             + describe(kept) + u", status "_s + order.orderStatus.value_or(u"unknown"_s) + u", left "_s
                             + (left ? NumberText::fixed2(*left) : u"unknown"_s));
    PrintService::printOrder(order);
}

// Answers whether the kept payment is settled (sent to the kitchen, or reported to the staff).
QCoro::Task<bool> settleOne(Kept kept)
{
    const std::optional<orderApiV2::Order> order = co_await readOrder(kept.orderId);
    if (!order)
        co_return false;
    const std::optional<double> left = OrderBalance::due(*order);
    if (kept.kitchenDue) {
        co_await settleKitchenDue(kept, *order);
    } else if (!shows(kept, *order)) {
        co_await forget(kept.orderId);
        CardholderData::logError(kPrefix + u"the order does not show it: "_s + describe(kept)
                                 + u"; not charged again, the staff must check the relay"_s);
    } else if (left && *left < OrderBalance::kCent) {
        // Kept, due to the kitchen, until the kitchen call has answered.
        co_await markKitchenDue(kept.orderId);
        CardholderData::logInfo(kPrefix + u"paid: "_s + describe(kept));
        co_await TakingOrderProvider::sendToKitchen(*order);
        forgetSoon(kept.orderId);
    } else {
        co_await forget(kept.orderId);
        CardholderData::logError(kPrefix + u"paid with a balance left: "_s + describe(kept) + u", left "_s
                                 + (left ? NumberText::fixed2(*left) : u"unknown"_s));
    }
    co_await TakeOwnService::unlockOrder();
    co_return true;
}

} // namespace

QCoro::Task<DiskWrite> keep(Kept payment)
{
    QList<Kept> payments = kept();
    payments.removeIf([&](const Kept &k) { return k.orderId == payment.orderId; });
    payments.append(payment);
    const DiskWrite written = co_await kKept.writeOnDisk(std::move(payments));
    if (written.tooSlow())
        CardholderData::logError(u"citcon pay -- the payment of order %1 was not kept on the disk within %2 seconds"_s.arg(
            payment.orderId, QString::number(kDiskWriteLimit.count() / 1000)));
    else if (!written)
        CardholderData::logError(u"citcon pay -- the payment of order %1 could not be kept on the disk"_s.arg(payment.orderId));
    co_return written;
}

QCoro::Task<> forget(QString orderId)
{
    QList<Kept> payments = kept();
    if (payments.removeIf([&](const Kept &k) { return k.orderId == orderId; }) > 0)
        co_await kKept.writeOnDisk(std::move(payments));
}

QCoro::Task<> markKitchenDue(QString orderId)
{
    QList<Kept> payments = kept();
    bool marked = false;
    for (Kept &k : payments) {
        if (k.orderId == orderId)
            marked = k.kitchenDue = true;
    }
    if (!marked)
        co_return;
    const DiskWrite written = co_await kKept.writeOnDisk(std::move(payments));
    if (!written)
        CardholderData::logError(u"citcon pay -- the payment of order %1 %2"_s.arg(
            orderId, written.tooSlow() ? u"was not marked due to the kitchen on the disk within %1 seconds"_s.arg(
                                             QString::number(kDiskWriteLimit.count() / 1000))
                                       : u"could not be marked due to the kitchen on the disk"_s));
}

void forgetSoon(const QString &orderId)
{
    kKept.removeSoon([&](const Kept &k) { return k.orderId == orderId; }, [orderId] {
        CardholderData::logError(u"citcon pay -- the payment of order %1 could not be removed from the settings store"_s.arg(orderId));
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

} // namespace PendingWalletPayment
