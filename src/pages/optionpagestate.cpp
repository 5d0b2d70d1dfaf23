/*
 * Runs the option screen of the selected order line. start() works out the pages once,
 * buildPages() turns them into maps for the view, and taps send changes to the order provider. The
 * guest's choices are not stored here: the getters read them from the line, and each provider
 * change raises a revision number to signal that their answers may differ. Next and Back walk
 * through the pages; Next on the last one has the order validated and closes the screen. Code that
 * resumes after a wait first checks that the page still exists.
 */
#include "optionpagestate.h"

#include "comboitemoptionpagestate.h"
#include "kit/formats.h"
#include "kit/quantitystepper.h"
#include "modifiersteps.h"
#include "optionrules.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/cart/cartprovider.h"
#include "services/logging/logservice.h"
#include "services/order/takingorderprovider.h"
#include "services/store/myorderprovider.h"
#include "services/util/namehelper.h"
#include "ui/appshell.h"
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

const std::optional<orderApiV2::OrderDetail> &line()
{
    return order().selectedOrderDetails();
}

qint64 lineModifierQuantity(qint64 modifierItemId)
{
    return line() ? OptionRules::modifierQuantity(line()->modifierList, modifierItemId) : 0;
}

// On the selected line.
QCoro::Task<bool> bringModifierTo(qint64 modifierItemId, qint64 target)
{
    // Going from 1 to 3 sends "add" twice and reads the line again after each step. The quantity
    // is read through a function and not passed as a number because it changes between steps; a
    // step that leaves it unchanged ends the run with false.
    return stepModifierTo(modifierItemId, target, lineModifierQuantity, [](qint64 modifier, QString op) {
        return order().setModifierQty(modifier, std::move(op));
    });
}

} // namespace

OptionPageState::OptionPageState(QObject *parent) : QObject(parent)
{
    // The stepper's keys are strings, so modifier ids are turned into text for it and back into
    // numbers here.
    m_modifierSteps = new QuantityStepper(
        [this](QString modifier, int quantity) {
            return m_waiting.track(bringModifierTo(modifier.toLongLong(), quantity));
        },
        this);
    connect(&m_waiting, &BusySign::shownChanged, this, &OptionPageState::waitingChanged);
    // modifierQuantity() shows the stepper's number, which can change before the order does, so
    // this signal has to raise the revision as well.
    connect(m_modifierSteps, &QuantityStepper::shownChanged, this, &OptionPageState::refresh);
    connect(&order(), &TakingOrderProvider::changed, this, &OptionPageState::refresh);
    // The page maps hold finished texts, so a new language means building them again. Before
    // start() there are no pages, and start() reads the language itself.
    connect(&Translator::instance(), &Translator::localeChanged, this, [this] {
        if (m_started)
            buildPages();
    });
}

OptionPageState::~OptionPageState() = default;

QVariantMap OptionPageState::argument(qint64 menuItemId, bool isEdit)
{
    return {{u"source"_s, Screens::pageUrl(RouteNames::option)},
            {u"properties"_s, QVariantMap{{u"menuItemId"_s, menuItemId}, {u"isEdit"_s, isEdit}}}};
}

void OptionPageState::setMenuItemId(qint64 id)
{
    if (m_menuItemId == id)
        return;
    m_menuItemId = id;
    emit setupChanged();
}

void OptionPageState::setMenuItem(const QVariant &item)
{
    m_menuItem = item;
    if (item.metaType() == QMetaType::fromType<localApi::MenuItem>())
        setMenuItemId(item.value<localApi::MenuItem>().id.value_or(0));
    else
        setMenuItemId(item.toLongLong());
    // setMenuItemId() stays silent when the id is the same, but the item held may still be another
    // one, so the signal is sent here in any case.
    emit setupChanged();
}

void OptionPageState::setIsEdit(bool edit)
{
    if (m_isEdit == edit)
        return;
    m_isEdit = edit;
    emit setupChanged();
    // The last page's button text depends on this flag, so what hangs on the current page has to
    // be read again too.
    emit currentPageChanged();
}

void OptionPageState::setRouteId(int id)
{
    if (m_routeId == id)
        return;
    m_routeId = id;
    emit setupChanged();
}

// ---- set-up -------------------------------------------------------------------------------------

