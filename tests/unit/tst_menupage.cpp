// The menu screen without drawing: the catalogue load (filters, schedules, sorts, name maps, logo,
// holders, failures), the category change, the tiles (prices, counts, the tap's requests and the
// option screen), the footer (summary, cancel) and the new-order button.

#include "services/messages/messagesink.h"
#include "core/clock.h"
#include "pages/menucatalogue.h"
#include "pages/menufooterstate.h"
#include "pages/menupagestate.h"
#include "pages/menutile.h"
#include "pages/neworderbuttonstate.h"
#include "route/navigator.h"
#include "route/routefactory.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/rest/orderapi.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "support/testwait.h"
#include "tst_takingorder_support.h"
#include "ui/appshell.h"
#include "ui/iconfont.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace orderfixture;
using J = rec::Json;

namespace {

// The log line of a void whose first try went unanswered: it is tried again (tst_ordervoids).
const QString kNoAnswerTryLine =
    "error: void order " + kOrderId + " -- try 1 of 6: no answer (no reply within 30 seconds); tried again in 2 s";

// ---- a store's data, built from what each case needs --------------------------------------------

J with(J base, const J &extra)
{
    // A key of extra replaces the one in base and a new key is added. The merge is one level deep:
    // a nested array or object is replaced whole. An explicit null is kept as null, which is how
    // the cases below express a value the store did not set.
    for (const auto &[key, value] : extra.items())
        base[key] = value;
    return base;
}

// Language 1 is English and 2 is Chinese throughout these tests. The key of the text is a
// parameter because variants carry theirs as "fullName" instead of "localName".
J names(const std::string &english, const std::string &chinese, const char *key = "localName")
{
    return J::array({J{{"languageID", 1}, {key, english}}, J{{"languageID", 2}, {key, chinese}}});
}

// The defaults pass every menu filter, so a case has to change only the field it is about. The
// order index equals the id, which makes the sorted order the same as the reply's order unless a
// case overrides it.
J menu(int id, J categoryLinks, const J &extra = J::object())
{
    return with(J{{"id", id}, {"active", true}, {"isForSelfOrder", true}, {"isUsingSchedule", false},
                  {"orderIndex", id}, {"schedules", J::array()}, {"menuCategories", std::move(categoryLinks)}},
                extra);
}

// The link, not the category, carries the order index and the items. That is why one category can
// stand in two menus with different items in each.
J categoryLink(int menuId, int categoryId, J itemLinks, const J &extra = J::object())
{
    return with(J{{"menuID", menuId}, {"menuCategoryID", categoryId}, {"orderIndex", categoryId},
                  {"items", std::move(itemLinks)}},
                extra);
}

// The default price of 5.0 with no prices of its own is what makes a plain tile read "$5.00". Mind
// the keys: the ids are spelled menuId and menuCategoryId here, but menuID and menuCategoryID in a
// category link.
J itemLink(int menuId, int categoryId, int itemId, const J &extra = J::object())
{
    return with(J{{"menuId", menuId}, {"menuItemId", itemId}, {"menuCategoryId", categoryId}, {"orderIndex", itemId},
                  {"defaultPrice", 5.0}, {"multiPrice", false}, {"prices", J::array()}},
                extra);
}

// The code point f0f5 is one the icon table does not map, so the glyph expected later is that very
// character.
J category(int id, const J &extra = J::object())
{
    const std::string name = "Category " + std::to_string(id);
    return with(J{{"id", id}, {"active", true}, {"isForSelfOrder", true}, {"unicode", "f0f5"},
                  {"nameList", names(name, name + " zh")}},
                extra);
}

// By default an item is neither sold out nor sold by weight, and it has no modifiers or combo
// sections, so a tap on it adds a line without opening the option screen.
J item(int id, const J &extra = J::object())
{
    const std::string name = "Item " + std::to_string(id);
    return with(J{{"id", id}, {"active", true}, {"isForSelfOrder", true}, {"useScale", false}, {"isSoldOut", false},
                  {"nameList", names(name, name + " zh")}, {"modifierGroups", J::array()},
                  {"comboSections", J::array()}},
                extra);
}

// The lists a case does not fill are present but empty; tests that need images, modifiers or
// variants overwrite them in the returned object.
J data(J menus, J categories, J items)
{
    return J{{"menus", std::move(menus)}, {"menuCategories", std::move(categories)}, {"menuItems", std::move(items)},
             {"modificationGroups", J::array()}, {"variantGroups", J::array()}, {"images", J::array()}};
}

// One menu (1) with categories 10 and 20, items 100–102 in 10 and 200 in 20.
J oneMenu()
{
    // Three links in one category and one in the other make four in total, the count several tests
    // expect in the holders.
    return data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100), itemLink(1, 10, 101),
                                                                          itemLink(1, 10, 102)})),
                                           categoryLink(1, 20, J::array({itemLink(1, 20, 200)}))}))}),
                J::array({category(10), category(20)}), J::array({item(100), item(101), item(102), item(200)}));
}

// What the catalogue shows: "menu/category=item,item; ...".
QString shown(const MenuCatalogue &catalogue)
{
    // Items are asked for by the category's position, not its id, so a category linked by two
    // menus gives two cells. An id the record lacks would print as -1.
    QStringList cells;
    for (int i = 0; i < int(catalogue.categories.size()); ++i) {
        const auto &link = catalogue.categories[std::size_t(i)];
        QStringList ids;
        for (const auto *itemLink : catalogue.itemsOfCategory(i))
            ids << QString::number(itemLink->menuItemID.value_or(-1));
        cells << QStringLiteral("%1/%2=%3").arg(link.menuID.value_or(-1)).arg(link.menuCategoryID.value_or(-1)).arg(
            ids.join(QLatin1Char(',')));
    }
    return cells.join(QStringLiteral("; "));
}

// The default time is a Monday at noon, which the schedule cases depend on: a period counts only
// when both its weekday and its hours match.
MenuCatalogue build(const J &json, const char *now = "2024-03-04T12:00:00")
{
    return MenuCatalogue::build(localApi::InitData::fromJson(json), *rec::DateTime::parseIso(now));
}

// One weekday with a single period. The times are passed on as they are, so a case can also hand
// in text that is no time.
J schedule(const char *day, const char *start, const char *end)
{
    return J{{"dayOfWeek", day}, {"timePeriods", J::array({J{{"startTime", start}, {"endTime", end}}})}};
}

// Menus 5, 6, … whose one schedule cannot be read (the first period's start is not "hours:minutes").
void addMenusWithUnreadableSchedules(J &json, int count)
{
    // The ids start at 5 so that they do not meet menus 1 and 2 of the tests. The menus have no
    // categories, so apart from the report they could add nothing to what is shown.
    for (int id = 5; id < 5 + count; ++id) {
        json["menus"].push_back(menu(id, J::array(), J{{"isUsingSchedule", true},
                                                      {"schedules", J::array({schedule("monday", "0900", "10:00")})}}));
    }
}

// The log line of more than five such menus (their count to fill in).
const QString kUnreadableSchedules = QStringLiteral(
    "load menu -- %1 menus not shown: a schedule of theirs cannot be read (menus 5, 6, 7, 8, 9, ...; the first: "
    "timePeriods[0].startTime: \"0900\" is not hours:minutes)");

} // namespace

// Every test gets its own fake POS server, manual clock and AppShell, while the holders that live
// as long as the process are cleared in init(). Most tests serve a store record, run a load to its
// end and read the state object that the screen would bind to. A delayed reply is released by
// moving m_clock, so a test can look at the state while the request is still open.
class TestMenuPage : public QObject
{
    Q_OBJECT

private:
    PosServer m_pos;
    // Set to Monday 4 March 2024 at noon by init(). Delays of the fake server's replies and the
    // order calls' timeout pass only when a test advances it.
    std::unique_ptr<ManualClock> m_clock;
    // Owns the navigator whose routes and dialogs the tests inspect.
    std::unique_ptr<AppShell> m_shell;

    Navigator &nav() { return m_shell->navigator(); }
    QString routeName() const { return m_shell->currentRoute(); }

