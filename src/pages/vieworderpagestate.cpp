#include "vieworderpagestate.h"

#include "checkoutmethods.h"
#include "paymentcomplete.h"
#include "paymenthalt.h"
#include "viewordernotestate.h"

#include "core/applocale.h"
#include "optionpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/util/amounts.h"
#include "tipinputpagestate.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QUrl kRemoveDialog = Screens::qmlUrl(u"dialogs/RemoveLineDialog.qml");
// The guest dialogs dim the screen beneath.
const QColor kDialogBarrier(0, 0, 0, 138);

// Makes the line the selected line of the current order; false when it is not in the order.
bool select(const QString &lineId)
{
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const orderApiV2::OrderDetail *line = OrderLines::find(provider.order(), lineId);
    if (!line)
        return false;
    provider.setSelectedOrderDetails(*line);
    return true;
}

// One quantity for one line; true when the order now holds the line at that quantity.
QCoro::Task<bool> sendQuantity(QPointer<BusySign> waiting, QString lineId, int quantity)
{
    if (!select(lineId))
        co_return false;
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const BusySign::Wait wait(waiting);
    co_await provider.setQuantity(quantity);
    const orderApiV2::OrderDetail *line = OrderLines::find(provider.order(), lineId);
    co_return line && line->quantity == quantity;
}

RecordListModel *linesModel(QObject *parent)
{
    using Line = OrderLineView;
    return RecordListModel::of<Line>(
        {
            {"lineId", [](const Line &l) { return QVariant(l.id); }},
            {"name", [](const Line &l) { return QVariant(l.name); }},
            {"promotions", [](const Line &l) { return QVariant(l.promotions); }},
            {"modifierSummary", [](const Line &l) { return QVariant(l.modifierSummary); }},
            {"comboLines", [](const Line &l) { return QVariant(l.comboLines); }},
            {"note", [](const Line &l) { return QVariant(l.note); }},
            {"price", [](const Line &l) { return QVariant(l.price); }},
            {"promotionAmounts", [](const Line &l) { return QVariant(l.promotionAmounts); }},
            {"imageUrl", [](const Line &l) { return QVariant(l.imageUrl); }},
            {"quantity", [](const Line &l) { return QVariant(l.quantity); }},
            {"canReduce", [](const Line &l) { return QVariant(l.canReduce); }},
        },
        "lineId", parent);
}

Navigator *navigator()
{
    AppShell *shell = AppShell::current();
    return shell ? &shell->navigator() : nullptr;
}

QString kindName(ViewOrderPageState::TotalRow::Kind kind)
{
    using Row = ViewOrderPageState::TotalRow;
    switch (kind) {
    case Row::Subtotal:
        return u"subtotal"_s;
    case Row::Discount:
        return u"discount"_s;
    case Row::Promotion:
        return u"promotion"_s;
    case Row::Tax:
        return u"tax"_s;
    case Row::Total:
        return u"total"_s;
    }
    return QString();
}

} // namespace

QList<ViewOrderPageState::TotalRow> ViewOrderPageState::totalRows(const orderApiV2::Order &order)
{
    QList<TotalRow> rows;
    rows.append({TotalRow::Subtotal, QString(), order.subtotalAmount.value_or(0.0)});
    const orderApiV2::PromotionDetail *promotion = order.promotionList.empty() ? nullptr : &order.promotionList.front();
    const double p = promotion ? promotion->amount.value_or(0.0) : 0.0;
    // In cents: a discount that differs from the promotion only in the last bits of a double is
    // the promotion alone, not a discount row of $0.00.
    const double d = MathHelper::roundDouble(order.totalDiscountAmount.value_or(0.0) - p);
    if (d > 0)
        rows.append({TotalRow::Discount, QString(), d});
    if (promotion)
        rows.append({TotalRow::Promotion, promotion->name.value_or(QString()), p});
    if (!order.taxList.empty())
        rows.append({TotalRow::Tax, QString(), order.totalTaxAmount.value_or(0.0)});
    rows.append({TotalRow::Total, QString(), order.totalAmount.value_or(0.0)});
    return rows;
}

qint64 ViewOrderPageState::itemCount(const orderApiV2::Order &order)
{
    qint64 count = 0;
    for (const orderApiV2::OrderDetail &line : OrderLines::ofFirstSeat(order))
        count += line.quantity.value_or(0);
    return count;
}

