#include "menupagestate.h"

#include "core/applocale.h"
#include "core/clock.h"
#include "core/loadprobe.h"
#include "ui/kitdialogs.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/logging/logservice.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/util/namehelper.h"
#include "ui/appshell.h"
#include "ui/iconfont.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the load stores whether or not the screen is still there: the logo and the name maps.
void storeLogoAndNames(MenuCatalogue &catalogue)
{
    if (catalogue.logoUrl)
        SpUtil::putString(SettingsKeys::logoUrl, *catalogue.logoUrl);
    GlobalHelper::modifierItemNameList = std::move(catalogue.modifierItemNames);
    GlobalHelper::modifierGroupNameList = std::move(catalogue.modifierGroupNames);
    GlobalHelper::variantsNameList = std::move(catalogue.variantNames);
    GlobalHelper::menuItemNameList = std::move(catalogue.menuItemNames);
}

void logProblems(const MenuCatalogue &catalogue)
{
    for (const QString &problem : catalogue.problems)
        LogService::error(problem);
}

} // namespace

MenuPageState::MenuPageState(QObject *parent)
    : QObject(parent), m_items(MenuTile::newModel(this)),
      m_showTopAd(!SettingsProvider::instance().topAdImageUrls().isEmpty())
{
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &MenuPageState::updateCounts);
    // The language may change as the guest leaves (cancel, idle): the load waits for the current
    // step to end, by which time a screen that is leaving is off the stack.
    connect(&Translator::instance(), &Translator::localeChanged, this, &MenuPageState::reloadForLanguage,
            Qt::QueuedConnection);
    LoadProbe::mark("menu-shown", true);
}

MenuPageState::~MenuPageState() = default;

void MenuPageState::showTiles(std::vector<const localApi::MapperMenuMenuItem *> links)
{
    const QLocale locale = AppLocale::current();
    const orderApiV2::Order &order = TakingOrderProvider::instance().order();
    m_tiles.clear();
    m_tiles.reserve(links.size());
    for (const localApi::MapperMenuMenuItem *link : links)
        m_tiles.push_back(MenuTile::of(*link, m_logoUrl, order, locale));
    m_items->setRecords(m_tiles);
}

void MenuPageState::updateCounts()
{
    const orderApiV2::Order &order = TakingOrderProvider::instance().order();
    for (MenuTile &tile : m_tiles)
        tile.itemCount = MenuTile::countIn(order, tile.link->menuItemID);
    m_items->setRecords(m_tiles);
}

void MenuPageState::setRouteId(int id)
{
    if (id == m_routeId)
        return;
    m_routeId = id;
    emit routeIdChanged();
}

void MenuPageState::reloadForLanguage()
{
    AppShell *shell = AppShell::current();
    if (m_routeId != 0 && shell && !shell->navigator().contains(m_routeId))
        return;
    load();
}

void MenuPageState::load()
{
    loadMenu();
}

QCoro::Task<> MenuPageState::loadMenu()
{
    const int load = ++m_loadsStarted;
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    QPointer<MenuPageState> guard(this);

    // The reply is parsed and read into the data record on a worker thread.
    ApiResponse reply = co_await OrderApi::create().apiDataGetInitData(GlobalHelper::branchId(),
                                                                        GlobalHelper::companyId(), GlobalHelper::posId());
    if (reply.failed()) {
        KitDialogs::toastMiddle(*reply.failure);
    } else if (reply.status != 200) {
        KitDialogs::toastMiddle(reply.bodyText);
    } else if (std::optional<localApi::InitData> data = reply.takeRecord<localApi::InitData>()) {
        if (guard) {
            takeData(std::move(*data));
        } else {
            MenuCatalogue catalogue = MenuCatalogue::build(std::move(*data), Clock::nowLocal());
            logProblems(catalogue);
            storeLogoAndNames(catalogue);
        }
    } else {
        LogService::error(u"load menu -- "_s + reply.readError.value_or(QString()));
        KitDialogs::toastMiddle(u"The store's data could not be read."_s);
    }
    if (guard && load == m_loadsStarted) {
        m_loading = false;
        emit loadingChanged();
    }
}