    // The answer stands for every later load until it is set again, so a test changes the store's
    // data by calling this a second time.
    void serveData(const J &json) { m_pos.orders->on("GET", "/api/Data", Reply::json(text(json))); }

    // The menu of the data shown, its adds answered 100 ms after they arrive.
    std::unique_ptr<MenuPageState> menuWithSlowAdds(const J &json)
    {
        // The data must be served before the state is made, because loadedMenu() requests it at
        // once.
        serveData(json);
        nav().pushNamedAndRemoveAll(RouteNames::menu);
        auto state = loadedMenu();
        // The load's own request is dropped, so the callers' waits and counts start with the first
        // add.
        m_pos.orders->clearRequests();
        Reply added = orderReply(order("open"));
        added.delay = std::chrono::milliseconds(100);
        m_pos.orders->on("POST", "/api/Details", added);
        return state;
    }

    // A menu state whose load has run to its end.
    std::unique_ptr<MenuPageState> loadedMenu()
    {
        // The wait turns the event loop until the coroutine has ended, so the caller gets a state
        // that has either its catalogue or its failure.
        auto state = std::make_unique<MenuPageState>();
        QCoro::waitFor(state->loadMenu());
        return state;
    }

    // The order of the fixture "open" as the current order: lines of items 42 (2) and 43 (1).
    void holdOpenOrder()
    {
        // The reply is queued for the one request that initOrder() makes. That request is then
        // cleared, so a test sees only what its own action sends.
        m_pos.orders->enqueue("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        m_pos.orders->clearRequests();
    }

private slots:
    void initTestCase()
    {
        // The texts belong to a process-wide instance, so one load serves all tests.
        if (!Translator::instance().isLoaded())
            QVERIFY(Translator::instance().load());
    }

    void init()
    {
        QVERIFY(m_pos.start(160));
        // The clock is in place before the shell is built, so whatever the shell starts already
        // runs on it.
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::LocalTime));
        m_shell = std::make_unique<AppShell>();
        // The shell's loader of store settings is replaced by one that ends at once, so it cannot
        // add requests to those the tests count.
        m_shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        // These statics and single instances would otherwise carry the names, links and orders of
        // one test into the next, and the tests on failed or abandoned loads check that some of
        // them stay untouched.
        GlobalHelper::mapperMenuMenuItems.clear();
        GlobalHelper::menuItemNameList.clear();
        CartProvider::instance().reset();
        MyOrderProvider::instance().reset();
        SettingsProvider::instance().reset();
        // Several tests switch to Chinese, so the language is set back here for the next one.
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    void cleanup()
    {
        // The shell goes first, while the clock and the server it was using still exist.
        m_shell.reset();
        m_clock.reset();
        m_pos.stop();
    }

    // ---- the catalogue -------------------------------------------------------------------------

    void filtersAndSorts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected");