ViewOrderPageState::ViewOrderPageState(QObject *parent)
    : QObject(parent),
      m_stepper([this](QString lineId, int quantity) { return sendQuantity(&m_waiting, std::move(lineId), quantity); }),
      m_model(linesModel(this))
{
    connect(&m_waiting, &BusySign::shownChanged, this, &ViewOrderPageState::waitingChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ViewOrderPageState::lineRemoved);
    // The promotion code's action is one of the review's waits.
    connect(&m_promotion, &PromotionCodeState::changed, this, [this] {
        if (m_promotion.busy() == m_promotionWaiting)
            return;
        m_promotionWaiting = m_promotion.busy();
        if (m_promotionWaiting)
            m_waiting.begin();
        else
            m_waiting.end();
    });
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &ViewOrderPageState::takeOrder);
    connect(&m_stepper, &QuantityStepper::shownChanged, this, &ViewOrderPageState::publish);
    connect(&m_promotion, &PromotionCodeState::availableChanged, this, &ViewOrderPageState::footerHeightChanged);
    takeOrder();
}

void ViewOrderPageState::start()
{
    m_promotion.checkAvailability();
}

void ViewOrderPageState::takeOrder()
{
    show(TakingOrderProvider::instance().order());
}

void ViewOrderPageState::show(const orderApiV2::Order &order)
{
    const QLocale locale = AppLocale::current();
    const QString logo = SpUtil::getString(SettingsKeys::logoUrl);
    if (locale != m_tileLocale || logo != m_tileLogo) {
        m_tiles.clear();
        m_tileLocale = locale;
        m_tileLogo = logo;
    }
    // A reply usually changes one line: the others keep the tile texts worked out before.
    QHash<QString, Tile> tiles;
    QList<OrderLineView> lines;
    for (const orderApiV2::OrderDetail &line : OrderLines::ofFirstSeat(order)) {
        const QString id = line.id.value_or(QString());
        auto kept = m_tiles.find(id);
        auto tile = tiles.insert(id, kept != m_tiles.end() && kept->line == line
                                         ? std::move(*kept)
                                         : Tile{line, OrderLineView::of(line, locale, logo)});
        lines.append(tile->view);
    }
    m_tiles = std::move(tiles);
    m_lines = std::move(lines);
    publish();
    const bool hadLines = canCheckOut();
    m_hasLines = !m_lines.isEmpty();
    m_promotion.restoreFrom(order);
    emit linesChanged();
    emit orderChanged();
    if (hadLines != canCheckOut())
        emit canCheckOutChanged();
}

void ViewOrderPageState::publish()
{
    QList<OrderLineView> rows = m_lines;
    for (OrderLineView &row : rows) {
        row.quantity = m_stepper.shown(row.id, int(row.quantity));
        row.canReduce = row.quantity > 1;
    }
    m_model->setRecords(rows);
}

int ViewOrderPageState::itemCount() const
{
    return int(itemCount(TakingOrderProvider::instance().order()));
}

QVariantList ViewOrderPageState::totals() const
{
    QVariantList out;
    for (const TotalRow &row : totalRows(TakingOrderProvider::instance().order())) {
        out.append(QVariantMap{{u"kind"_s, kindName(row.kind)},
                               {u"label"_s, row.label},
                               {u"amount"_s, OrderLineText::money(row.amount)}});
    }
    return out;
}

void ViewOrderPageState::backClick()
{
    if (Navigator *nav = navigator())
        nav->pop();
}

void ViewOrderPageState::setCheckingOut(bool on)
{
    if (on == m_checkingOut)
        return;
    m_checkingOut = on;
    emit canCheckOutChanged();
}

void ViewOrderPageState::checkOutClick()
{
    checkOut();
}

QCoro::Task<> ViewOrderPageState::checkOut()
{
    Navigator *nav = navigator();
    if (!nav || !canCheckOut())
        co_return;
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    if (provider.orderInDoubt()) {
        // A change's outcome is unknown: the guest goes on to pay only for the order the POS server
        // holds. A read that finds it changed leaves the guest here to see it (the review follows
        // the order, and the guest is told); one that fails says so.
        QPointer<ViewOrderPageState> self(this);
        setCheckingOut(true);
        std::optional<BusySign::Wait> wait(std::in_place, &m_waiting);
        const TakingOrderProvider::OrderCheck check = co_await provider.confirmOrder();
        wait.reset();
        if (!self)
            co_return;
        setCheckingOut(false);
        nav = navigator();
        if (check == TakingOrderProvider::OrderCheck::Unknown)
            Messages::showMessage(Messages::failureText(provider.lastReadFailure()));
        else if (check == TakingOrderProvider::OrderCheck::Updated && nav)
            // The review now shows the order read: a second tap must not check out unseen.
            nav->topChangedInPlace();
        else if (check == TakingOrderProvider::OrderCheck::Refused && nav)
            co_await PaymentEnd::orderNotPayable(*nav, provider.order(), PaymentEnd::NotPayable::NotConfirmed);
        if (check != TakingOrderProvider::OrderCheck::Same || !nav || !canCheckOut())
            co_return;
    }
    switch (CheckOutMethods::current().checkOut()) {
    case CheckOutMethods::Step::PaymentMethod:
        nav->pushNamed(RouteNames::paymentMethod);
        co_return;
    case CheckOutMethods::Step::CardTip:
        nav->pushNamed(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kCreditCard));
        co_return;
    case CheckOutMethods::Step::CashOrder:
        co_await placeCashOrder(*nav);
        co_return;
    }
}