void MenuPageState::takeData(localApi::InitData data)
{
    MenuCatalogue catalogue = MenuCatalogue::build(std::move(data), Clock::nowLocal());
    logProblems(catalogue);

    // The tiles point into the catalogue that is about to be replaced.
    showTiles({});

    GlobalHelper::mapperMenuMenuItems = catalogue.items;
    CartProvider::instance().variantGroups = catalogue.variantGroups;
    CartProvider::instance().modificationGroups = catalogue.modifierGroups;

    if (catalogue.logoUrl)
        m_logoUrl = *catalogue.logoUrl;
    storeLogoAndNames(catalogue);

    SettingsProvider::instance().tipsSetting = std::move(catalogue.tipsSetting);
    MyOrderProvider::instance().setImages(std::move(catalogue.images));
    MyOrderProvider::instance().menuItems = std::move(catalogue.menuItems);

    m_catalogue = std::move(catalogue);
    const QLocale locale = AppLocale::current();
    m_categoryCells.clear();
    for (const localApi::MapperMenuMenuCategory &link : m_catalogue.categories) {
        const localApi::MenuCategory *category = link.menuCategory.get();
        m_categoryCells.append(QVariantMap{
            {u"name"_s, category ? NameHelper::currentName(category->nameList, locale) : QString()},
            {u"glyph"_s, category ? categoryGlyph(category->unicode) : QString()},
        });
    }
    emit categoriesChanged();
    categoryOnChanged(0);
    LoadProbe::mark("menu-tiles", true);
}

void MenuPageState::categoryOnChanged(int index)
{
    m_selectedIndex = index;
    const bool exists = index >= 0 && std::size_t(index) < m_catalogue.categories.size();
    const localApi::MenuCategory *category =
        exists ? m_catalogue.categories[std::size_t(index)].menuCategory.get() : nullptr;
    m_categoryName = category ? NameHelper::currentName(category->nameList, AppLocale::current()) : QString();
    showTiles(m_catalogue.itemsOfCategory(index));
    emit selectedIndexChanged();
}

void MenuPageState::addToOrderClick(int row)
{
    addToOrder(row);
}

QCoro::Task<> MenuPageState::addToOrder(int row)
{
    if (row < 0 || std::size_t(row) >= m_tiles.size())
        co_return;
    // The screen may load again while the order service answers; the tap keeps its own link.
    const localApi::MapperMenuMenuItem link = *m_tiles[std::size_t(row)].link;
    const bool options = opensOptions(link);
    // Each add selects the line it added: a second tap's reply would take the selection from the
    // line an option screen edits, or open a second option screen. So an item with options waits
    // until no add is under way, and nothing is added while its add runs or its screen is open.
    // Items without options still add one line per tap.
    if (m_optionTap || (options && m_addsInFlight > 0))
        co_return;
    QPointer<MenuPageState> guard(this);
    m_optionTap = options;
    ++m_addsInFlight;
    const auto line = co_await TakingOrderProvider::instance().addItem(link, link.menuID.value_or(0));
    if (!guard)
        co_return;
    --m_addsInFlight;
    AppShell *shell = AppShell::current();
    if (!line || !options || !shell) {
        if (options)
            m_optionTap = false;
        co_return;
    }
    const int route = shell->navigator().pushNamed(RouteNames::option, optionPage(*link.menuItem, false));
    // The tap is done; the menu takes taps again once the option screen has left.
    takeTapsAfter(shell->navigator(), route);
}

QCoro::Task<> MenuPageState::takeTapsAfter(Navigator &navigator, int route)
{
    QPointer<MenuPageState> guard(this);
    co_await navigator.popped(route);
    if (guard)
        m_optionTap = false;
}

bool MenuPageState::opensOptions(const localApi::MapperMenuMenuItem &link)
{
    if (link.multiPrice.value_or(false))
        return true;
    const localApi::MenuItem *item = link.menuItem.get();
    return item && (!item->modifierGroups.empty() || !item->comboSections.empty());
}

QVariantMap MenuPageState::optionPage(const localApi::MenuItem &menuItem, bool isEdit)
{
    return {{u"source"_s, kOptionPage},
            {u"properties"_s, QVariantMap{{u"menuItem"_s, QVariant::fromValue(menuItem)}, {u"isEdit"_s, isEdit}}}};
}

QString MenuPageState::categoryGlyph(const std::optional<QString> &unicode)
{
    if (!unicode || unicode->isEmpty())
        return QString();
    bool ok = false;
    const uint codePoint = unicode->toUInt(&ok, 16);
    if (!ok || codePoint == 0 || codePoint > 0x10FFFF)
        return QString();
    if (IconFont::hasGlyph(int(codePoint)))
        return IconFont::glyph(int(codePoint));
    const char32_t ucs4 = codePoint;
    return QString::fromUcs4(&ucs4, 1);
}