        // The record travels as JSON text, a type that a test data column can hold;
        // filtersAndSorts() parses it again.
        const auto row = [](const char *name, const J &json, const QString &expected,
                            const char *now = "2024-03-04T12:00:00") {
            QTest::newRow(name) << text(json) << QString::fromLatin1(now) << expected;
        };
        const J cats = J::array({category(10), category(20)});
        const J items = J::array({item(100), item(200)});
        // Menu 1 shows as "1/10=100" and menu 2 as "2/20=200", so the expected text tells both
        // which menus survived and in what order.
        const auto twoMenus = [&](const J &first, const J &second) {
            return data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100)}))}), first),
                                  menu(2, J::array({categoryLink(2, 20, J::array({itemLink(2, 20, 200)}))}), second)}),
                        cats, items);
        };
        const J plain = J::object();

        // Index 3 comes before 5, so menu 2 leads although menu 1 comes first in the reply.
        row("every menu, by order index", twoMenus(J{{"orderIndex", 5}}, J{{"orderIndex", 3}}), "2/20=200; 1/10=100");
        // Menu 1 has no index and still follows index 9; an absent value read as 0 would put it
        // first.
        row("an absent order index sorts last", twoMenus(J{{"orderIndex", nullptr}}, J{{"orderIndex", 9}}),
            "2/20=200; 1/10=100");
        // The sort has to be stable: with 4 and 4 nothing but the reply's order decides.
        row("equal order indexes keep the reply's order", twoMenus(J{{"orderIndex", 4}}, J{{"orderIndex", 4}}),
            "1/10=100; 2/20=200");
        row("an inactive menu is hidden", twoMenus(J{{"active", false}}, plain), "2/20=200");
        // Absent counts as false here, as it does for isForSelfOrder below: a menu is shown only
        // when both are true.
        row("a menu without active is hidden", twoMenus(J{{"active", nullptr}}, plain), "2/20=200");
        row("a menu not for self-order hides its categories", twoMenus(plain, J{{"isForSelfOrder", false}}),
            "1/10=100");
        row("a menu without isForSelfOrder is hidden", twoMenus(plain, J{{"isForSelfOrder", nullptr}}), "1/10=100");
        // With the flag set and an empty schedule list there is no time at which the menu is open.
        row("a scheduled menu without schedules is hidden",
            twoMenus(J{{"isUsingSchedule", true}}, plain), "2/20=200");
        // Only Monday's schedule applies: 12:00 lies between 11:00 and 14:30. Sunday's entry
        // stands first, so a search that stopped at the first schedule would hide the menu.
        row("a scheduled menu open now is shown",
            twoMenus(J{{"isUsingSchedule", true},
                       {"schedules", J::array({schedule("sunday", "08:00", "22:00"), schedule("monday", "11:00", "14:30")})}},
                     plain),
            "1/10=100; 2/20=200");
        // The same weekday but 15:00, half an hour after the period's end at 14:30.
        row("a scheduled menu closed now is hidden",
            twoMenus(J{{"isUsingSchedule", true}, {"schedules", J::array({schedule("monday", "11:00", "14:30")})}}, plain),
            "2/20=200", "2024-03-04T15:00:00");
        // The period's times "x" and "y" cannot be read, so the menu would be hidden if its
        // schedules were looked at before the flag.
        row("schedules are not read without isUsingSchedule",
            twoMenus(J{{"isUsingSchedule", nullptr}, {"schedules", J::array({schedule("Monday", "x", "y")})}}, plain),
            "1/10=100; 2/20=200");
        // "0900" has no colon. The failure must stay with menu 1; menu 2 is built as usual.
        row("an unreadable schedule hides its menu only",
            twoMenus(J{{"isUsingSchedule", true}, {"schedules", J::array({schedule("monday", "0900", "14:30")})}}, plain),
            "2/20=200");

        // Categories.
        const auto oneCategory = [&](const J &extra) {
            // The extra fields go to category 10 itself, not to its link, so a case hides
            // "1/10=100" and leaves "1/20=200".
            return data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100)})),
                                                    categoryLink(1, 20, J::array({itemLink(1, 20, 200)}))}))}),
                        J::array({category(10, extra), category(20)}), items);
        };
        row("an inactive category is hidden", oneCategory(J{{"active", false}}), "1/20=200");
        row("a category without isForSelfOrder is hidden", oneCategory(J{{"isForSelfOrder", nullptr}}), "1/20=200");
        // The links carry 7 and 2, so category 20 comes first. The order belongs to the link,
        // since a category has none of its own.
        row("categories by their link's order index",
            data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100)}), J{{"orderIndex", 7}}),
                                             categoryLink(1, 20, J::array({itemLink(1, 20, 200)}), J{{"orderIndex", 2}})}))}),
                 cats, items),
            "1/20=200; 1/10=100");
        // Category 10 is one record with two links. Each link makes its own entry and brings its
        // own items, so nothing is merged by category id.
        row("a category of two menus shows twice, each with its own items",
            data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100)}))})),
                           menu(2, J::array({categoryLink(2, 10, J::array({itemLink(2, 10, 200)}))}))}),
                 cats, items),
            "1/10=100; 2/10=200");
        // Category 30 exists only as a link; its item 100 goes with it, although that item is in
        // the data.
        row("a link to a category missing from the data is skipped",
            data(J::array({menu(1, J::array({categoryLink(1, 30, J::array({itemLink(1, 30, 100)})),
                                             categoryLink(1, 20, J::array({itemLink(1, 20, 200)}))}))}),
                 cats, items),
            "1/20=200");

        // Items.
        const auto oneItem = [&](const J &extra) {
            // The extra fields go to item 100, while item 101 stays as a control that the category
            // itself is still shown.
            return data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100),
                                                                                  itemLink(1, 10, 101)}))}))}),
                        J::array({category(10)}), J::array({item(100, extra), item(101)}));
        };
        row("a sold-out item is hidden", oneItem(J{{"isSoldOut", true}}), "1/10=101");
        row("an item sold by weight is hidden", oneItem(J{{"useScale", true}}), "1/10=101");
        // For these two fields absent means no, so the item is shown. This is the reverse of
        // active and isForSelfOrder, where an absent value hides.
        row("an item without isSoldOut and useScale is shown", oneItem(J{{"isSoldOut", nullptr}, {"useScale", nullptr}}),
            "1/10=100,101");
        row("an inactive item is hidden", oneItem(J{{"active", false}}), "1/10=101");
        row("an item not for self-order is hidden", oneItem(J{{"isForSelfOrder", false}}), "1/10=101");
        // Index 3 puts 102 first, the two links with 8 keep their order as 101 and 103, and 100
        // without an index goes last.
        row("items by their link's order index, absent last, ties in order",
            data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 100, J{{"orderIndex", nullptr}}),
                                                                          itemLink(1, 10, 101, J{{"orderIndex", 8}}),
                                                                          itemLink(1, 10, 102, J{{"orderIndex", 3}}),
                                                                          itemLink(1, 10, 103, J{{"orderIndex", 8}})}))}))}),
                 J::array({category(10)}), J::array({item(100), item(101), item(102), item(103)})),
            "1/10=102,101,103,100");
        // Item 999 has a link but no record. It is dropped on its own; the rest of the category
        // stays.
        row("a link to an item missing from the data is skipped",
            data(J::array({menu(1, J::array({categoryLink(1, 10, J::array({itemLink(1, 10, 999), itemLink(1, 10, 100)}))}))}),
                 J::array({category(10)}), items),
            "1/10=100");
        // The one menu is inactive, so the catalogue is empty, which is a valid result and not a
        // failure.
        row("no category survives", data(J::array({menu(1, J::array(), J{{"active", false}})}), cats, items), "");
    }

    void filtersAndSorts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        const MenuCatalogue catalogue = build(rec::parse(json.toStdString()), now.toLatin1().constData());
        QCOMPARE(shown(catalogue), expected);
    }

    // Links to missing categories or items, and menus whose schedule cannot be read, are counted by
    // kind: a store's data with thousands of them gives one line per kind, naming the first (the
    // first few menus), not thousands of log lines.
    void skippedDataIsReported()
    {
        // Two links lead to missing items, 999 first, so that is the one the report must name.
        J json = oneMenu();
        json["menus"][0]["menuCategories"][0]["items"].push_back(itemLink(1, 10, 999));
        json["menus"][0]["menuCategories"][0]["items"].push_back(itemLink(1, 10, 998));
        json["menus"][0]["menuCategories"].push_back(categoryLink(1, 77, J::array()));
        // Ids 1000 to 10999 are 10000 links, and category 77 before them makes the 10001 of the
        // report.
        for (int id = 1000; id < 11000; ++id)
            json["menus"][0]["menuCategories"].push_back(categoryLink(1, id, J::array()));
        addMenusWithUnreadableSchedules(json, 10000);
        const MenuCatalogue catalogue = build(json);
        // The order of the lines is fixed as well: menus, then categories, then items. Only a
        // first example is named, except for menus, where the first five are listed before the
        // dots.
        QCOMPARE(catalogue.problems, (QStringList{
            kUnreadableSchedules.arg(10000),
            "load menu -- 10001 links to categories that are not in the data skipped (the first: category 77 of menu 1)",
            "load menu -- 2 links to items that are not in the data skipped (the first: item 999 of category 10)"}));
        // The rest of the load still ran.
        QCOMPARE(shown(catalogue), QStringLiteral("1/10=100,101,102; 1/20=200"));
        // The three links of category 10 and the one of category 20; the skipped links leave no
        // empty entries behind.
        QCOMPARE(catalogue.menuItems().size(), 4u);

        // A few menus are all named.
        J few = oneMenu();
        // Menus 5 and 6 are within the five that are named, so the line ends its list without
        // dots.
        addMenusWithUnreadableSchedules(few, 2);
        QCOMPARE(build(few).problems,
                 QStringList{"load menu -- 2 menus not shown: a schedule of theirs cannot be read (menus 5, 6; the "
                             "first: timePeriods[0].startTime: \"0900\" is not hours:minutes)"});
    }

    // The catalogue refers to the store record it was built from: a link holds the record's own
    // category or item, whichever menus link it, and the record itself is left as it came (its
    // links are not sorted in place), since the settings holder shares it.
    void linksReferToTheStoreRecord()
    {
        J json = oneMenu();
        json["menus"].push_back(menu(2, J::array({categoryLink(2, 20, J::array({itemLink(2, 20, 200)}))})));
        // Category 20 now comes first in the record although its order index is higher, so the
        // catalogue has to sort. The checks at the end show that it sorted its own list and not
        // the record's.
        std::swap(json["menus"][0]["menuCategories"][0], json["menus"][0]["menuCategories"][1]);
        const auto data = std::make_shared<const localApi::InitData>(localApi::InitData::fromJson(json));
        const MenuCatalogue catalogue = MenuCatalogue::build(data, *rec::DateTime::parseIso("2024-03-04T12:00:00"));
        QCOMPARE(shown(catalogue), QStringLiteral("1/10=100,101,102; 1/20=200; 2/20=200"));

        // Tells by address whether something is an element of the record's own list: its pointer
        // must lie within the list's storage. A copy with equal content would lie elsewhere and
        // fail.
        const auto inRecord = [](const auto *part, const auto &list) {
            return part >= list.items().data() && part < list.items().data() + list.size();
        };
        for (const localApi::MapperMenuMenuCategory &link : catalogue.categories)
            QVERIFY(inRecord(link.menuCategory.get(), data->menuCategories));
        for (const localApi::MapperMenuMenuItem &link : catalogue.items)
            QVERIFY(inRecord(link.menuItem.get(), data->menuItems));
        // The links come out as items 100, 101, 102, 200, 200. Positions 3 and 4 are therefore the
        // links of menus 1 and 2 to item 200, and both must point at the same object.
        QCOMPARE(catalogue.items[3].menuItem.get(), catalogue.items[4].menuItem.get());
        // Still 20 first, as the swap left it, and the link after it still has the three items of
        // category 10.
        QCOMPARE(*data->menus[0].menuCategories[0].menuCategoryID, 20);
        QCOMPARE(data->menus[0].menuCategories[1].items.size(), 3u);
    }

    void nameMaps()
    {
        J json = oneMenu();
        // Names are collected from the whole record, not from what the filters let through, so
        // this sold-out item and the inactive item 300 are both expected in the map.
        json["menuItems"][1]["isSoldOut"] = true; // hidden, still named
        json["menuItems"].push_back(item(300, J{{"active", false}}));
        // Modifier 72 has a name entry for language 1 without a text. The map then holds an empty
        // text under "1" instead of leaving the language out.
        json["modificationGroups"] = J::array(
            {J{{"id", 7}, {"nameList", names("Sauces", "酱料")},
               {"modifierItems", J::array({J{{"id", 71}, {"nameList", names("Chili", "辣椒")}},
                                           J{{"id", 72}, {"nameList", J::array({J{{"languageID", 1}}})}}})}}});
        json["variantGroups"] = J::array(
            {J{{"id", 3}, {"variantList", J::array({J{{"id", 31}, {"nameList", names("Large", "大", "fullName")}}})}}});
        const MenuCatalogue catalogue = build(json);

        using Names = QHash<QString, QString>;
        // The maps have two levels, both keyed by text: the id first, then the language, so "71"
        // and "2" lead to the Chinese name of modifier 71.
        QCOMPARE(catalogue.modifierItemNames.value("71"), (Names{{"1", "Chili"}, {"2", "辣椒"}}));
        QCOMPARE(catalogue.modifierItemNames.value("72"), (Names{{"1", ""}}));
        QCOMPARE(catalogue.modifierGroupNames.value("7"), (Names{{"1", "Sauces"}, {"2", "酱料"}}));
        QCOMPARE(catalogue.variantNames.value("31"), (Names{{"1", "Large"}, {"2", "大"}}));
        // Items 100, 101, 102 and 200 of the basic record, and 300, which no menu links.
        QCOMPARE(catalogue.menuItemNames.size(), 5);
        QCOMPARE(catalogue.menuItemNames.value("101").value("1"), QStringLiteral("Item 101"));
        QCOMPARE(catalogue.menuItemNames.value("300").value("2"), QStringLiteral("Item 300 zh"));
    }

    // The logo is found in two steps: the company names an image id, and the image with that id
    // gives the address. The rows break the chain at each step, and a break gives no logo, not an
    // error.
    void logo_data()
    {
        QTest::addColumn<QByteArray>("company");
        QTest::addColumn<QByteArray>("images");
        QTest::addColumn<QString>("expected"); // "-" for none
        // A logo on a Windows file share.
        QTest::newRow("backslashes become slashes")
            << QByteArray(R"({"imageID": 4})")
            << text(J::array({J{{"id", 3}, {"imageUrl", "x"}}, J{{"id", 4}, {"imageUrl", "\\\\srv\\img\\logo.png"}}}))
            << "//srv/img/logo.png";
        // Both images have id 4; the earlier one in the list wins.
        QTest::newRow("the first image with the id")
            << QByteArray(R"({"imageID": 4})")
            << QByteArray(R"([{"id": 4, "imageUrl": "a.png"}, {"id": 4, "imageUrl": "b.png"}])") << "a.png";
        QTest::newRow("no image with the id") << QByteArray(R"({"imageID": 5})")
                                              << QByteArray(R"([{"id": 4, "imageUrl": "a.png"}])") << "-";
        QTest::newRow("no image id") << QByteArray(R"({"id": "c1"})") << QByteArray(R"([{"id": 4, "imageUrl": "a.png"}])")
                                     << "-";
        QTest::newRow("no company") << QByteArray("null") << QByteArray("[]") << "-";
    }

    void logo()
    {
        QFETCH(QByteArray, company);
        QFETCH(QByteArray, images);
        QFETCH(QString, expected);
        J json = oneMenu();
        json["company"] = rec::parse(company.toStdString());
        json["images"] = rec::parse(images.toStdString());
        const MenuCatalogue catalogue = build(json);
        QCOMPARE(catalogue.logoUrl.value_or(QStringLiteral("-")), expected);
    }

    // The store gives a category's icon as a hexadecimal code point. Code points in the icon table
    // go through IconFont, others become the character itself, and text that is no valid code
    // point gives an empty glyph.
    void categoryGlyph_data()
    {
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("a code point of the icon table") << "f316" << IconFont::glyph(IconFont::ToGo);
        QTest::newRow("upper case") << "F316" << IconFont::glyph(IconFont::ToGo);
        QTest::newRow("any other code point as it is") << "f0f5" << QString(QChar(0xf0f5));
        // 1f35c does not fit in one QChar. It has to come out as a surrogate pair, which is why
        // the expected text is made from UCS-4.
        QTest::newRow("beyond the basic plane") << "1f35c" << QString::fromUcs4(U"\U0001F35C", 1);
        QTest::newRow("not hexadecimal") << "soup" << "";
        QTest::newRow("empty") << "" << "";
        // The last Unicode code point is 10FFFF, so 110000 is the first value past the end.
        QTest::newRow("beyond Unicode") << "110000" << "";
    }

    void categoryGlyph()
    {
        QFETCH(QString, unicode);
        QFETCH(QString, glyph);
        QCOMPARE(MenuPageState::categoryGlyph(unicode), glyph);
    }

    // ---- the load on the screen ----------------------------------------------------------------

    void loadFillsTheScreenAndTheHolders()
    {
        // The record has one entry for each holder that the load fills. Image 5 belongs to item
        // 100 and image 9 is the company's logo, so the tiles can show which address they took.
        J json = oneMenu();
        json["company"] = J{{"imageID", 9}};
        json["images"] = J::array({J{{"id", 9}, {"imageUrl", "http://pics/logo.png"}}, J{{"id", 5}, {"imageUrl", "p5.png"}}});
        json["menuItems"][0]["imageID"] = 5;
        json["tipsSetting"] = J{{"id", 1}, {"tip1Perc", 15.0}};
        json["modificationGroups"] = J::array({J{{"id", 7}, {"nameList", names("Sauces", "酱料")}}});
        json["variantGroups"] = J::array({J{{"id", 3}}});
        serveData(json);

        auto state = std::make_unique<MenuPageState>();
        // The state counts as loading from its construction, so the screen has no moment in which
        // it looks like an empty menu.
        QVERIFY(state->loading());
        QCoro::waitFor(state->loadMenu());
        QVERIFY(!state->loading());

        const FakeHttpServer::Request &request = m_pos.orders->requests().first();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("GET /api/Data?company_id=c1&branch_id=b1"));
        QCOMPARE(*request.header("pos_id"), kPos);

        QCOMPARE(state->categories().size(), 2);
        QCOMPARE(state->categories()[0].toMap().value("name").toString(), QStringLiteral("Category 10"));
        QCOMPARE(state->categories()[0].toMap().value("glyph").toString(), QString(QChar(0xf0f5)));
        QCOMPARE(state->selectedIndex(), 0);
        QCOMPARE(state->categoryName(), QStringLiteral("Category 10"));
        RecordListModel *tiles = state->items();
        QCOMPARE(tiles->rowCount(), 3);
        QCOMPARE(tiles->get(0, "name").toString(), QStringLiteral("Item 100"));
        QCOMPARE(tiles->get(0, "imageUrl").toString(), QStringLiteral("p5.png"));
        // Item 101 has no image id, so its tile falls back to the logo.
        QCOMPARE(tiles->get(1, "imageUrl").toString(), QStringLiteral("http://pics/logo.png"));
        QCOMPARE(state->logoUrl(), QStringLiteral("http://pics/logo.png"));

        // The address is also written to the stored settings, apart from the state that shows it.
        QCOMPARE(SpUtil::getString(SettingsKeys::logoUrl), QStringLiteral("http://pics/logo.png"));
        // All four links are kept here, including the one of category 20 that is not on the
        // screen; the tile model above holds only the three of the selected category.
        QCOMPARE(GlobalHelper::mapperMenuMenuItems.size(), 4u);
        QCOMPARE(*GlobalHelper::mapperMenuMenuItems[0].menuItem->id, 100);
        QCOMPARE(GlobalHelper::modifierGroupNameList.value("7").value("2"), QStringLiteral("酱料"));
        // The cart's groups are read through pointers that init() has emptied, so these checks
        // also need the load to have set them.
        QCOMPARE(CartProvider::instance().modificationGroups->size(), 1u);
        QCOMPARE(CartProvider::instance().variantGroups->size(), 1u);
        QCOMPARE(*SettingsProvider::instance().tipsSetting->tip1Perc, 15.0);
        QCOMPARE(MyOrderProvider::instance().getImageUrl(5), QStringLiteral("p5.png"));
        QCOMPARE(MyOrderProvider::instance().menuItems->size(), 4u);
    }

    void categoryChangeShowsItsItemsAndAReloadStartsOver()
    {
        serveData(oneMenu());
        auto state = loadedMenu();
        // The argument is the position in categories(), not the category's id.
        state->categoryOnChanged(1);
        QCOMPARE(state->selectedIndex(), 1);
        QCOMPARE(state->categoryName(), QStringLiteral("Category 20"));
        QCOMPARE(state->items()->rowCount(), 1);

        // A later load keeps nothing of the earlier one and shows the first category again.
        J smaller = oneMenu();
        // Without its link, category 20 is no longer shown and item 200 is no longer linked, so
        // three links remain in the holder instead of four.
        smaller["menus"][0]["menuCategories"].erase(1);
        serveData(smaller);
        QCoro::waitFor(state->loadMenu());
        QCOMPARE(state->categories().size(), 1);
        // The selection was 1, which would lie outside a list of one category.
        QCOMPARE(state->selectedIndex(), 0);
        QCOMPARE(state->items()->rowCount(), 3);
        QCOMPARE(GlobalHelper::mapperMenuMenuItems.size(), 3u);
    }

    // While the store's data does not change, the data load answers with the record it read before,
    // and each menu's load takes the name maps and image addresses built from that record again
    // instead of building them anew; data that changed gets its own.
    void anUnchangedRecordKeepsWhatWasBuiltFromIt()
    {
        J json = oneMenu();
        json["variantGroups"] = J::array(
            {J{{"id", 3}, {"variantList", J::array({J{{"id", 31}, {"nameList", names("Large", "大", "fullName")}}})}}});
        json["images"] = J::array({J{{"id", 5}, {"imageUrl", "p5.png"}}});
        serveData(json);
        const auto first = loadedMenu();
        // QHash shares its data between copies until one is changed. Holding a copy lets
        // isSharedWith() tell the same map from one that was built again with equal content.
        const GlobalHelper::NameMap itemNames = GlobalHelper::menuItemNameList;
        const GlobalHelper::NameMap variantNames = GlobalHelper::variantsNameList;

        const auto second = loadedMenu();
        // The same address means the same record object, although a second state asked the server
        // again.
        QCOMPARE(second->catalogue().data.get(), first->catalogue().data.get());
        QVERIFY(GlobalHelper::menuItemNameList.isSharedWith(itemNames));
        QVERIFY(GlobalHelper::variantsNameList.isSharedWith(variantNames));
        QVERIFY(second->catalogue().imageUrls.isSharedWith(first->catalogue().imageUrls));

        json["menuItems"][0]["nameList"] = names("Soup", "汤");
        serveData(json);
        const auto changed = loadedMenu();
        // The changed reply has to give a new record object. The first state still holds the old
        // one, so its address cannot be reused by chance.
        QVERIFY(changed->catalogue().data.get() != first->catalogue().data.get());
        QVERIFY(!GlobalHelper::menuItemNameList.isSharedWith(itemNames));
        QCOMPARE(GlobalHelper::menuItemNameList.value("100").value("2"), QStringLiteral("汤"));
        // Compared by content only: the variants did not change, but their map belongs to the new
        // record.
        QCOMPARE(GlobalHelper::variantsNameList, variantNames);
    }

    void namesFollowTheLanguage()
    {
        serveData(oneMenu());
        // Set before the load, because the names are picked while the categories and tiles are
        // filled: this language takes the entries with language id 2.
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        auto state = loadedMenu();
        QCOMPARE(state->categoryName(), QStringLiteral("Category 10 zh"));
        QCOMPARE(state->items()->get(0, "name").toString(), QStringLiteral("Item 100 zh"));
    }

    void twoLoadsWriteInTheOrderTheirRepliesArrive()
    {
        J smaller = oneMenu();
        smaller["menus"][0]["menuCategories"].erase(1);
        // Replies are queued in order: the first load gets the full record after 500 ms, the
        // second the smaller record at once. The second thus finishes while the first is still
        // waiting.
        Reply slow = Reply::json(text(oneMenu()));
        slow.delay = std::chrono::milliseconds(500);
        m_pos.orders->enqueue("GET", "/api/Data", slow);
        m_pos.orders->enqueue("GET", "/api/Data", Reply::json(text(smaller)));

        MenuPageState state;
        auto first = state.loadMenu();
        // The first request must have reached the server before the second load starts; otherwise
        // the two could take each other's reply.
        QVERIFY(m_pos.orders->waitForRequests(1));
        auto second = state.loadMenu();
        QCoro::waitFor(std::move(second));
        // The screen follows the newest load.
        QVERIFY(!state.loading());
        QCOMPARE(state.categories().size(), 1);
        // Releases the older reply, after the newer one has been shown.
        m_clock->advance(std::chrono::milliseconds(500));
        QCoro::waitFor(std::move(first));
        QVERIFY(!state.loading());
        // An older load still writes its result when it arrives, so the two categories are back.
        // Only the spinner follows the newest load.
        QCOMPARE(state.categories().size(), 2);
    }

    void aLanguageChangeLoadsAgainWhileTheScreenIsOnTheStack()
    {
        serveData(oneMenu());
        const int route = nav().pushNamed(RouteNames::menu);
        auto state = std::make_unique<MenuPageState>();
        // The state needs its route to tell whether its screen is still on the stack; that decides
        // below whether a language change loads again.
        state->setRouteId(route);
        QCoro::waitFor(state->loadMenu());
        // Moves the selection to category 20, so that the name expected after the reload also
        // shows a return to the first category.
        state->categoryOnChanged(1);

        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        // The test calls no load here: the second request can only come from the language change.
        QVERIFY(m_pos.orders->waitForRequests(2));
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, kPatienceMs));
        QCOMPARE(state->categoryName(), QStringLiteral("Category 10 zh"));

        // A screen that leaves as the language changes (cancel, idle) loads nothing more.
        nav().pushNamedAndRemoveAll(RouteNames::root);
        Translator::instance().setLocale(QStringLiteral("en_US"));
        // Gives a reload that the change may have queued the chance to start before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!state->loading()); // a load starts by showing the spinner
        // The first load and the one for Chinese; the return to English added none.
        QCOMPARE(m_pos.count("/api/Data"), 2);
    }

    void failedLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast"); // "*" for any text
        QTest::newRow("status 500 shows its body") << 500 << QByteArray("database offline") << "database offline";
        // The status is fine, but "menus" is a number where a list belongs. The toast then carries
        // the general text for an unreadable answer, not the body.
        QTest::newRow("no data record") << 200 << QByteArray(R"({"menus": 5})") << Messages::failureText(CallFailure::Unreadable);
        QTest::newRow("no answer") << 0 << QByteArray() << "*";
    }

    void failedLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        // Status 0 stands for no server: it is closed, so the call gets no answer. The text of
        // that failure is not fixed, so the check below only asks that there is one.
        if (status == 0)
            m_pos.orders->close();
        else
            m_pos.orders->on("GET", "/api/Data", Reply::text(body, status));
        // A mark left in the holder. A failed load must not touch the links, so exactly this one
        // entry has to be there at the end.
        GlobalHelper::mapperMenuMenuItems = {localApi::MapperMenuMenuItem{.menuID = 4}};

        auto state = loadedMenu();
        QVERIFY(!state->loading());
        QVERIFY(LoadingView::instance().toastVisible());
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
        if (toast != QLatin1String("*"))
            QCOMPARE(LoadingView::instance().toastText(), toast);
        else
            QVERIFY(!LoadingView::instance().toastText().isEmpty());
        // Nothing else changed: the screen is empty but for the footer.
        QVERIFY(state->categories().isEmpty());
        QCOMPARE(state->items()->rowCount(), 0);
        QCOMPARE(state->categoryName(), QString());
        QCOMPARE(GlobalHelper::mapperMenuMenuItems.size(), 1u);
    }

    void aFailedReloadKeepsTheCatalogueShown()
    {
        serveData(oneMenu());
        auto state = loadedMenu();
        state->categoryOnChanged(1);
        // From here the load fails, while the state still holds the catalogue of the first load
        // and the selection 1. Both must survive, unlike in a reload that succeeds, which selects
        // 0.
        m_pos.orders->on("GET", "/api/Data", Reply::text("busy", 503));
        QCoro::waitFor(state->loadMenu());
        QCOMPARE(state->categories().size(), 2);
        QCOMPARE(state->selectedIndex(), 1);
        QCOMPARE(state->items()->rowCount(), 1);
    }

    void screenGoneBeforeTheReply()
    {
        J json = oneMenu();
        json["company"] = J{{"imageID", 9}};
        json["images"] = J::array({J{{"id", 9}, {"imageUrl", "logo.png"}}});
        json["tipsSetting"] = J{{"id", 1}};
        Reply reply = Reply::json(text(json));
        // The delay holds the reply until the clock moves, which leaves time to destroy the state
        // in between.
        reply.delay = std::chrono::milliseconds(500);
        m_pos.orders->on("GET", "/api/Data", reply);

        auto state = std::make_unique<MenuPageState>();
        auto load = state->loadMenu();
        QVERIFY(m_pos.orders->waitForRequests(1));
        // The state goes while its load waits for the reply. The coroutine runs on afterwards, so
        // past this wait it must not use the state without checking that it is still there.
        state.reset();
        m_clock->advance(std::chrono::milliseconds(500));
        QCoro::waitFor(std::move(load));

        // The logo and the names are stored; the screen's part and the holders are not.
        QCOMPARE(SpUtil::getString(SettingsKeys::logoUrl), QStringLiteral("logo.png"));
        QCOMPARE(GlobalHelper::menuItemNameList.size(), 4);
        // init() emptied these holders, so finding them empty shows that the load did not write
        // them once its screen was gone.
        QVERIFY(GlobalHelper::mapperMenuMenuItems.empty());
        QVERIFY(!CartProvider::instance().variantGroups);
        QVERIFY(!SettingsProvider::instance().tipsSetting);
        QVERIFY(!MyOrderProvider::instance().menuItems);
    }

    // What the catalogue skipped reaches the POS server's log as one line per kind, whatever the
    // number of faults: a thousand unreadable schedules are one POST, not a thousand.
    void skippedDataSendsOneLogLinePerKind()
    {
        // Two kinds of fault: one link to a missing item and 1000 menus with unreadable schedules.
        J json = oneMenu();
        json["menus"][0]["menuCategories"][0]["items"].push_back(itemLink(1, 10, 999));
        addMenusWithUnreadableSchedules(json, 1000);
        serveData(json);
        auto state = loadedMenu();
        // The log posts run on after the load has ended, so they are awaited before they are
        // counted.
        QVERIFY(m_pos.waitForRest());
        QCOMPARE(m_pos.count("/api/Log/error"), 2);
        // The two posts may arrive in either order, so both sides are sorted.
        QCOMPARE(sorted(m_pos.logs()), sorted({QStringLiteral("error: ") + kUnreadableSchedules.arg(1000),
                                       "error: load menu -- 1 links to items that are not in the data skipped (the "
                                       "first: item 999 of category 10)"}));
        QCOMPARE(state->items()->rowCount(), 3);
    }

    // ---- tiles ---------------------------------------------------------------------------------

    void priceTexts_data()
    {
        QTest::addColumn<QByteArray>("prices");
        QTest::addColumn<QStringList>("expected");
        // The key is spelled "isActived" in the store's data.
        const auto price = [](double p, bool active) {
            return J{{"price", p}, {"isActived", active}};
        };
        // The 5.00 comes from the default price that itemLink() sets.
        QTest::newRow("no prices: the default price") << text(J::array()) << QStringList{"$5.00"};
        // The inactive 9 is left out, and the active prices keep the order of the list.
        QTest::newRow("two active prices side by side")
            << text(J::array({price(4.5, true), price(9, false), price(6.25, true)})) << QStringList{"$4.50", "$6.25"};
        QTest::newRow("three active prices")
            << text(J::array({price(1, true), price(2, true), price(3, true)})) << QStringList{"$1.00", "$2.00", "$3.00"};
        // Up to three active prices are shown side by side; a fourth makes the tile fall back to
        // the default price alone.
        QTest::newRow("four active prices: the default price")
            << text(J::array({price(1, true), price(2, true), price(3, true), price(4, true)})) << QStringList{"$5.00"};
        QTest::newRow("only inactive prices: the default price") << text(J::array({price(1, false)}))
                                                                 << QStringList{"$5.00"};
        // The entry is active, so it is shown, with its missing amount as zero. It does not lead
        // back to the default price.
        QTest::newRow("an active price without a price") << text(J::array({J{{"isActived", true}}}))
                                                         << QStringList{"$0.00"};
    }

    void priceTexts()
    {
        QFETCH(QByteArray, prices);
        QFETCH(QStringList, expected);
        localApi::MapperMenuMenuItem link = localApi::MapperMenuMenuItem::fromJson(
            with(itemLink(1, 10, 100), J{{"prices", rec::parse(prices.toStdString())}}));
        QCOMPARE(MenuTile::priceTexts(link), expected);
        // The rows that showed the default price are run again without one; the text is then zero,
        // not an empty list.
        link.defaultPrice.reset();
        if (expected == QStringList{"$5.00"})
            QCOMPARE(MenuTile::priceTexts(link), QStringList{"$0.00"});
    }

    void tileCountsFollowTheOrder()
    {
        J json = oneMenu();
        // Item 42 is also in the fixture's order. Its link has order index 42, below 100, so its
        // tile is row 0 although it was added last.
        json["menus"][0]["menuCategories"][0]["items"].push_back(itemLink(1, 10, 42));
        json["menuItems"].push_back(item(42));
        serveData(json);
        auto state = loadedMenu();
        RecordListModel *tiles = state->items();
        const auto countOf = [&](int row) { return tiles->get(row, "itemCount").toInt(); };
        QCOMPARE(countOf(0), 0);

        // The spies are attached after the load, so they see only what the order changes.
        QSignalSpy changed(tiles, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(tiles, &QAbstractItemModel::modelReset);
        holdOpenOrder();
        // Item 42 (one line of 2 in the fixture's first seat) sorts first.
        QCOMPARE(countOf(0), 2);
        QCOMPARE(countOf(1), 0);
        QCOMPARE(changed.size(), 1); // only the row whose count changed
        // A reset would make the view build its tiles anew; a new count must come as a change of
        // its row alone.
        QCOMPARE(reset.size(), 0);
    }

    // The count is the sum of the quantities of the item's lines in the first seat, so three lines
    // of 1 and one line of 3 both give 3.
    void itemCount_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<int>("count");
        QTest::newRow("no seat") << QByteArray(R"({"id":"o"})") << 0;
        QTest::newRow("not in the order") << QByteArray(R"({"seatList":[{"detailsList":[{"menuItemID":8,"quantity":1}]}]})")
                                          << 0;
        QTest::newRow("three lines") << QByteArray(R"({"seatList":[{"detailsList":[{"menuItemID":5,"quantity":1},)"
                                                   R"({"menuItemID":5,"quantity":1},{"menuItemID":5,"quantity":1}]}]})")
                                     << 3;
        QTest::newRow("one line of three") << QByteArray(R"({"seatList":[{"detailsList":[{"menuItemID":5,"quantity":3}]}]})")
                                           << 3;
        // The second seat has 4 of the item, yet the count stays at the 1 of the first seat.
        QTest::newRow("other seats are not counted")
            << QByteArray(R"({"seatList":[{"detailsList":[{"menuItemID":5,"quantity":1}]},)"
                          R"({"detailsList":[{"menuItemID":5,"quantity":4}]}]})")
            << 1;
    }

    void itemCount()
    {
        QFETCH(QByteArray, order);
        QFETCH(int, count);
        const auto parsed = orderApiV2::Order::fromJson(rec::parse(order.toStdString()));
        QCOMPARE(MenuTile::countIn(parsed, 5), count);
    }

    // Any one of three things opens the option screen: several prices, which the link tells, or
    // modifier groups or combo sections, which the item tells. This is why the rows have a column
    // for each of the two.
    void tileTap_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("opensOptions");
        QTest::newRow("a plain item stays on the menu") << QByteArray("{}") << QByteArray("{}") << false;
        QTest::newRow("sizes") << QByteArray(R"({"multiPrice": true})") << QByteArray("{}") << true;
        QTest::newRow("modifiers") << QByteArray("{}") << QByteArray(R"({"modifierGroups": [{"modifierGroupID": 7}]})")
                                   << true;
        QTest::newRow("combo sections") << QByteArray("{}") << QByteArray(R"({"comboSections": [{"id": "s3"}]})") << true;
    }

    void tileTap()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, item);
        QFETCH(bool, opensOptions);
        J json = oneMenu();
        json["menus"][0]["menuCategories"][0]["items"][0] = with(itemLink(1, 10, 100), rec::parse(link.toStdString()));
        // The leading colons are needed: the fetched column named item hides the function of that
        // name.
        json["menuItems"][0] = with(::item(100), rec::parse(item.toStdString()));
        // The option screen opens only once the line is in the order.
        auto state = menuWithSlowAdds(json);
        auto tap = state->addToOrder(0);
        // The add has reached the server but is not yet answered, so the route check that follows
        // sees the moment in between.
        QVERIFY(m_pos.orders->waitForRequests(1));
        QCOMPARE(routeName(), QStringLiteral("/menu"));
        m_clock->advance(std::chrono::milliseconds(100));
        QCoro::waitFor(std::move(tap));

        // The ids are those of the link tapped. The line goes to seat 0, and the staff name "Self
        // order" appears with its space encoded.
        QCOMPARE(m_pos.flow(), QList<QByteArray>{"POST /api/Details?staff=Self%20order&menu_id=1&item_id=100&Seat=0"});
        QCOMPARE(routeName(), opensOptions ? QStringLiteral("/option") : QStringLiteral("/menu"));
        if (opensOptions) {
            const QVariantMap properties = m_shell->navigator().top()->properties;
            // The option screen is opened for a new line, not in edit mode, and is given the item
            // it belongs to.
            QCOMPARE(properties.value("isEdit").toBool(), false);
            QCOMPARE(properties.value("menuItemId").toLongLong(), 100);
        }
    }

    // Each add selects the line it added, and the option screen edits the selected line: while an
    // add runs, an item with options is not added; while an item with options is added or its
    // screen is open, nothing is. Items without options add one line per tap.
    void tapsWhileAnAddRuns_data()
    {
        QTest::addColumn<bool>("firstHasOptions");
        QTest::addColumn<bool>("secondHasOptions");
        QTest::addColumn<int>("adds");
        QTest::newRow("plain, plain: one line per tap") << false << false << 2;
        QTest::newRow("options, options: the second ignored") << true << true << 1;
        QTest::newRow("options, plain: the second ignored") << true << false << 1;
        QTest::newRow("plain, options: the second ignored") << false << true << 1;
    }

    void tapsWhileAnAddRuns()
    {
        QFETCH(bool, firstHasOptions);
        QFETCH(bool, secondHasOptions);
        QFETCH(int, adds);
        J json = oneMenu();
        // More than one price is enough to count as an item with options, so the flag on the link
        // decides the row.
        json["menus"][0]["menuCategories"][0]["items"][0]["multiPrice"] = firstHasOptions;
        json["menus"][0]["menuCategories"][0]["items"][1]["multiPrice"] = secondHasOptions;
        auto state = menuWithSlowAdds(json);

        // Both taps come before the first add is answered; its reply is held until the clock moves
        // by 100 ms.
        state->addToOrderClick(0);
        state->addToOrderClick(1);
        // Waits until the expected number of adds has arrived. The second look after settle()
        // would show one add too many that was only slower.
        QTRY_COMPARE_WITH_TIMEOUT(m_pos.count("/api/Details"), adds, kPatienceMs);
        settle();
        QCOMPARE(m_pos.count("/api/Details"), adds);
        // Answers the adds; only now may the option screen open.
        m_clock->advance(std::chrono::milliseconds(100));
        QTRY_COMPARE_WITH_TIMEOUT(routeName(), firstHasOptions ? QStringLiteral("/option") : QStringLiteral("/menu"), kPatienceMs);
        if (!firstHasOptions)
            return;

        // The option screen is open: the menu beneath takes no tap; back on the menu it does.
        state->addToOrderClick(1);
        settle();
        QCOMPARE(m_pos.count("/api/Details"), 1);
        // Two routes, the menu and one option screen: the ignored tap opened no second one.
        QCOMPARE(nav().depth(), 2);
        nav().pop();
        settle();
        // With the option screen gone, the same tap counts again and makes the second add, so
        // ignoring taps does not outlast the screen.
        state->addToOrderClick(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_pos.count("/api/Details"), 2, kPatienceMs);
    }

    void aFailedAddStaysOnTheMenu()
    {
        J json = oneMenu();
        // The item has options, so a successful add would open the option screen; staying on the
        // menu is therefore due to the failure.
        json["menus"][0]["menuCategories"][0]["items"][0]["multiPrice"] = true;
        serveData(json);
        nav().pushNamedAndRemoveAll(RouteNames::menu);
        auto state = loadedMenu();
        m_pos.orders->on("POST", "/api/Details", Reply::text("no such item", 400));
        QCoro::waitFor(state->addToOrder(0));
        QCOMPARE(routeName(), QStringLiteral("/menu"));
        QCOMPARE(m_pos.count("/api/Details"), 1);
    }

    // ---- footer --------------------------------------------------------------------------------

    void footerSummary_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<qint64>("itemCount");
        QTest::addColumn<QString>("subtotal");
        QTest::newRow("empty order") << "en_US" << QByteArray(R"({"id":"o1","orderType":"to go","seatList":[{"detailsList":[]}]})")
                                     << "To go" << false << qint64(0) << "$0.00";
        QTest::newRow("no seat") << "en_US" << QByteArray(R"({"id":"o1","orderType":"stay","subtotalAmount":0})") << "Stay" << false
                                 << qint64(0) << "$0.00";
        // The item count adds up quantities, 2 and 1, and is not the number of lines.
        QTest::newRow("two lines")
            << "en_US"
            << QByteArray(R"({"id":"o1","orderType":"to go","subtotalAmount":12.5,"seatList":[{"detailsList":[)"
                          R"({"quantity":2},{"quantity":1}]}]})")
            << "To go" << true << qint64(3) << "$12.50";
        QTest::newRow("to go, in Chinese") << "zh_CH" << QByteArray(R"({"id":"o1","orderType":"to go","seatList":[]})") << "外带"
                                           << false << qint64(0) << "$0.00";
        QTest::newRow("stay, in Chinese") << "zh_CH" << QByteArray(R"({"id":"o1","orderType":"stay","seatList":[]})") << "堂食"
                                          << false << qint64(0) << "$0.00";
        // A type without a translated name is shown as it came, with its first letter in upper
        // case, even in Chinese.
        QTest::newRow("a type of no tile, in Chinese")
            << "zh_CH" << QByteArray(R"({"id":"o1","orderType":"delivery","seatList":[]})") << "Delivery" << false << qint64(0)
            << "$0.00";
    }

    void footerSummary()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, order);
        QFETCH(QString, orderType);
        QFETCH(bool, hasLines);
        QFETCH(qint64, itemCount);
        QFETCH(QString, subtotal);
        Translator::instance().setLocale(locale);
        // The test asks for "to go" every time, but the footer shows the type that the server's
        // reply carries, for example "Stay".
        m_pos.orders->enqueue("POST", "/api/Order", Reply::json(order));
        FooterViewState footer;
        // Connected before the order is made, so the footer's announcement of it cannot be missed.
        QSignalSpy changed(&footer, &FooterViewState::orderChanged);
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(footer.orderType(), orderType);
        QCOMPARE(footer.hasLines(), hasLines);
        QCOMPARE(footer.itemCount(), itemCount);
        QCOMPARE(footer.subtotal(), subtotal);

        // The order screen opens only when there are lines; otherwise the click leaves the menu
        // where it is.
        nav().pushNamedAndRemoveAll(RouteNames::menu);
        footer.viewOrderClick();
        QCOMPARE(routeName(), hasLines ? QStringLiteral("/viewOrder") : QStringLiteral("/menu"));
    }

    void cancel_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<QStringList>("logs");
        // The name of the kiosk's staff and the reason are part of the query, with their spaces
        // encoded.
        const QByteArray voidCall = "POST /api/Order/void?order_id=" + kOrderId.toLatin1()
                                    + "&void_by=Self%20order&void_reason=Customer%20left";
        QTest::newRow("voided") << 200 << true << QList<QByteArray>{voidCall, "GET /api/Order/unlock"}
                                << QStringList{"info: delete order"};
        // A refusal is an answer too: the order is unlocked just as after a void that worked, and
        // only the log line differs.
        QTest::newRow("refused") << 400 << true << QList<QByteArray>{voidCall, "GET /api/Order/unlock"}
                                 << QStringList{"error: delete order error -- order is paid"};
        // Without an answer it is open whether the order was voided, so no unlock follows; the
        // void is tried again, and the second log line announces that.
        QTest::newRow("no answer, tried again later")
            << 0 << true << QList<QByteArray>{voidCall}
            << QStringList{"error: delete order error", kNoAnswerTryLine};
        // Without a staff record the void is still sent, only without void_by, and an extra line
        // reports it.
        QTest::newRow("no kiosk staff")
            << 200 << false
            << QList<QByteArray>{"POST /api/Order/void?order_id=" + kOrderId.toLatin1() + "&void_reason=Customer%20left",
                                 "GET /api/Order/unlock"}
            << QStringList{"error: void order " + kOrderId
                               + " -- no staff nicknamed \"Self order\", sent without void_by",
                           "info: delete order"};
    }

    void cancel()
    {
        QFETCH(int, status);
        QFETCH(bool, staff);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(QStringList, logs);
        // The order is made first, while the staff record is still there, so the missing record
        // affects the void alone.
        holdOpenOrder();
        if (!staff)
            selfOrderStaff().reset();
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        nav().pushNamedAndRemoveAll(RouteNames::menu);
        Reply voided = status == 200 ? Reply::json("true") : Reply::text("order is paid", status);
        // With status 0 the server takes the request but never replies, so the call ends by its
        // own timeout.
        voided.noAnswer = status == 0;
        voided.delay = std::chrono::milliseconds(100);
        m_pos.orders->on("POST", "/api/Order/void", voided);
        m_pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        FooterViewState footer;
        footer.cancelClick();
        const int dialog = footer.dialogRouteId();
        // The dialog is found by its route id; that id is also how the test later sees it close.
        QVERIFY(nav().keyedDialog() && nav().keyedDialog()->id == dialog);

        footer.confirm();
        footer.confirm(); // "yes" acts once
        // Without staff, the log line about it is a second request beside the void.
        QVERIFY(m_pos.orders->waitForRequests(1 + (staff ? 0 : 1)));
        // The dialog stays while the void runs.
        QVERIFY(nav().contains(dialog));
        // An answered void needs the reply's 100 ms; an unanswered one ends only after the whole
        // transfer timeout.
        m_clock->advance(status ? std::chrono::milliseconds(100) : OrderApi::kTransferTimeout);
        QVERIFY(QTest::qWaitFor([&] { return !nav().contains(dialog); }, kPatienceMs));

        // Cancelling ends at the start screen in English with nothing beneath it, whatever became
        // of the void, so the next customer starts afresh.
        QCOMPARE(routeName(), QStringLiteral("/"));
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        // The unlock is sent after the void's answer and may still be on its way when the dialog
        // has closed.
        if (status)
            QVERIFY(QTest::qWaitFor([&] { return m_pos.count("/api/Order/unlock") == 1; }, kPatienceMs));
        // The flow leaves out the log posts, which are compared on their own because their order
        // is not fixed.
        QCOMPARE(m_pos.flow(), flow);
        QCOMPARE(m_pos.waitForLogs(int(logs.size())), sorted(logs));
    }

    void cancelAnsweredNo()
    {
        holdOpenOrder();
        nav().pushNamedAndRemoveAll(RouteNames::menu);
        FooterViewState footer;
        footer.cancelClick();
        QVERIFY(nav().remove(footer.dialogRouteId(), false)); // "no", or a tap beside the dialog
        QCoreApplication::processEvents();
        QCOMPARE(routeName(), QStringLiteral("/menu"));
        QCOMPARE(nav().depth(), 1);
        // The order made by holdOpenOrder() was cleared from the list, so an empty list means that
        // the answer "no" sent nothing, neither a void nor a log line.
        QVERIFY(m_pos.orders->requests().isEmpty());
    }

    // ---- new-order button ----------------------------------------------------------------------

    void newOrder_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<bool>("unlocks");
        QTest::addColumn<QStringList>("logs");
        QTest::newRow("voided") << 200 << true
                                << QStringList{"info: start new order click", "info: start new order click delete order"};
        // The void is refused for good with 409, so it is not repeated and the order is unlocked.
        QTest::newRow("refused") << 409 << true
                                 << QStringList{"info: start new order click",
                                                "error: start new order click delete order error"};
        // Status 500 is treated like no answer: the void is tried again later, and until then
        // there is no unlock.
        QTest::newRow("server error, tried again later")
            << 500 << false
            << QStringList{"info: start new order click", "error: start new order click delete order error",
                           "error: void order " + kOrderId + " -- try 1 of 6: status 500 (refused); tried again in 2 s"};
        QTest::newRow("no answer, tried again later")
            << 0 << false
            << QStringList{"info: start new order click", "error: start new order click delete order error",
                           kNoAnswerTryLine};
    }

    void newOrder()
    {
        QFETCH(int, status);
        QFETCH(bool, unlocks);
        QFETCH(QStringList, logs);
        holdOpenOrder();
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        // The button is used from the payment screen here, so the return to "/" is a real change
        // of route.
        nav().pushNamedAndRemoveAll(RouteNames::paymentMethod);
        Reply voided = status == 200 ? Reply::json("true") : Reply::text("refused", status);
        voided.noAnswer = status == 0;
        voided.delay = std::chrono::milliseconds(100);
        m_pos.orders->on("POST", "/api/Order/void", voided);
        m_pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        NewOrderButtonState button;
        button.newOrderClick();
        // Closing the dialog with true is the answer "yes"; the button's own code goes on from
        // there.
        QVERIFY(nav().remove(button.dialogRouteId(), true));
        QVERIFY(QTest::qWaitFor([&] { return routeName() == QLatin1String("/"); }, kPatienceMs));
        // At "/" in English before the void is answered.
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        // The reply's delay runs from the request's arrival.
        QVERIFY(QTest::qWaitFor([&] { return m_pos.count("/api/Order/void") == 1; }, kPatienceMs));
        // Only the void is out at this point. Its reply is still held back by the clock, so an
        // unlock in the list would have been sent too early.
        QCOMPARE(m_pos.flow(), QList<QByteArray>{"POST /api/Order/void?order_id=" + kOrderId.toLatin1()
                                                 + "&void_by=Self%20order&void_reason=Customer%20left"});
        m_clock->advance(status ? std::chrono::milliseconds(100) : OrderApi::kTransferTimeout);
        // The logs are awaited first because they show that the void's outcome has been handled,
        // whichever way it went.
        QCOMPARE(m_pos.waitForLogs(int(logs.size())), sorted(logs));
        if (unlocks)
            QVERIFY(QTest::qWaitFor([&] { return m_pos.count("/api/Order/unlock") == 1; }, kPatienceMs));
        // One more turn of the event loop, so that an unlock that should not be sent would still
        // show in the count.
        QCoreApplication::processEvents();
        QCOMPARE(m_pos.count("/api/Order/unlock"), unlocks ? 1 : 0);
    }

    void newOrderAnsweredNo()
    {
        holdOpenOrder();
        nav().pushNamedAndRemoveAll(RouteNames::paymentMethod);
        NewOrderButtonState button;
        button.newOrderClick();
        QVERIFY(nav().remove(button.dialogRouteId(), false));
        QCoreApplication::processEvents();
        QCOMPARE(routeName(), QStringLiteral("/paymentMethod"));
        // Not even the line "start new order click" was logged: it belongs to the answer "yes",
        // not to opening the dialog.
        QVERIFY(m_pos.orders->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMenuPage)
#include "tst_menupage.moc"