void OptionPageState::start()
{
    // A second run would send the default size again and build the page list anew under a guest
    // who is already choosing.
    if (m_started)
        return;
    m_started = true;

    const std::optional<localApi::MapperMenuMenuItem> &mapper = order().selectedMenuItem();
    // Without a selected menu item an empty record stands in, so the calls below need no null
    // check for it.
    const localApi::MenuItem item = mapper && mapper->menuItem ? *mapper->menuItem : localApi::MenuItem{};
    m_multiPrice = mapper && mapper->multiPrice.value_or(false);

    m_modifierGroups = OptionRules::modifierGroupsOf(item, CartProvider::instance().modificationGroups.value_or(
                                                               std::vector<localApi::ModifierGroup>{}));
    for (localApi::ModifierGroup &group : m_modifierGroups) {
        // A missing index counts as 0 and equal indexes keep their given order: items with 2, none
        // and 1 end up as none, 1, 2.
        std::stable_sort(group.modifierItems.items().begin(), group.modifierItems.items().end(),
                         [](const localApi::ModifierItem &a, const localApi::ModifierItem &b) {
                             return a.orderIndex.value_or(0) < b.orderIndex.value_or(0);
                         });
    }
    m_variantGroups = OptionRules::variantGroupsOf(
        item, CartProvider::instance().variantGroups.value_or(std::vector<localApi::VariantGroup>{}));

    const OptionRules::DefaultVariant size =
        OptionRules::defaultVariant(m_variantGroups, mapper ? &*mapper : nullptr, line());
    // The default size is sent without waiting for it, so the pages are built meanwhile. A problem
    // is logged when no size could be chosen, and the set-up goes on.
    if (size.variantId)
        m_waiting.track(order().setVariant(*size.variantId));
    else if (!size.problem.isEmpty())
        LogService::error(u"option default size -- "_s + size.problem);

    std::vector<qint64> unmatched;
    m_comboSections = OptionRules::comboSectionsOf(
        item, MyOrderProvider::instance().menuItems.value_or(std::vector<localApi::MenuItem>{}), &unmatched);
    for (qint64 id : unmatched)
        LogService::error(u"option combo item -- menu item %1 is not found exactly once in the menu"_s.arg(id));

    // The order of pages is combo, sizes, modifiers. An item with combo sections, several prices,
    // one size group and two modifier groups gets page 0 for the combo, 1 for the size, and 2 and
    // 3 for the modifiers. Each entry keeps an index into its group list, so those lists must be
    // complete by now and keep their order afterwards.
    m_pageList.clear();
    if (!m_comboSections.empty())
        m_pageList.push_back({Page::Combo});
    if (m_multiPrice) {
        for (int i = 0; i < int(m_variantGroups.size()); ++i)
            m_pageList.push_back({Page::Size, i});
    }
    for (int i = 0; i < int(m_modifierGroups.size()); ++i)
        m_pageList.push_back({Page::Modifier, i});
    buildPages();
    emit currentPageChanged();
}

