/*
 * Turns one combo item into the section maps the choice screen draws and sends the guest's taps on
 * to the shared order. The constructor filters the prices and sorts the modifiers once; build()
 * makes the sections from those lists, again at a locale change, while refresh() only raises a
 * number when the order or a shown quantity changes. The chosen size and modifiers are not kept
 * here but read from the order's selected combo line. open() makes the state, pushes its route and
 * waits until close() removes that route with a result.
 */
#include "comboitemoptionpagestate.h"

#include "kit/formats.h"
#include "kit/quantitystepper.h"
#include "modifiersteps.h"
#include "optionrules.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/util/namehelper.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const char *key)
{
    return Translator::instance().text(QString::fromLatin1(key));
}

TakingOrderProvider &order()
{
    return TakingOrderProvider::instance();
}

const rec::List<orderApiV2::ModifierDetail> &comboModifiers()
{
    // Static because the function returns a reference: with no combo line selected, callers read
    // an empty list that outlives the call.
    static const rec::List<orderApiV2::ModifierDetail> none;
    const auto &combo = order().selectedComboDetail();
    return combo ? combo->modifierList : none;
}

qint64 comboModifierQuantity(qint64 modifierItemId)
{
    return OptionRules::modifierQuantity(comboModifiers(), modifierItemId);
}

// As on the wizard, on the selected combo line.
QCoro::Task<bool> bringModifierTo(qint64 modifierItemId, qint64 target)
{
    // stepModifierTo gets a reader and a sender, so it can ask the order for the present quantity
    // instead of relying on a number captured here.
    return stepModifierTo(modifierItemId, target, comboModifierQuantity, [](qint64 modifier, QString op) {
        return order().setComboItemModifierQty(modifier, std::move(op));
    });
}

} // namespace

ComboItemOptionPageState::ComboItemOptionPageState(localApi::ComboItem comboItem, QObject *parent)
    : QObject(parent), m_comboItem(std::move(comboItem))
{
    // A price without the enabled flag counts as disabled. Positions in the filtered list are the
    // indexes variantClick() takes, so the list must not change once tiles are built.
    for (const localApi::ComboItemPrice &price : m_comboItem.prices) {
        if (price.enabled.value_or(false))
            m_enabledPrices.push_back(price);
    }
    // Without a menu item there are no modifier groups and confirm has nothing to check.
    // Modification groups that are absent from the cart provider are passed on as an empty list.
    if (m_comboItem.menuItem) {
        m_modifierGroups = OptionRules::modifierGroupsOf(
            *m_comboItem.menuItem,
            CartProvider::instance().modificationGroups.value_or(std::vector<localApi::ModifierGroup>{}));
    }
    // A missing order index counts as 0, and the stable sort leaves equal ones as they came: A(2),
    // B(none), C(1), D(0) become B, D, C, A.
    for (localApi::ModifierGroup &group : m_modifierGroups) {
        std::stable_sort(group.modifierItems.items().begin(), group.modifierItems.items().end(),
                         [](const localApi::ModifierItem &a, const localApi::ModifierItem &b) {
                             return a.orderIndex.value_or(0) < b.orderIndex.value_or(0);
                         });
    }
    // The stepper knows its items by text, so modifier ids go in through QString::number() and
    // come back here through toLongLong().
    m_modifierSteps = new QuantityStepper(
        [this](QString modifier, int quantity) {
            return m_waiting.track(bringModifierTo(modifier.toLongLong(), quantity));
        },
        this);
    connect(&m_waiting, &BusySign::shownChanged, this, &ComboItemOptionPageState::waitingChanged);
    connect(m_modifierSteps, &QuantityStepper::shownChanged, this, &ComboItemOptionPageState::refresh);
    build();
    // An order change needs no new sections, as they hold no selection. A locale change does,
    // because titles, names and labels are stored in them already translated.
    connect(&order(), &TakingOrderProvider::changed, this, &ComboItemOptionPageState::refresh);
    connect(&Translator::instance(), &Translator::localeChanged, this, &ComboItemOptionPageState::build);
}

ComboItemOptionPageState::~ComboItemOptionPageState() = default;

QCoro::Task<QVariant> ComboItemOptionPageState::open(Navigator &navigator, localApi::ComboItem comboItem)
{
    // The state has no parent, so this coroutine deletes it; the QPointer notices if something
    // else destroys it during the wait.
    QPointer<ComboItemOptionPageState> state = new ComboItemOptionPageState(std::move(comboItem));
    state->m_navigator = &navigator;
    const QVariantMap argument{{u"source"_s, Screens::pageUrl(RouteNames::comboOption)},
                               {u"properties"_s, QVariantMap{{u"pageState"_s, QVariant::fromValue<QObject *>(state)}}}};
    const int id = navigator.pushNamed(RouteNames::comboOption, argument);
    // The id exists only after the push, and close() needs it to remove this route and not
    // another.
    state->setRouteId(id);
    const QVariant result = co_await navigator.popped(id);
    // deleteLater() keeps the object until control is back in the event loop, so a close() still
    // on the stack can finish.
    if (state)
        state->deleteLater();
    co_return result;
}

void ComboItemOptionPageState::setRouteId(int id)
{
    if (m_routeId == id)
        return;
    m_routeId = id;
    emit routeIdChanged();
}

