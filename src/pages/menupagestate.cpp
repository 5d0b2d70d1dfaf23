#include "menupagestate.h"

#include "core/applocale.h"
#include "core/clock.h"
#include "core/loadprobe.h"
#include "optionpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/rest/replyreader.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/util/namehelper.h"
#include "ui/appshell.h"
#include "ui/iconfont.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the load stores whether or not the screen is still there: the logo and the name maps. The
// maps they replace are freed on the reply worker. A changed logo goes to disk on the store's own
// thread: the guest waits for the tiles.
void storeLogoAndNames(MenuCatalogue &catalogue)
{
    if (catalogue.logoUrl && SpUtil::getString(SettingsKeys::logoUrl) != *catalogue.logoUrl)
        SpUtil::putStringSoon(SettingsKeys::logoUrl, *catalogue.logoUrl);
    std::swap(GlobalHelper::modifierItemNameList, catalogue.modifierItemNames);
    std::swap(GlobalHelper::modifierGroupNameList, catalogue.modifierGroupNames);
    std::swap(GlobalHelper::variantsNameList, catalogue.variantNames);
    std::swap(GlobalHelper::menuItemNameList, catalogue.menuItemNames);
}

void logProblems(const MenuCatalogue &catalogue)
{
    for (const QString &problem : catalogue.problems)
        LogService::error(problem);
}

QVariantList categoryCellsOf(const MenuCatalogue &catalogue, const QLocale &locale)
{
    QVariantList cells;
    cells.reserve(qsizetype(catalogue.categories.size()));
    for (const localApi::MapperMenuMenuCategory &link : catalogue.categories) {
        const localApi::MenuCategory *category = link.menuCategory.get();
        cells.append(QVariantMap{
            {u"name"_s, category ? NameHelper::currentName(category->nameList, locale) : QString()},
            {u"glyph"_s, category ? MenuPageState::categoryGlyph(category->unicode) : QString()},
        });
    }
    return cells;
}

QString categoryNameOf(const MenuCatalogue &catalogue, int index, const QLocale &locale)
{
    const bool exists = index >= 0 && std::size_t(index) < catalogue.categories.size();
    const localApi::MenuCategory *category = exists ? catalogue.categories[std::size_t(index)].menuCategory.get() : nullptr;
    return category ? NameHelper::currentName(category->nameList, locale) : QString();
}

std::vector<MenuTile> tilesOf(const MenuCatalogue &catalogue, int index, const QString &logoUrl, const QLocale &locale)
{
    std::vector<MenuTile> tiles;
    for (const localApi::MapperMenuMenuItem *link : catalogue.itemsOfCategory(index))
        tiles.push_back(MenuTile::of(*link, logoUrl, catalogue.imageUrls, locale));
    return tiles;
}

} // namespace


MenuPageState::MenuPageState(QObject *parent)
    : QObject(parent), m_items(MenuTile::newModel(this)),
      m_showTopAd(!SettingsProvider::instance().topAdImageUrls().isEmpty())
{
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &MenuPageState::updateCounts);
    connect(&m_adding, &BusySign::shownChanged, this, &MenuPageState::addingChanged);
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
    std::vector<MenuTile> tiles;
    tiles.reserve(links.size());
    for (const localApi::MapperMenuMenuItem *link : links)
        tiles.push_back(MenuTile::of(*link, m_logoUrl, m_catalogue.imageUrls, locale));
    showTiles(std::move(tiles));
}