void OptionPageState::buildPages()
{
    const QLocale locale = AppLocale::current();
    const QString select = textOf("option.select");
    const QString upTo = textOf("option.upTo");
    const auto labelOf = [](std::optional<qint64> min) {
        return OptionRules::isRequired(min) ? textOf("option.required") : textOf("option.optional");
    };
    const std::optional<localApi::MapperMenuMenuItem> &mapper = order().selectedMenuItem();

    // Everything is rebuilt from the groups found by start(), so this can run again for a new
    // language without moving the guest to another page.
    m_pages.clear();
    for (const Page &page : m_pageList) {
        QVariantMap map;
        if (page.kind == Page::Combo) {
            // The combo page carries no more than its kind here, since its sections go into a
            // model of their own below.
            map = {{u"kind"_s, u"combo"_s}};
        } else if (page.kind == Page::Size) {
            const localApi::VariantGroup &group = m_variantGroups[page.group];
            QVariantList tiles;
            for (const localApi::MapperMenuMenuItemPrice &price : OptionRules::sizePrices(group, *mapper)) {
                const localApi::Variant *variant = OptionRules::findVariant(group, *price.variantId);
                tiles << QVariantMap{{u"variantId"_s, *price.variantId},
                                     {u"name"_s, NameHelper::currentName(variant->nameList, locale, true)},
                                     {u"price"_s, Formats::dollars(price.price.value_or(0))}};
            }
            map = {{u"kind"_s, u"size"_s},
                   {u"title"_s, select + NameHelper::currentName(group.nameList, locale, true)},
                   {u"label"_s, textOf("option.required")},
                   {u"required"_s, true},
                   {u"tiles"_s, tiles}};
        } else {
            const localApi::ModifierGroup &group = m_modifierGroups[page.group];
            const QString type = group.type.value_or(QString());
            const bool allowSame = group.allowSameOption.value_or(false);
            QVariantList tiles;
            for (const localApi::ModifierItem &modifier : group.modifierItems) {
                const double price = modifier.price.value_or(0);
                // A request tile with a price of 0 or less shows no price text, while tiles of the
                // other kinds show a zero price as an amount.
                const bool request = type == u"0"_s;
                tiles << QVariantMap{
                    {u"itemId"_s, modifier.id.value_or(0)},
                    {u"name"_s, NameHelper::currentName(modifier.nameList, locale)},
                    {u"price"_s, request && price <= 0 ? QString() : Formats::dollars(price)},
                    {u"kind"_s, request ? u"request"_s : type == u"1"_s ? u"option"_s : u"empty"_s},
                    {u"allowSameOption"_s, allowSame}};
            }
            map = {{u"kind"_s, u"modifier"_s},
                   {u"title"_s, select + OptionRules::modifierRange(group, upTo)
                                    + NameHelper::currentName(group.nameList, locale)},
                   {u"label"_s, labelOf(group.minSelections)},
                   {u"required"_s, OptionRules::isRequired(group.minSelections)},
                   {u"allowSameOption"_s, allowSame},
                   {u"tiles"_s, tiles}};
        }
        m_pages << map;
    }

    m_comboModel.clear();
    for (const localApi::ComboSection &section : m_comboSections) {
        QVariantList items;
        for (const localApi::ComboItem &comboItem : section.items) {
            QString name;
            QString imageUrl;
            // A choice whose menu item was not found keeps its place with an empty name and
            // picture. Leaving it out would shift the positions that comboItemAt() uses to find
            // the choice behind a tap.
            if (comboItem.menuItem) {
                name = NameHelper::currentName(comboItem.menuItem->nameList, locale);
                imageUrl = MyOrderProvider::instance().getImageUrl(comboItem.menuItem->imageID.value_or(0));
            }
            items << QVariantMap{{u"name"_s, name},
                                 {u"imageUrl"_s, imageUrl},
                                 {u"price"_s, Formats::dollars(comboItem.price.value_or(0))}};
        }
        m_comboModel << QVariantMap{{u"title"_s, OptionRules::comboSectionTitle(section, select, upTo)},
                                    {u"label"_s, labelOf(section.minSelections)},
                                    {u"required"_s, OptionRules::isRequired(section.minSelections)},
                                    {u"items"_s, items}};
    }
    emit pagesChanged();
    emit currentPageChanged();
}

void OptionPageState::refresh()
{
    ++m_revision;
    emit revisionChanged();
}

// ---- what the pages show ------------------------------------------------------------------------

int OptionPageState::pageCount() const
{
    // This must agree with the page list that start() builds: two size groups, three modifier
    // groups and combo sections make 6 pages, or 4 when the item does not have several prices.
    return (m_multiPrice ? int(m_variantGroups.size()) : 0) + int(m_modifierGroups.size())
           + (m_comboSections.empty() ? 0 : 1);
}

QString OptionPageState::nextText() const
{
    if (m_currentPage == pageCount() - 1)
        return m_isEdit ? textOf("option.updateItem") : textOf("option.addToCart");
    return textOf("option.next");
}

const localApi::ModifierGroup *OptionPageState::currentModifierGroup() const
{
    // Null also stands for a combo or size page, so nextTap() skips the modifier check there.
    if (m_currentPage < 0 || m_currentPage >= int(m_pageList.size()))
        return nullptr;
    const Page &page = m_pageList[m_currentPage];
    return page.kind == Page::Modifier ? &m_modifierGroups[page.group] : nullptr;
}

bool OptionPageState::isVariantSelected(qint64 variantId) const
{
    // A line without a size matches no variant, because an empty optional differs from every
    // number.
    return line() && line()->variantID == variantId;
}

bool OptionPageState::hasModifier(qint64 modifierItemId) const
{
    return line() && OptionRules::hasModifier(line()->modifierList, modifierItemId);
}

qint64 OptionPageState::modifierQuantity(qint64 modifierItemId) const
{
    // The stepper gets the line's own quantity along with the key, so the number shown can run
    // ahead of the line while taps are being sent.
    return m_modifierSteps->shown(QString::number(modifierItemId), int(lineModifierQuantity(modifierItemId)));
}

const localApi::ComboItem *OptionPageState::comboItemAt(int section, int item) const
{
    // Section and item are positions in the combo model, which is built in the same order as this
    // list. The pointer leads into the list, so it is not for keeping.
    if (section < 0 || section >= int(m_comboSections.size()))
        return nullptr;
    const auto &items = m_comboSections[section].items;
    if (item < 0 || item >= int(items.size()))
        return nullptr;
    return &items[item];
}

