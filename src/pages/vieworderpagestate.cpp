#include "vieworderpagestate.h"

#include "viewordernotestate.h"

#include "route/navigator.h"
#include "route/routenames.h"
#include "services/logging/logservice.h"
#include "services/order/takingorderprovider.h"
#include "services/print/printservice.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "core/applocale.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QUrl kTipInputPage(u"qrc:/qml/pages/TipInputPage.qml"_s);
const QUrl kOptionPage(u"qrc:/qml/pages/OptionPage.qml"_s);
const QUrl kYesNoDialog(u"qrc:/qml/widgets/YesNoDialog.qml"_s);
const QUrl kPayAtCounterDialog(u"qrc:/qml/widgets/PayAtCounterDialog.qml"_s);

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
    const double d = order.totalDiscountAmount.value_or(0.0) - p;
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

ViewOrderPageState::CheckOut ViewOrderPageState::checkOutAction(std::optional<bool> acceptCashPmt,
                                                                bool acceptCreditCardPayment)
{
    if (!acceptCreditCardPayment)
        return CheckOut::CashOrder;
    return acceptCashPmt.value_or(false) ? CheckOut::PaymentMethod : CheckOut::CardTip;
}

QVariantMap ViewOrderPageState::tipInputPage(const QString &paymentType)
{
    return {{u"source"_s, kTipInputPage}, {u"properties"_s, QVariantMap{{u"paymentType"_s, paymentType}}}};
}

QVariantMap ViewOrderPageState::optionPage(qint64 menuItemId, bool isEdit)
{
    return {{u"source"_s, kOptionPage},
            {u"properties"_s, QVariantMap{{u"menuItemId"_s, menuItemId}, {u"isEdit"_s, isEdit}}}};
}

ViewOrderPageState::ViewOrderPageState(QObject *parent) : QObject(parent)
{
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &ViewOrderPageState::takeOrder);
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
    QList<OrderLineView> lines;
    for (const orderApiV2::OrderDetail &line : OrderLines::ofFirstSeat(order))
        lines.append(OrderLineView::of(line, locale, logo));
    m_lines = std::move(lines);
    const bool hadLines = canCheckOut();
    m_hasLines = !m_lines.isEmpty();
    m_promotion.restoreFrom(order);
    emit linesChanged();
    emit orderChanged();
    if (hadLines != canCheckOut())
        emit canCheckOutChanged();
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

bool ViewOrderPageState::select(const QString &lineId)
{
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const orderApiV2::OrderDetail *line = OrderLines::find(provider.order(), lineId);
    if (!line)
        return false;
    provider.selectedOrderDetails = *line;
    return true;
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
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    const std::optional<bool> acceptCash = setting ? setting->acceptCashPmt : std::nullopt;
    switch (checkOutAction(acceptCash, SpUtil::getBool(SettingsKeys::acceptCreditCardPayment))) {
    case CheckOut::PaymentMethod:
        nav->pushNamed(RouteNames::paymentMethod);
        co_return;
    case CheckOut::CardTip:
        nav->pushNamed(RouteNames::tipInput, tipInputPage(u"creditCard"_s));
        co_return;
    case CheckOut::CashOrder:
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
    const bool placed = co_await TakingOrderProvider::instance().makeCashPayment(toKitchen);
    if (self)
        setCheckingOut(false);
    if (!guard)
        co_return;
    if (placed) {
        nav.pushNamed(RouteNames::cashPaymentComplete);
        co_return;
    }
    // The POS server may hold the order all the same: the guest takes the printed order to the
    // counter rather than stay on a review that looks as if nothing happened.
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    PrintService::printOrder(order);
    const int dialog = DialogHelper::showOn(
        nav, kPayAtCounterDialog,
        {{u"sequenceNumber"_s, order.sequenceNumber ? QString::number(*order.sequenceNumber) : QString()}},
        std::nullopt, true);
    const QVariant result = co_await nav.popped(dialog);
    if (guard && result.toBool())
        nav.pushNamedAndRemoveAll(RouteNames::root);
}

void ViewOrderPageState::setQuantity(const QString &lineId, qint64 quantity)
{
    if (!select(lineId))
        return;
    TakingOrderProvider::instance().setQuantity(quantity);
}

void ViewOrderPageState::reduceQty(const QString &lineId)
{
    const orderApiV2::OrderDetail *line = OrderLines::find(TakingOrderProvider::instance().order(), lineId);
    if (!line || line->quantity.value_or(0) <= 1)
        return;
    setQuantity(lineId, line->quantity.value_or(0) - 1);
}

void ViewOrderPageState::addQty(const QString &lineId)
{
    const orderApiV2::OrderDetail *line = OrderLines::find(TakingOrderProvider::instance().order(), lineId);
    if (!line)
        return;
    setQuantity(lineId, line->quantity.value_or(0) + 1);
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
    provider.selectedOrderDetails = *line;
    const auto &links = GlobalHelper::mapperMenuMenuItems;
    const auto link = std::find_if(links.begin(), links.end(),
                                   [&](const localApi::MapperMenuMenuItem &m) { return m.menuItemID == itemId; });
    if (link == links.end())
        return;
    provider.selectedMenuItem = *link;
    LogService::info(u"edit item"_s);
    nav->pushNamed(RouteNames::option, optionPage(itemId, true));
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
    if (!nav)
        co_return;
    const int dialog = DialogHelper::showOn(*nav, kYesNoDialog, {{u"question"_s, u"viewOrder.removeItem"_s}},
                                            std::nullopt, true);
    const QVariant result = co_await nav->popped(dialog);
    // The dialog answers once; the line is found again in the order as it is now.
    if (result.toBool() && select(lineId))
        TakingOrderProvider::instance().deleteItem();
}