void MenuPageState::showTiles(std::vector<MenuTile> tiles)
{
    const orderApiV2::Order &order = TakingOrderProvider::instance().order();
    for (MenuTile &tile : tiles)
        tile.itemCount = MenuTile::countIn(order, tile.link->menuItemID);
    m_tiles = std::move(tiles);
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

    // The reply is read into the data record on the reply worker (or answered with the record
    // already held, when the store's data has not changed), and the catalogue is built there too:
    // this thread only swaps the result in.
    ApiResponse reply = co_await OrderApi::create().apiDataGetInitData(GlobalHelper::branchId(),
                                                                        GlobalHelper::companyId(), GlobalHelper::posId());
    if (reply.failed()) {
        qWarning().noquote() << "load menu --" << *reply.failure;
        KitDialogs::toastMiddle(Messages::failureText(reply.failureKind));
    } else if (reply.status != 200) {
        KitDialogs::toastMiddle(reply.bodyText);
    } else if (std::shared_ptr<const localApi::InitData> data = reply.sharedRecord<localApi::InitData>()) {
        reply = ApiResponse();
        const QLocale locale = AppLocale::current();
        // The screen may be gone by now (its reply still stores the logo and the names).
        const QString logoUrl = guard ? m_logoUrl : QString();
        auto slot = std::make_shared<std::unique_ptr<Prepared>>();
        // The work is a named local, never a temporary of the co_await expression (docs/architecture.md).
        auto work = [slot, data = std::move(data), now = Clock::nowLocal(), locale, logoUrl]() mutable {
            *slot = prepare(std::move(data), now, locale, logoUrl);
        };
        co_await onReplyWorker(std::move(work));
        std::unique_ptr<Prepared> prepared = std::move(*slot);
        if (guard) {
            apply(std::move(prepared));
        } else {
            logProblems(prepared->catalogue);
            storeLogoAndNames(prepared->catalogue);
            releaseOnWorker(std::move(prepared));
        }
    } else {
        LogService::error(u"load menu -- "_s + reply.readError.value_or(QString()));
        KitDialogs::toastMiddle(Messages::failureText(CallFailure::Unreadable));
    }
    if (guard && load == m_loadsStarted) {
        m_loading = false;
        emit loadingChanged();
    }
}

void MenuPageState::takeData(localApi::InitData data)
{
    apply(prepare(std::make_shared<const localApi::InitData>(std::move(data)), Clock::nowLocal(),
                  AppLocale::current(), m_logoUrl));
}

std::unique_ptr<MenuPageState::Prepared> MenuPageState::prepare(std::shared_ptr<const localApi::InitData> data,
                                                                const rec::DateTime &now, const QLocale &locale,
                                                                const QString &logoUrl)
{
    auto p = std::make_unique<Prepared>();
    p->catalogue = MenuCatalogue::build(std::move(data), now);
    const MenuCatalogue &c = p->catalogue;
    p->logoUrl = c.logoUrl.value_or(logoUrl);
    p->categoryCells = categoryCellsOf(c, locale);
    p->categoryName = categoryNameOf(c, 0, locale);
    p->tiles = tilesOf(c, 0, p->logoUrl, locale);

    // The links share their items with the catalogue; the lists are the holders' own copies.
    p->links = c.items;
    p->variantGroups = c.variantGroups();
    p->modifierGroups = c.modifierGroups();
    if (c.data && c.data->tipsSetting)
        p->tipsSetting = *c.data->tipsSetting;
    p->images = c.images();
    p->menuItems = c.menuItems();
    return p;
}

void MenuPageState::apply(std::unique_ptr<Prepared> p)
{
    logProblems(p->catalogue);

    // Everything is swapped, never copied or freed here: what the screen and the holders held
    // before ends up in `p`, which the reply worker frees once the kiosk is idle, not while the
    // tiles are made and drawn.
    std::swap(GlobalHelper::mapperMenuMenuItems, p->links);
    std::swap(CartProvider::instance().variantGroups, p->variantGroups);
    std::swap(CartProvider::instance().modificationGroups, p->modifierGroups);
    m_logoUrl = p->logoUrl;
    storeLogoAndNames(p->catalogue);
    std::swap(SettingsProvider::instance().tipsSetting, p->tipsSetting);
    MyOrderProvider::instance().setImages(std::move(p->images));
    std::swap(MyOrderProvider::instance().menuItems, p->menuItems);

    // The old tiles point into the old catalogue: both go together.
    std::swap(m_catalogue, p->catalogue);
    std::swap(m_categoryCells, p->categoryCells);
    emit categoriesChanged();
    m_selectedIndex = 0;
    m_categoryName = p->categoryName;
    std::vector<MenuTile> oldTiles = std::exchange(m_tiles, {});
    showTiles(std::move(p->tiles));
    p->tiles = std::move(oldTiles);
    emit selectedIndexChanged();
    LoadProbe::mark("menu-tiles", true);
    releaseOnWorkerWhenIdle(std::move(p));
}

void MenuPageState::categoryOnChanged(int index)
{
    m_selectedIndex = index;
    m_categoryName = categoryNameOf(m_catalogue, index, AppLocale::current());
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

    m_adding.begin();
    const auto line = co_await TakingOrderProvider::instance().addItem(link, link.menuID.value_or(0));
    if (!guard)
        co_return;
    m_adding.end();
    --m_addsInFlight;
    AppShell *shell = AppShell::current();
    if (!line || !options || !shell) {
        if (options)
            m_optionTap = false;
        co_return;
    }
    const int route =
        shell->navigator().pushNamed(RouteNames::option, OptionPageState::argument(link.menuItem->id.value_or(0), false));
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
