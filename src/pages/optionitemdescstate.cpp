/*
 * Feeds the item panel from two sources: the selected order line gives the summary, quantity and
 * total, the loaded menu gives the name, description and picture. A change of the order or the
 * language runs refresh(), which rebuilds the summary and combo rows and then emits the signal
 * that most properties share. Quantity taps go through the stepper, which calls back to send a
 * quantity, while a remove waits for the guest's answer before it deletes the line.
 */
#include "optionitemdescstate.h"

#include "kit/formats.h"
#include "kit/quantitystepper.h"
#include "optionrules.h"
#include "services/order/takingorderprovider.h"
#include "services/store/myorderprovider.h"
#include "services/util/namehelper.h"
#include "ui/appshell.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

TakingOrderProvider &order()
{
    return TakingOrderProvider::instance();
}

qint64 lineQuantity()
{
    return order().selectedOrderDetails() ? order().selectedOrderDetails()->quantity.value_or(0) : 0;
}

// The stepper receives this id as its key with each tap and each read, so both must take it from
// here.
QString lineKey()
{
    return order().selectedOrderDetails() ? order().selectedOrderDetails()->id.value_or(QString()) : QString();
}

// True when the selected line now has that quantity.
QCoro::Task<bool> sendQuantity(int quantity)
{
    co_await order().setQuantity(quantity);
    // Success is judged by what the line holds after the call, not by a returned result. A line
    // that is gone counts as 0, so asking for 2 then reports false.
    co_return lineQuantity() == quantity;
}

} // namespace

ItemDescState::ItemDescState(QObject *parent) : QObject(parent)
{
    m_comboRows = new RecordListModel({"id", "name", "amount", "variantName", "modifiers"}, "id", this);
    m_stepper = new QuantityStepper(
        [this](QString, int quantity) { return m_waiting.track(sendQuantity(quantity)); }, this);
    connect(&m_waiting, &BusySign::shownChanged, this, &ItemDescState::waitingChanged);
    connect(m_stepper, &QuantityStepper::shownChanged, this, &ItemDescState::changed);
    connect(&order(), &TakingOrderProvider::changed, this, &ItemDescState::refresh);
    connect(&Translator::instance(), &Translator::localeChanged, this, &ItemDescState::refresh);
    // The signals cover later changes; this call fills the panel with the line as it is now.
    refresh();
}

ItemDescState::~ItemDescState() = default;

void ItemDescState::setMenuItemId(qint64 id)
{
    if (m_menuItemId == id)
        return;
    m_menuItemId = id;
    refresh();
}

void ItemDescState::setMenuItem(const QVariant &item)
{
    m_menuItem = item;
    // A record without an id, or a value that is no number, becomes id 0.
    setMenuItemId(item.metaType() == QMetaType::fromType<localApi::MenuItem>()
                      ? item.value<localApi::MenuItem>().id.value_or(0)
                      : item.toLongLong());
}

void ItemDescState::setRouteId(int id)
{
    if (m_routeId == id)
        return;
    m_routeId = id;
    emit changed();
}

void ItemDescState::refresh()
{
    const auto &line = order().selectedOrderDetails();
    m_summary = line ? OptionRules::summaryOf(*line, AppLocale::current()) : OptionRules::Summary{};
    QList<RecordListModel::Row> rows;
    // The values follow the order of the role names given to the model in the constructor; a new
    // role has to be added in both places.
    for (const OptionRules::ComboSummary &row : m_summary.combos)
        rows.append({row.id, row.name, row.amount, row.variantName, row.modifiers});
    m_comboRows->setRows(rows);
    emit changed();
}

// The result points into the provider's list, so callers use it at once and do not keep it.
const localApi::MenuItem *ItemDescState::item() const
{
    const auto &items = MyOrderProvider::instance().menuItems;
    if (!items)
        return nullptr;
    for (const localApi::MenuItem &menuItem : *items) {
        if (menuItem.id == m_menuItemId)
            return &menuItem;
    }
    return nullptr;
}

QString ItemDescState::name() const
{
    return NameHelper::getItemName(m_menuItemId, AppLocale::current());
}

QString ItemDescState::description() const
{
    const localApi::MenuItem *menuItem = item();
    return menuItem ? menuItem->description.value_or(QString()) : QString();
}

QString ItemDescState::imageUrl() const
{
    const localApi::MenuItem *menuItem = item();
    if (!menuItem || !menuItem->imageID)
        return QString();
    return MyOrderProvider::instance().getImageUrl(*menuItem->imageID);
}

int ItemDescState::quantity() const
{
    return order().selectedOrderDetails() ? m_stepper->shown(lineKey(), int(lineQuantity())) : 0;
}

QString ItemDescState::totalText() const
{
    const auto &line = order().selectedOrderDetails();
    return Translator::instance().text(u"option.total"_s)
           + Formats::dollars(line ? line->subtotalAmount.value_or(0) : 0);
}

void ItemDescState::reduceQty()
{
    // Minus stops at 1: it acts at 2 and does nothing at 1, where the guest has to use remove.
    // Without a line the quantity is 0, so this check covers that case too.
    if (!minusEnabled())
        return;
    m_stepper->step(lineKey(), -1, int(lineQuantity()));
}

void ItemDescState::addQty()
{
    if (!order().selectedOrderDetails())
        return;
    m_stepper->step(lineKey(), +1, int(lineQuantity()));
}

void ItemDescState::removeClick()
{
    if (m_removeOpen)
        return;
    askRemove();
}

QCoro::Task<> ItemDescState::askRemove()
{
    AppShell *shell = AppShell::current();
    if (!shell)
        co_return;
    // The panel and the navigator may both be gone by the time the guest answers, so each is held
    // by a pointer that turns null.
    QPointer<ItemDescState> self(this);
    QPointer<Navigator> navigator(&shell->navigator());
    // Set before the coroutine first waits, so a second tap on remove finds it and asks nothing.
    m_removeOpen = true;
    const bool yes = co_await KitDialogs::askRemove(*navigator, u"option.removeItem"_s, false);
    if (!self)
        co_return;
    m_removeOpen = false;
    // Any close but "yes" (the idle handling's, "no", a tap beside the question) keeps the line.
    if (!yes)
        co_return;
    order().deleteItem();
    if (navigator) {
        // Removing by id closes the option screen even if another route lies on top; without an id
        // the top route is closed.
        if (m_routeId > 0)
            navigator->remove(m_routeId);
        else
            navigator->pop();
    }
    emit closed();
}