void ComboItemOptionPageState::build()
{
    const QLocale locale = AppLocale::current();
    const QString select = textOf("option.select");
    m_sections.clear();
    // The section depends on the item having prices, its tiles on the enabled ones: with S
    // disabled and M and L enabled, M gets index 0 and L index 1.
    if (!m_comboItem.prices.empty()) {
        QVariantList tiles;
        for (int i = 0; i < int(m_enabledPrices.size()); ++i) {
            const localApi::ComboItemPrice &price = m_enabledPrices[i];
            tiles << QVariantMap{{u"index"_s, i},
                                 {u"variantId"_s, price.variantId.value_or(0)},
                                 {u"name"_s, price.variantName.value_or(QString())},
                                 {u"price"_s, Formats::dollars(price.price.value_or(0))}};
        }
        m_sections << QVariantMap{{u"kind"_s, u"size"_s},
                                  {u"title"_s, select + textOf("option.size")},
                                  {u"label"_s, textOf("option.required")},
                                  {u"required"_s, true},
                                  {u"tiles"_s, tiles}};
    }
    for (int g = 0; g < int(m_modifierGroups.size()); ++g) {
        const localApi::ModifierGroup &group = m_modifierGroups[g];
        QVariantList tiles;
        for (const localApi::ModifierItem &modifier : group.modifierItems) {
            tiles << QVariantMap{{u"itemId"_s, modifier.id.value_or(0)},
                                 {u"name"_s, NameHelper::currentName(modifier.nameList, locale)},
                                 {u"price"_s, Formats::dollars(modifier.price.value_or(0))}};
        }
        const bool required = OptionRules::isRequired(group.minSelections);
        // "group" is the position in m_modifierGroups, which optionClick() expects back, not the
        // group's own id.
        m_sections << QVariantMap{
            {u"kind"_s, u"modifier"_s},
            {u"group"_s, g},
            {u"title"_s, select + OptionRules::modifierRange(group, textOf("option.upTo"))
                             + NameHelper::currentName(group.nameList, locale)},
            {u"label"_s, required ? textOf("option.required") : textOf("option.optional")},
            {u"required"_s, required},
            {u"allowSameOption"_s, group.allowSameOption.value_or(false)},
            {u"tiles"_s, tiles}};
    }
    emit sectionsChanged();
}

// QML does not call an invokable again when its answer changes. A binding that also reads
// `revision` is evaluated anew, and so asks isVariantSelected(), hasModifier() or
// modifierQuantity() again.
void ComboItemOptionPageState::refresh()
{
    ++m_revision;
    emit revisionChanged();
}

bool ComboItemOptionPageState::isVariantSelected(qint64 variantId) const
{
    const auto &combo = order().selectedComboDetail();
    return combo && combo->variantID == variantId;
}

bool ComboItemOptionPageState::hasModifier(qint64 modifierItemId) const
{
    return OptionRules::hasModifier(comboModifiers(), modifierItemId);
}

// The order's quantity is only the stepper's input; the number on show is the stepper's answer,
// which may differ while steps are under way.
qint64 ComboItemOptionPageState::modifierQuantity(qint64 modifierItemId) const
{
    return m_modifierSteps->shown(QString::number(modifierItemId), int(comboModifierQuantity(modifierItemId)));
}

void ComboItemOptionPageState::variantClick(int index)
{
    // The index comes from QML: with two enabled prices only 0 and 1 pass, and anything else is
    // ignored before it can reach the vector.
    if (index < 0 || index >= int(m_enabledPrices.size()))
        return;
    m_waiting.track(order().setComboItemVariant(m_enabledPrices[index]));
}

void ComboItemOptionPageState::optionClick(int group, qint64 modifierItemId)
{
    if (group < 0 || group >= int(m_modifierGroups.size()))
        return;
    m_waiting.track(
        order().updateComboItemModifier(modifierItemId, m_modifierGroups[group].allowSameOption.value_or(false)));
}

void ComboItemOptionPageState::removeModifierItem(qint64 modifierItemId)
{
    // Judged by the number the guest sees: once it shows 0, another minus tap does nothing, even
    // if the order still holds 1.
    if (modifierQuantity(modifierItemId) < 1)
        return;
    m_modifierSteps->step(QString::number(modifierItemId), -1, int(comboModifierQuantity(modifierItemId)), 0);
}

void ComboItemOptionPageState::addModifierItem(qint64 modifierItemId)
{
    m_modifierSteps->step(QString::number(modifierItemId), +1, int(comboModifierQuantity(modifierItemId)), 0);
}

void ComboItemOptionPageState::backClick()
{
    close(u"cancel"_s);
}

void ComboItemOptionPageState::confirmClick()
{
    if (m_closed)
        return;
    // Only the first unmet group is named, so the guest gets one message at a time; a group with a
    // minimum of 2 puts "2" in place of `min`. The screen stays open.
    const auto unmet = OptionRules::unmetGroups(m_modifierGroups, comboModifiers());
    if (!unmet.empty()) {
        const localApi::ModifierGroup &group = *unmet.front();
        KitDialogs::toastMiddle(
            OptionRules::withArgs(textOf("option.atLeast"),
                                  {{u"min"_s, QString::number(group.minSelections.value_or(0))},
                                   {u"name"_s, NameHelper::currentName(group.nameList, AppLocale::current())}}));
        return;
    }
    // An invalid QVariant means confirmed; the opener tells it from the text "cancel".
    close(QVariant());
}

void ComboItemOptionPageState::close(const QVariant &result)
{
    if (m_closed)
        return;
    // Set before the removal, so a second tap or a call arriving during remove() cannot close
    // twice.
    m_closed = true;
    if (m_navigator)
        m_navigator->remove(m_routeId, result);
}