int OptionPageState::comboCount(int section, int item) const
{
    const localApi::ComboItem *comboItem = comboItemAt(section, item);
    // This counts the lines that match the choice, whereas the minus button below looks at the
    // quantity of the first match.
    return comboItem ? OptionRules::matchingComboLines(line(), *comboItem) : 0;
}

bool OptionPageState::comboMinusEnabled(int section, int item) const
{
    const localApi::ComboItem *comboItem = comboItemAt(section, item);
    return comboItem && OptionRules::firstMatchQuantity(line(), *comboItem) > 0;
}

// ---- taps ---------------------------------------------------------------------------------------

void OptionPageState::variantClick(qint64 variantId)
{
    m_waiting.track(order().setVariant(variantId));
    // The next page opens without waiting for the size to be accepted. On the last page the number
    // is out of range and moveTo() leaves the guest where they are.
    moveTo(m_currentPage + 1);
}

void OptionPageState::optionClick(int page, qint64 modifierItemId)
{
    if (page < 0 || page >= int(m_pageList.size()) || m_pageList[page].kind != Page::Modifier)
        return;
    // The group of the tapped tile's own page decides whether the same option may be taken more
    // than once.
    const localApi::ModifierGroup &group = m_modifierGroups[m_pageList[page].group];
    m_waiting.track(order().setModifier(modifierItemId, group.allowSameOption.value_or(false)));
}

void OptionPageState::requestClick(int page, qint64 modifierItemId)
{
    requestTap(page, modifierItemId);
}

QCoro::Task<> OptionPageState::requestTap(int page, qint64 modifierItemId)
{
    QPointer<OptionPageState> self(this);
    const bool accepted = co_await m_waiting.track(order().setModifier(modifierItemId, false));
    // While the change was under way the page may have been destroyed or the screen closed; a
    // refused change keeps the guest on this page.
    if (!self || !accepted || m_closed)
        co_return;
    if (page < 0 || page >= int(m_pageList.size()) || m_pageList[page].kind != Page::Modifier)
        co_return;
    // The screen moves on by itself once the group has enough: with a minimum of 2, a line holding
    // 1 gets the reminder and stays, and a line holding 2 goes to the next page.
    if (!modifierCheckPasses(m_modifierGroups[m_pageList[page].group]))
        co_return;
    moveTo(m_currentPage + 1);
}

void OptionPageState::removeModifierItem(qint64 modifierItemId)
{
    // The shown quantity is tested, so taps still being sent count: once they bring the number
    // down to 0, a further minus does nothing.
    if (modifierQuantity(modifierItemId) < 1)
        return;
    m_modifierSteps->step(QString::number(modifierItemId), -1, int(lineModifierQuantity(modifierItemId)), 0);
}

void OptionPageState::addModifierItem(qint64 modifierItemId)
{
    m_modifierSteps->step(QString::number(modifierItemId), +1, int(lineModifierQuantity(modifierItemId)), 0);
}

bool OptionPageState::modifierCheckPasses(const localApi::ModifierGroup &group)
{
    const rec::List<orderApiV2::ModifierDetail> none;
    // Without a line the count comes from an empty list. A group without a minimum passes even
    // then, since its minimum is taken as 0.
    const qint64 chosen = OptionRules::groupQuantity(line() ? line()->modifierList : none, group.id.value_or(0));
    const qint64 min = group.minSelections.value_or(0);
    if (chosen >= min)
        return true;
    KitDialogs::toastMiddle(OptionRules::withArgs(textOf("option.mustSelect"), {{u"min"_s, QString::number(min)}}));
    return false;
}

bool OptionPageState::comboCheckPasses()
{
    const auto unmet = OptionRules::unmetSections(m_comboSections, line());
    if (unmet.empty())
        return true;
    // With several sections short, the message names the first; the next one comes up when the
    // guest has filled that and taps again.
    KitDialogs::toastMiddle(OptionRules::withArgs(textOf("option.atLeast"),
                                                  {{u"min"_s, QString::number(unmet.front()->minSelections.value_or(0))},
                                                   {u"name"_s, unmet.front()->sectionName.value_or(QString())}}));
    return false;
}

void OptionPageState::nextClick()
{
    if (m_nextBusy || m_closed)
        return;
    nextTap();
}