QCoro::Task<> ViewOrderPageState::placeCashOrder(Navigator &nav)
{
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    const bool toKitchen = setting && setting->directSendKitchen.value_or(false);
    setCheckingOut(true);
    QPointer<ViewOrderPageState> self(this);
    QPointer<Navigator> guard(&nav);
    PaymentEnd::PlacingHold placing;
    std::optional<BusySign::Wait> wait(std::in_place, &m_waiting);
    PaymentCheck check;
    const bool placed = co_await TakingOrderProvider::instance().makeCashPayment(toKitchen, &check);
    wait.reset();
    placing.release();
    // A review closed meanwhile (the idle handling has gone back to "/") leads nowhere.
    if (!self || !guard)
        co_return;
    setCheckingOut(false);
    // The order read before the hold was not one to place: the guest sees what the POS server
    // holds (the review follows it) and checks out again, or is told why it cannot go on.
    if (!check.mayPay()) {
        PaymentHaltReaction::react(nav, check.halt, check.message, {});
        co_return;
    }
    if (placed) {
        nav.pushNamed(RouteNames::cashPaymentComplete);
        co_return;
    }
    // The POS server may hold the order all the same: the guest takes the printed order to the
    // counter rather than stay on a review that looks as if nothing happened; the order is
    // unlocked for the counter and the kiosk starts again in English.
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    co_await PaymentEnd::sendToCounter(nav, order, PaymentEnd::sequenceNumber(order));
}

// The stepper shows each tap at once and keeps one request per line under way; the line ends at the
// last quantity the guest saw. Minus stops at 1: a line leaves only through the remove dialog.
void ViewOrderPageState::reduceQty(const QString &lineId)
{
    if (const orderApiV2::OrderDetail *line = OrderLines::find(TakingOrderProvider::instance().order(), lineId))
        m_stepper.step(lineId, -1, int(line->quantity.value_or(0)), 1);
}

void ViewOrderPageState::addQty(const QString &lineId)
{
    if (const orderApiV2::OrderDetail *line = OrderLines::find(TakingOrderProvider::instance().order(), lineId))
        m_stepper.step(lineId, +1, int(line->quantity.value_or(0)), 1);
}

void ViewOrderPageState::editClick(const QString &lineId)
{
    Navigator *nav = navigator();
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const orderApiV2::OrderDetail *line = OrderLines::find(provider.order(), lineId);
    if (!nav || !line || !line->menuItemID)
        return;
    const qint64 itemId = *line->menuItemID;
    const auto &items = MyOrderProvider::instance().menuItems;
    const bool inMenu = items && std::any_of(items->begin(), items->end(),
                                             [&](const localApi::MenuItem &item) { return item.id == itemId; });
    if (!inMenu)
        return;
    provider.setSelectedOrderDetails(*line);
    const auto &links = GlobalHelper::mapperMenuMenuItems;
    const auto link = std::find_if(links.begin(), links.end(),
                                   [&](const localApi::MapperMenuMenuItem &m) { return m.menuItemID == itemId; });
    if (link == links.end())
        return;
    provider.setSelectedMenuItem(*link);
    LogService::info(u"edit item"_s);
    nav->pushNamed(RouteNames::option, OptionPageState::argument(itemId, true));
}

void ViewOrderPageState::commentClick(const QString &lineId)
{
    Navigator *nav = navigator();
    const orderApiV2::OrderDetail *line = OrderLines::find(TakingOrderProvider::instance().order(), lineId);
    if (!nav || !line || !select(lineId))
        return;
    ViewOrderNoteState::open(*nav, lineId, line->note.value_or(QString()));
}

void ViewOrderPageState::deleteClick(const QString &lineId)
{
    removeLine(lineId);
}

QCoro::Task<> ViewOrderPageState::removeLine(QString lineId)
{
    Navigator *nav = navigator();
    if (!nav || m_removing.contains(lineId))
        co_return;
    m_removing.insert(lineId);
    QPointer<ViewOrderPageState> self(this);
    const int dialog = DialogHelper::showOn(*nav, kRemoveDialog, {{u"question"_s, u"viewOrder.removeItem"_s}},
                                            kDialogBarrier, true);
    const bool yes = (co_await nav->popped(dialog)).toBool();
    // The dialog answers once; the line is found again in the order as it is now.
    if (yes && select(lineId)) {
        const BusySign::Wait wait(&m_waiting);
        co_await TakingOrderProvider::instance().deleteItem();
    }
    if (self)
        m_removing.remove(lineId);
}
