#include "openordermark.h"

#include "orderbalance.h"
#include "orderbyid.h"
#include "ordervoids.h"
#include "pendingcardsale.h"
#include "records/orderApiV2.h"
#include "services/cart/pendingwalletpayment.h"
#include "services/logging/logservice.h"
#include "services/settings/keptlist.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "takingorderprovider.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace OpenOrderMark {

namespace {

const QString kPrefix = u"open order left over -- "_s;

rec::Json idToJson(const QString &id)
{
    return rec::Json(id.toStdString());
}

std::optional<QString> idFromJson(const rec::Json &json)
{
    if (!json.is_string())
        return std::nullopt;
    return QString::fromStdString(json.get<std::string>());
}

constexpr KeptList<QString> kMarks{SettingsKeys::openOrders, "orders", idToJson, idFromJson};

// Written to disk by the store's own thread: the mark comes as the menu loads, and its write took
// the screens' thread 3 to 150 ms on a loaded machine. A kiosk that stops before the write has
// marked nothing, as one that stops before the opening's reply.
void store(const QStringList &ids)
{
    if (ids.isEmpty()) {
        SpUtil::removeSoon(SettingsKeys::openOrders);
        return;
    }
    SpUtil::putStringSoon(SettingsKeys::openOrders, kMarks.text(ids), [] {
        LogService::error(u"open order -- the open order could not be marked in the settings store"_s);
    });
}

// The order as the order service holds it now. Gone: the service answered that read with a refusal
// (no such order: nothing to void); Unknown: it could not tell (the mark stays).
struct Read
{
    enum Kind { Order, Gone, Unknown } kind = Unknown;
    orderApiV2::Order order;
};

QCoro::Task<Read> readOrder(QString orderId)
{
    const OrderById::Read read = co_await OrderById::read(orderId);
    using Kind = OrderById::Read::Kind;
    if (read.kind == Kind::Order)
        co_return Read{Read::Order, read.order};
    if (read.kind == Kind::Status && read.status < 500) {
        LogService::error(kPrefix + u"order %1 was refused (status %2): not voided"_s.arg(orderId).arg(read.status));
        co_return Read{Read::Gone, {}};
    }
    LogService::error(kPrefix + u"order %1 %2; kept for the next start"_s.arg(orderId, read.why()));
    co_return Read{Read::Unknown, {}};
}

QCoro::Task<> settleOne(QString orderId)
{
    // A card sale kept for the order (approved, under way when the kiosk stopped, or recorded with
    // the kitchen call left) may have charged the card: the order is the staff's or the kitchen's,
    // never voided here.
    const QList<PendingCardSale::Kept> sales = PendingCardSale::kept();
    const auto sale = std::find_if(sales.begin(), sales.end(),
                                   [&](const PendingCardSale::Kept &k) { return k.orderId == orderId; });
    if (sale != sales.end()) {
        LogService::info(kPrefix + u"order %1 has %2: not voided"_s.arg(
                                       orderId, sale->kitchenDue ? u"a card sale due to the kitchen"_s
                                                 : sale->underWay ? u"a card sale under way"_s
                                                                  : u"an approved card sale"_s));
        clear(orderId);
        co_return;
    }
    const Read read = co_await readOrder(orderId);
    if (read.kind == Read::Unknown)
        co_return;
    if (read.kind == Read::Gone) {
        clear(orderId);
        co_return;
    }
    const orderApiV2::Order &order = read.order;
    const QString status = order.orderStatus.value_or(QString());
    if (status.compare(u"open"_s, Qt::CaseInsensitive) != 0 || OrderBalance::anyPaid(order)) {
        LogService::info(kPrefix + u"order %1 is %2%3: not voided"_s.arg(
                                       orderId, status, OrderBalance::anyPaid(order) ? u" with a payment"_s : QString()));
        clear(orderId);
        co_return;
    }
    LogService::info(kPrefix + u"order %1 is open with no payment: it is voided"_s.arg(orderId));
    const QString named = u"order %1"_s.arg(orderId);
    const OrderVoids::LogTexts texts{kPrefix + u"voided: "_s + named, kPrefix + u"void refused: "_s + named, true,
                                     kPrefix + u"void not answered: "_s + named, QString(), true};
    co_await OrderVoids::voidOrder(orderId, texts, TakingOrderProvider::instance().openingNumber());
}

} // namespace

QStringList marked()
{
    return kMarks.read();
}

void set(const QString &orderId)
{
    QStringList ids = marked();
    if (orderId.isEmpty() || ids.contains(orderId))
        return;
    ids.append(orderId);
    store(ids);
}

void clear(const QString &orderId)
{
    QStringList ids = marked();
    if (ids.removeAll(orderId) > 0)
        store(ids);
}

QCoro::Task<DiskWrite> clearBeforeMoneyMoves(QString orderId)
{
    QStringList ids = marked();
    ids.removeAll(orderId);
    // Written even when the order is not marked (any more): a removal queued before may still be on
    // its way to the disk, and the awaited write puts everything before it there too.
    const DiskWrite removed = co_await kMarks.writeOnDisk(std::move(ids));
    if (removed.tooSlow())
        LogService::error(u"open order -- the mark of order %1 was not off the disk within %2 seconds: no money moves for it"_s.arg(
            orderId, QString::number(kDiskWriteLimit.count() / 1000)));
    else if (!removed)
        LogService::error(u"open order -- the mark of order %1 could not be removed from the disk"_s.arg(orderId));
    co_return removed;
}

bool isSet(const QString &orderId)
{
    return marked().contains(orderId);
}

QCoro::Task<> settle()
{
    for (const QString &id : marked())
        co_await settleOne(id);
}

QCoro::Task<> loadStoreDataSettlingLeftovers()
{
    static bool settled = false;
    const bool first = !std::exchange(settled, true);
    if (first) {
        co_await PendingCardSale::settle();
        co_await PendingWalletPayment::settle();
    }
    co_await SettingsProvider::instance().setSetting();
    if (first)
        co_await settle();
}

} // namespace OpenOrderMark