QCoro::Task<> OptionPageState::nextTap()
{
    // Combo sections are checked on each page and not just on their own, because size and request
    // taps move on without this check.
    if (!comboCheckPasses())
        co_return;
    if (const localApi::ModifierGroup *group = currentModifierGroup()) {
        const QString type = group->type.value_or(QString());
        // Groups of any other type pass here without a count of their selections.
        if ((type == u"0"_s || type == u"1"_s) && !modifierCheckPasses(*group))
            co_return;
    }
    // An item without pages gives a last index of -1, so page 0 already counts as the last one and
    // the tap goes straight to validation.
    if (m_currentPage >= pageCount() - 1) {
        QPointer<OptionPageState> self(this);
        // Set before the wait so that nextClick() ignores further taps until the answer is in. It
        // is cleared for a failed validation as well, or the button would stay dead.
        m_nextBusy = true;
        const bool valid = co_await m_waiting.track(order().isValidOrder());
        if (!self)
            co_return;
        m_nextBusy = false;
        if (valid)
            close();
        co_return;
    }
    moveTo(m_currentPage + 1);
}

void OptionPageState::backClick()
{
    if (m_closed || !backEnabled())
        return;
    if (m_currentPage == 0) {
        close();
        // Leaving the first page gives up a new item, so its line is deleted; when editing, the
        // line was there before and stays.
        if (!m_isEdit)
            order().deleteItem();
        return;
    }
    moveTo(m_currentPage - 1);
}

void OptionPageState::moveTo(int page)
{
    // The limits are kept here, so callers may pass one page too far: with 4 pages, page 4 is
    // ignored and the guest stays on page 3.
    if (page < 0 || page >= pageCount() || page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged();
}

void OptionPageState::close()
{
    if (m_closed)
        return;
    // Set before the navigator is called, so a second close does nothing and a tap that resumes
    // later sees that the screen has ended.
    m_closed = true;
    if (AppShell *shell = AppShell::current()) {
        // With a route id this screen is closed wherever it lies in the stack; without one the top
        // route is taken.
        if (m_routeId > 0)
            shell->navigator().remove(m_routeId);
        else
            shell->navigator().pop();
    }
    emit closed();
}

// ---- combo sections page ------------------------------------------------------------------------

void OptionPageState::comboItemClick(int section, int item)
{
    if (const localApi::ComboItem *comboItem = comboItemAt(section, item))
        comboTap(*comboItem);
}

void OptionPageState::addComboItem(int section, int item)
{
    // Plus does what the card does: a choice cancelled on the combo option screen comes off again.
    comboItemClick(section, item);
}

void OptionPageState::removeComboItem(int section, int item)
{
    if (!comboMinusEnabled(section, item))
        return;
    // The check above has already shown that the choice exists, so the pointer is not null here.
    m_waiting.track(order().deleteComboItem(*comboItemAt(section, item)));
}

// The choice is taken by value because the coroutine runs on after its caller returns and may
// outlive the page whose list holds it.
QCoro::Task<> OptionPageState::comboTap(localApi::ComboItem item)
{
    // A choice whose menu item the set-up did not find has nothing more to show.
    const bool options = item.menuItem && (!item.prices.empty() || !item.menuItem->modifierGroups.empty());
    // Each pick selects the combo line it added, which the combo option screen edits: as on the
    // menu, a choice with options waits until no pick is under way, and nothing is picked while
    // its pick runs or its screen is open.
    if (m_comboOptionTap || (options && m_comboPicksInFlight > 0))
        co_return;
    QPointer<OptionPageState> self(this);
    m_comboOptionTap = options;
    // The counter and the flag do different work. Two plain choices tapped quickly may both be
    // under way, which makes the count 2, and a choice with options tapped then is ignored. Once a
    // choice with options has set the flag, each further tap is ignored until its screen has
    // closed.
    ++m_comboPicksInFlight;
    const bool added = co_await m_waiting.track(order().addComboItem(item, item.price));
    if (!self)
        co_return;
    --m_comboPicksInFlight;
    AppShell *shell = AppShell::current();
    if (!added || m_closed || !options || !shell) {
        // The flag has to be cleared on this way out too, or no combo choice could be picked again
        // on this page.
        if (options)
            m_comboOptionTap = false;
        co_return;
    }
    // The coroutine rests here while the combo option screen is open, which keeps the flag set for
    // that whole time.
    const QVariant result = co_await ComboItemOptionPageState::open(shell->navigator(), item);
    if (self)
        m_comboOptionTap = false;
    // Any result other than "cancel", an empty one included, keeps the choice on the order.
    if (result.toString() != u"cancel"_s)
        co_return;
    // A cancelled choice has to leave the order even when this page is gone; the busy sign belongs
    // to the page, so the call then runs without it.
    if (self)
        m_waiting.track(order().deleteComboItem(item));
    else
        order().deleteComboItem(item);
}
