// The option screens' decisions: the wizard's pages and checks, the item panel, the combo sections
// page and the combo choice screen, driven without drawing against an order service played on
// loopback, with the exact requests each tap sends.

#include "core/clock.h"
#include "pages/comboitemoptionpagestate.h"
#include "pages/optionitemdescstate.h"
#include "pages/optionpagestate.h"
#include "kit/formats.h"
#include "pages/optionrules.h"
#include "route/routenames.h"
#include "ui/appshell.h"
#include "tst_optionscreens_support.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace optionfixture;

// Lets a test data column hold this vector; see unmetSections.
Q_DECLARE_METATYPE(std::vector<qint64>)

class TestOptionScreens : public QObject
{
    Q_OBJECT

    orderfixture::PosServer pos;
    // The order service's side of the conversation: it holds the order line and answers the
    // requests. It is made anew by each open(), and the server's handler reaches it through this
    // member.
    std::unique_ptr<OrderService> service;
    std::unique_ptr<AppShell> shell;
    Catalogue cat;
    // The id of the "/option" route of the last open(). Tests ask for this id, not for the name,
    // to see whether the screen is still on the stack.
    int optionRoute = 0;

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    Navigator &nav() { return shell->navigator(); }

    // The order service holds one line of the entry's item; the kiosk has it selected, as the menu
    // leaves it after adding it, and "/option" is on the stack.
    std::unique_ptr<OptionPageState> open(const localApi::MapperMenuMenuItem &mapper, bool isEdit,
                                          std::optional<qint64> variantId = std::nullopt)
    {
        // The entry must have a menu item id, as it is read here without a check. A variantId
        // gives the line a size from the start; without one the screen may send a request for the
        // default size, which then shows up in flow().
        service = std::make_unique<OrderService>(*mapper.menuItemID, variantId);
        pos.orders->setHandler([this](const FakeHttpServer::Request &r) { return service->handle(r); });
        provider().setSelectedMenuItem(mapper);
        // The kiosk's copy of the line is read from the service's own JSON, so both sides start
        // from the same line.
        provider().setSelectedOrderDetails(orderApiV2::OrderDetail::fromJson(service->line()));
        // The route comes before the state, because the state needs the route's id to close the
        // right screen later.
        optionRoute = nav().pushNamed(RouteNames::option, OptionPageState::argument(*mapper.menuItemID, isEdit));
        auto state = std::make_unique<OptionPageState>();
        state->setMenuItemId(*mapper.menuItemID);
        state->setIsEdit(isEdit);
        state->setRouteId(optionRoute);
        // Started last, when the item, the edit mode and the route are all set.
        state->start();
        return state;
    }

    QList<QByteArray> flow() const { return pos.flow(); }
    bool optionOpen() { return nav().contains(optionRoute); }
    // A toast that is no longer visible counts as none, so an empty string means that the guest
    // sees nothing.
    QString toast() const { return LoadingView::instance().toastVisible() ? LoadingView::instance().toastText() : QString(); }

    // Runs the event loop until the condition holds.
    static bool until(const std::function<bool()> &condition) { return waitUntil(condition); }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<std::vector<qint64>>();
        // The translator is one object for the whole process, so the texts are loaded once and not
        // before each test.
        if (!Translator::instance().isLoaded())
            QVERIFY(Translator::instance().load());
    }

    void init()
    {
        QVERIFY(pos.start(190));
        shell = std::make_unique<AppShell>();
        // A loader that does nothing keeps the shell's settings load out of the recorded requests.
        shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        // Set before every test because one of them switches to Chinese, and a failed check there
        // leaves the function before it switches back.
        Translator::instance().setLocale(u"en_US"_s);
        // Each test gets a new catalogue, loaded into the shared providers. Some tests change
        // those lists in place, and this undoes it.
        cat = catalogue();
        load(cat);
    }

    // The order matters: the shell goes first, then the server stops, and only then is the service
    // freed, since the server's handler calls into it. The providers and the loading view outlive
    // a test and have to be emptied by hand.
    void cleanup()
    {
        shell.reset();
        pos.stop();
        service.reset();
        CartProvider::instance().reset();
        MyOrderProvider::instance().reset();
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
    }

    // ---- rules ------------------------------------------------------------------------------------

    void modifierRange_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QString>("range");
        // The result is a prefix for the group's name and brings its own trailing space: "1-3 "
        // and "Toppings" make "1-3 Toppings".
        QTest::newRow("1 to 3") << "1" << qint64(1) << qint64(3) << "1-3 ";
        QTest::newRow("no minimum: up to") << "1" << qint64(0) << qint64(2) << "up to 2 ";
        // A maximum of 0 means that there is no upper limit, so the number after the dash is left
        // out, and the trailing space with it.
        QTest::newRow("no maximum") << "1" << qint64(2) << qint64(0) << "2-";
        QTest::newRow("neither") << "1" << qint64(0) << qint64(0) << "up to ";
        // Groups of type "0" give an empty text whatever their limits are.
        QTest::newRow("special requests have none") << "0" << qint64(1) << qint64(3) << "";
    }
    void modifierRange()
    {
        QFETCH(QString, type);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(QString, range);
        const localApi::ModifierGroup group{.minSelections = min, .maxSelections = max, .type = type};
        QCOMPARE(OptionRules::modifierRange(group, u"up to "_s), range);
    }

    void comboSectionTitle_data()
    {
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("required");
        // Equal limits are written as one number, "Select 1" and not "Select 1 - 1". The modifier
        // groups do it differently: their range reads "1-1".
        QTest::newRow("exactly one") << qint64(1) << qint64(1) << "Drinks (Select 1)" << true;
        QTest::newRow("up to two") << qint64(0) << qint64(2) << "Drinks (Select up to 2)" << false;
        QTest::newRow("one to three") << qint64(1) << qint64(3) << "Drinks (Select 1 - 3)" << true;
        // As with modifier groups, a maximum of 0 means no limit, and the title ends in an open
        // range.
        QTest::newRow("at least two, no maximum") << qint64(2) << qint64(0) << "Drinks (Select 2 - )" << true;
    }
    void comboSectionTitle()
    {
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(QString, title);
        QFETCH(bool, required);
        const localApi::ComboSection section{.sectionName = u"Drinks"_s, .minSelections = min, .maxSelections = max};
        QCOMPARE(OptionRules::comboSectionTitle(section, u"Select "_s, u"up to "_s), title);
        // A section is required as soon as its minimum is above 0; the maximum plays no part.
        QCOMPARE(OptionRules::isRequired(section.minSelections), required);
    }

    void shortList_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        // Makes n entries of the given length, each of one repeated letter, starting again at "a"
        // after 26. An entry's weight is its length plus two for the separator: length 18 weighs
        // 20, and in the last row 25 entries of one letter weigh 3 each, which makes the 75
        // allowed there.
        const auto many = [](int n, int length) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QString(length, QChar(u'a' + i % 26));
            return out;
        };
        QTest::newRow("empty") << QStringList{} << "";
        QTest::newRow("short list whole") << QStringList{"Cheese", "Bacon"} << "Cheese, Bacon";
        // Six entries of weight 20: four are taken (sum 80), two remain: tail of the last two, the
        // front run cut while above 80.
        QTest::newRow("six long entries") << many(6, 18)
                                          << QStringList{many(6, 18)[0], many(6, 18)[1], many(6, 18)[2], "...",
                                                         many(6, 18)[4], many(6, 18)[5]}
                                                 .join(", ");
        // Four entries, one remaining: all of them.
        QTest::newRow("four entries, one left over") << many(4, 28) << many(4, 28).join(", ");
        // Five long entries, all taken by the front run: a list of five is given whole.
        QTest::newRow("five taken whole") << many(5, 38) << many(5, 38).join(", ");
        // More than a hundred: the front run cut to a sum of at most 75, then "...".
        QTest::newRow("over a hundred") << many(120, 1) << (many(25, 1).join(", ") + ", ...");
    }
    void shortList()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QCOMPARE(Formats::shortList(entries), text);
    }

    void summary()
    {
        // The data is out of order on purpose. The sauce comes before the two toppings, and the
        // combo line with orderIndex 2 comes before the one with orderIndex 1. The line itself
        // carries only the size's id, while the second combo line also brings the size's name.
        const auto line = orderApiV2::OrderDetail::fromJson(rec::parse(
            std::string(R"({"id": "L1", "variantID": 12, "modifierList": [)")
            + R"({"modifierItemID": 201, "modifierGroupID": 20, "quantity": 1}, )"
            + R"({"modifierItemID": 102, "modifierGroupID": 10, "quantity": 3}, )"
            + R"({"modifierItemID": 101, "modifierGroupID": 10, "quantity": 1}], "comboDetailsList": [)"
            + R"({"id": "C2", "menuItemID": 6, "quantity": 1, "price": 1.0, "subtotalAmount": 1.5, "orderIndex": 2, )"
            + R"("modifierList": [{"modifierItemID": 201, "quantity": 2, "totalAmount": 0.5}]}, )"
            + R"({"id": "C1", "menuItemID": 2, "quantity": 2, "price": 0.0, "subtotalAmount": 0.0, "orderIndex": 1, )"
            + R"("variantID": 12, "variantName": "Large", "modifierList": []}]})"));
        const OptionRules::Summary s = OptionRules::summaryOf(line, QLocale(QLocale::English));
        // The line has no variantName, so "Large" was looked up by id 12 in the loaded catalogue.
        QCOMPARE(s.variant, u"Large"_s);
        // Groups in the order of their first modifier; the brackets of "Bacon (crispy)" removed.
        QCOMPARE(s.modifierGroups, (QStringList{u"Sauces: Ketchup"_s, u"Toppings: Bacon crispy* 3, Cheese"_s}));
        // Sorted by orderIndex: the cola (1) comes before the fries (2), though the JSON has them
        // the other way round.
        QCOMPARE(s.combos.size(), std::size_t(2));
        // A quantity is added to the name only above 1; the fries below are a single one and show
        // none.
        QCOMPARE(s.combos[0].name, u"Cola *2"_s);
        // An amount of zero gives an empty text, not "$0.00".
        QCOMPARE(s.combos[0].amount, QString());
        QCOMPARE(s.combos[0].variantName, u"Large"_s);
        QCOMPARE(s.combos[0].modifiers, QString());
        QCOMPARE(s.combos[1].name, u"Fries"_s);
        // The amount is the line's subtotal of 1.50, not its price of 1.00.
        QCOMPARE(s.combos[1].amount, u"+ $1.50"_s);
        // Quantity and total of the modifier: 2 ketchups at 0.50 together.
        QCOMPARE(s.combos[1].modifiers, u"(Ketchup* 2 $0.50)"_s);
    }

    void unmetSections_data()
    {
        // The numbers are the quantities of the combo lines in one section whose minimum is 2. The
        // minimum counts pieces and not lines, so one line of 2 and two lines of 1 both meet it.
        QTest::addColumn<std::vector<qint64>>("quantities");
        QTest::addColumn<bool>("met");
        QTest::newRow("one line of 2") << std::vector<qint64>{2} << true;
        QTest::newRow("two lines of 1") << std::vector<qint64>{1, 1} << true;
        QTest::newRow("one line of 1") << std::vector<qint64>{1} << false;
        QTest::newRow("none") << std::vector<qint64>{} << false;
    }
    void unmetSections()
    {
        QFETCH(std::vector<qint64>, quantities);
        QFETCH(bool, met);
        const localApi::ComboSection section{.id = u"S1"_s, .sectionName = u"Drinks"_s, .minSelections = 2};
        orderApiV2::OrderDetail line;
        for (qint64 q : quantities)
            line.comboDetailsList.items().push_back({.comboSectionID = u"S1"_s, .quantity = q});
        // A line of another section counts for its own section only.
        line.comboDetailsList.items().push_back({.comboSectionID = u"S2"_s, .quantity = 5});
        // The section is met when it is absent from the returned list. The line of 5 for S2 is
        // always there, and would hide a missing choice in S1 if quantities were added up across
        // sections.
        QCOMPARE(OptionRules::unmetSections({section}, line).empty(), met);
    }

    void defaultVariant_data()
    {
        QTest::addColumn<QList<int>>("defaults"); // variant ids of the prices marked default
        QTest::addColumn<bool>("lineHasSize");
        QTest::addColumn<qint64>("expected"); // 0: none
        QTest::addColumn<bool>("logged");
        QTest::newRow("one default") << QList<int>{12} << false << qint64(12) << false;
        // Two prices are marked as default; the earlier one in the entry's price list wins.
        QTest::newRow("several: the first") << QList<int>{11, 12} << false << qint64(11) << false;
        QTest::newRow("none marked") << QList<int>{} << false << qint64(0) << false;
        // Variant 21 has a price marked as default but is not among the burger's sizes. No size is
        // chosen, and a problem text is returned. With no price marked at all there is no size
        // either, but no problem.
        QTest::newRow("not one of the item's sizes") << QList<int>{21} << false << qint64(0) << true;
        // A line that has a size already is left alone: the default must not replace the guest's
        // choice.
        QTest::newRow("the line has a size") << QList<int>{12} << true << qint64(0) << false;
    }
    void defaultVariant()
    {
        QFETCH(QList<int>, defaults);
        QFETCH(bool, lineHasSize);
        QFETCH(qint64, expected);
        QFETCH(bool, logged);
        localApi::MapperMenuMenuItem mapper = cat.burger;
        // The price of 21 stands between the two real sizes, so the prices are not simply the
        // item's sizes in order.
        mapper.prices = {price(1, 11, 5, defaults.contains(11)), price(1, 21, 5, defaults.contains(21)),
                         price(1, 12, 6, defaults.contains(12))};
        orderApiV2::OrderDetail line{.id = u"L1"_s};
        if (lineHasSize)
            line.variantID = 11;
        const auto groups = OptionRules::variantGroupsOf(*mapper.menuItem, cat.variantGroups);
        const OptionRules::DefaultVariant d = OptionRules::defaultVariant(groups, &mapper, line);
        // 0 stands for no default, as no variant of the table has that id.
        QCOMPARE(d.variantId.value_or(0), expected);
        QCOMPARE(!d.problem.isEmpty(), logged);
    }

    // ---- the wizard -------------------------------------------------------------------------------

    void pages_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("multiPrice");
        // One title and one label per page, in page order; the length of the list is also the
        // expected number of pages.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QByteArray>("setUp"); // the request of the set-up, "" for none
        QTest::newRow("burger: a size page and its modifier groups by their own order")
            << "burger" << true
            << QStringList{"Select Size", "Select 1-3 Toppings", "Select up to 2 Sauces", "Select Requests",
                           "Select 1-1 Odd"}
            << QStringList{"Required", "Required", "Optional", "Optional", "Required"}
            << QByteArray("POST /api/Details/variant?detail_id=L1&variant_id=12");
        // Without prices by size the size page is left out, but the line still needs a size, so
        // the default is sent just the same.
        QTest::newRow("burger not priced by size: no size page, the default size all the same")
            << "burger" << false
            << QStringList{"Select 1-3 Toppings", "Select up to 2 Sauces", "Select Requests", "Select 1-1 Odd"}
            << QStringList{"Required", "Optional", "Optional", "Required"}
            << QByteArray("POST /api/Details/variant?detail_id=L1&variant_id=12");
        QTest::newRow("drink with sizes only")
            << "drink" << true << QStringList{"Select Size"} << QStringList{"Required"}
            << QByteArray("POST /api/Details/variant?detail_id=L1&variant_id=11");
        // A combo meal has one page without title or label, since its sections bring titles of
        // their own. It has no size to set, and so it sends nothing.
        QTest::newRow("combo meal: the combo sections page") << "combo" << false << QStringList{""}
                                                             << QStringList{""} << QByteArray();
    }
    void pages()
    {
        QFETCH(QString, item);
        QFETCH(bool, multiPrice);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, labels);
        QFETCH(QByteArray, setUp);
        localApi::MapperMenuMenuItem mapper = item == u"burger"_s ? cat.burger : item == u"drink"_s ? cat.drink : cat.combo;
        if (item == u"burger"_s) {
            // The odd group joins the burger for this table.
            mapper.menuItem->modifierGroups.items().push_back({.modifierGroupID = 40});
        }
        mapper.multiPrice = multiPrice;
        // A new line without a size, so the default size has to be requested for the burger and
        // the drink.
        auto state = open(mapper, false);
        QCOMPARE(state->pageCount(), titles.size());
        QStringList gotTitles;
        QStringList gotLabels;
        for (const QVariant &page : state->pages()) {
            gotTitles << page.toMap().value(u"title"_s).toString();
            gotLabels << page.toMap().value(u"label"_s).toString();
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotLabels, labels);
        // When there is one page it is also the last, and the button already offers to add the
        // item.
        QCOMPARE(state->nextText(), titles.size() == 1 ? u"Add to Cart"_s : u"Next"_s);
        if (setUp.isEmpty()) {
            // To show that nothing is sent, the test has to wait until the server is at rest; an
            // immediate look at an empty list would pass too early.
            QVERIFY(pos.waitForRest());
            QCOMPARE(flow(), QList<QByteArray>{});
        } else {
            QVERIFY(until([&] { return flow().size() == 1; }));
            QCOMPARE(flow(), QList<QByteArray>{setUp});
        }
    }

    void sizeTilesAndTap()
    {
        // The line starts with size 11, so no default is requested and the tap below is the only
        // request. The count of two tiles leaves out what is not an active price of the group's
        // sizes.
        auto state = open(cat.drink, true, 11);
        // Only active prices of the group's sizes, in the entry's order; a line with a size keeps it.
        const QVariantList tiles = state->pages().first().toMap().value(u"tiles"_s).toList();
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles[1].toMap().value(u"name"_s).toString(), u"Large"_s);
        QCOMPARE(tiles[1].toMap().value(u"price"_s).toString(), u"$2.00"_s);
        QVERIFY(state->isVariantSelected(11));
        state->variantClick(12);
        // The new size counts as selected only after the reply has come and the line has been
        // replaced, hence the wait.
        QVERIFY(until([&] { return state->isVariantSelected(12); }));
        QCOMPARE(flow(), QList<QByteArray>{"POST /api/Details/variant?detail_id=L1&variant_id=12"});
        // The only page: the tap stays on it.
        QCOMPARE(state->currentPage(), 0);
        // An edited line is updated; a new one would read "Add to Cart" here.
        QCOMPARE(state->nextText(), u"Update Item"_s);
    }

    void back_data()
    {
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QList<QByteArray>>("sent");
        // A new line was put on the order before this screen opened, so leaving from the first
        // page has to take it off again.
        QTest::newRow("new line: closes and deletes it")
            << false << true << true << QList<QByteArray>{"DELETE /api/Details"};
        QTest::newRow("edited line: back is off on the first page") << true << false << false << QList<QByteArray>{};
    }
    void back()
    {
        QFETCH(bool, isEdit);
        QFETCH(bool, enabled);
        QFETCH(bool, closes);
        QFETCH(QList<QByteArray>, sent);
        // Opened with a size, so that the set-up sends nothing that would show up among the
        // expected requests.
        auto state = open(cat.burger, isEdit, 11);
        QCOMPARE(state->backEnabled(), enabled);
        state->backClick();
        state->backClick(); // a second tap does nothing more
        QCOMPARE(optionOpen(), !closes);
        // Waits for the server to come to rest, so that a second delete from the second tap would
        // be seen.
        QVERIFY(pos.waitForRest());
        QCOMPARE(flow(), sent);
        // Only the closing row has a delete request to look at. The body names the line by its id,
        // in a list, together with who deletes it and why.
        if (closes)
            QCOMPARE(pos.last("/api/Details")->bodyText(),
                     u"{\"detailIDs\":[\"L1\"],\"deleteBy\":\"Self order\",\"deleteReason\":\"Not a right one\"}"_s);
    }

    void backOnLaterPagesMovesBack()
    {
        auto state = open(cat.burger, true, 11);
        // A tap on the size that the line already has moves on at once, with no reply to wait for,
        // so the page can be checked on the next line.
        state->variantClick(11);
        QCOMPARE(state->currentPage(), 1);
        // Back is off for an edited line on its first page only; on later pages it moves within
        // the wizard and deletes nothing.
        QVERIFY(state->backEnabled());
        state->backClick();
        QCOMPARE(state->currentPage(), 0);
        // On the size page next has no minimum to check, although the toppings need one.
        state->nextClick();
        QCOMPARE(state->currentPage(), 1);
        QVERIFY(optionOpen());
    }

    void modifierMinimum()
    {
        auto state = open(cat.burger, true, 11);
        state->nextClick(); // size page
        QCOMPARE(state->currentModifierGroup()->id, qint64(10));
        // Nothing is chosen and the toppings need one: the page stays, and the guest is told how
        // many are missing.
        state->nextClick();
        QCOMPARE(toast(), u"Please select at least 1."_s);
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
        QCOMPARE(state->currentPage(), 1);

        state->optionClick(1, 101);
        // Choices are read from the line in the service's reply. Going on before it has arrived
        // would fail the minimum again.
        QVERIFY(until([&] { return state->hasModifier(101); }));
        QCOMPARE(flow(), QList<QByteArray>{"POST /api/Modifier/toggle?detail_id=L1&modifier_id=101&is_combo=false"});
        state->nextClick();
        QCOMPARE(state->currentPage(), 2);
        // A group of the kind "option" with the same option again: a second tile tap sends nothing.
        state->optionClick(2, 201);
        QVERIFY(until([&] { return state->modifierQuantity(201) == 1; }));
        state->optionClick(2, 201);
        QVERIFY(pos.waitForRest());
        // Two requests in all, one for the topping and one for the sauce; the second tap on the
        // sauce's tile sent none.
        QCOMPARE(flow().size(), 2);
    }

    void unknownGroupTypeHasNoMinimum()
    {
        localApi::MapperMenuMenuItem mapper = cat.burger;
        // The entry lists 40 before 20, but the pages follow the groups' own order: page 0 is
        // group 20 and page 1 is group 40.
        mapper.menuItem->modifierGroups = rec::List<localApi::MapperMenuItemModifierGroup>{{.modifierGroupID = 40},
                                                                                          {.modifierGroupID = 20}};
        // Without prices by size there is no size page, so the modifier groups start at page 0.
        mapper.multiPrice = false;
        auto state = open(mapper, true, 11);
        const QVariantList tiles = state->pages().at(1).toMap().value(u"tiles"_s).toList();
        QCOMPARE(tiles.first().toMap().value(u"kind"_s).toString(), u"empty"_s);
        QCOMPARE(state->currentModifierGroup()->id, qint64(20));
        // The sauces have no minimum, so next moves on with nothing chosen and no toast.
        state->nextClick();
        QCOMPARE(state->currentPage(), 1);
        QCOMPARE(toast(), QString());
    }

    void requestTap_data()
    {
        QTest::addColumn<bool>("lastPage");
        QTest::addColumn<int>("pageAfter");
        QTest::newRow("moves on, also when it takes a request off") << false << 1;
        QTest::newRow("the last page stays") << true << 0;
    }
    void requestTap()
    {
        QFETCH(bool, lastPage);
        QFETCH(int, pageAfter);
        localApi::MapperMenuMenuItem mapper = cat.burger;
        mapper.multiPrice = false;
        mapper.menuItem->modifierGroups = rec::List<localApi::MapperMenuItemModifierGroup>{{.modifierGroupID = 30}};
        // A second group gives the wizard a page to move on to. Without it the only page is also
        // the last, and the tap has nowhere to go.
        if (!lastPage)
            mapper.menuItem->modifierGroups.items().push_back({.modifierGroupID = 20});
        auto state = open(mapper, true, 11);
        state->requestClick(0, 301);
        // The tap sends a request, and both the choice and the page move follow from the reply, so
        // each is waited for.
        QVERIFY(until([&] { return state->hasModifier(301); }));
        QVERIFY(until([&] { return state->currentPage() == pageAfter; }));
        if (!lastPage) {
            state->backClick();
            // The same tap again takes the request off, and the wizard moves on in this case as
            // well.
            state->requestClick(0, 301);
            QVERIFY(until([&] { return !state->hasModifier(301); }));
            QVERIFY(until([&] { return state->currentPage() == 1; }));
        }
        // Both rows end on the last page of an edited line.
        QCOMPARE(state->nextText(), u"Update Item"_s);
    }

    void lastPageValidates_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("closes");
        QTest::newRow("204: the screen closes") << "" << true;
        QTest::newRow("refused: the server's reason, the screen stays") << "Choose a size" << false;
    }
    void lastPageValidates()
    {
        QFETCH(QString, reason);
        QFETCH(bool, closes);
        // Stands before the state, so it outlives the state and its timers.
        ManualClock clock;
        // The line has its size, so no set-up request comes before the check that this test
        // counts.
        auto state = open(cat.drink, false, 11);
        // An empty reason makes the service answer 204; any other text is sent back as a refusal.
        service->invalidReason = reason;
        // The reply is held back on the manual clock, so the button stays busy until the clock is
        // advanced below. Without the delay the second tap could come after the check had ended.
        service->delay = std::chrono::milliseconds(200);
        state->nextClick();
        state->nextClick(); // while the check is under way: nothing more
        QVERIFY(until([&] { return flow().size() == 1; }));
        // The busy state is what makes the second tap do nothing.
        QVERIFY(state->isNextBusy());
        clock.advance(std::chrono::milliseconds(200));
        QVERIFY(until([&] { return !state->isNextBusy(); }));
        QCOMPARE(pos.count("/api/Order/is-valid"), 1);
        QCOMPARE(optionOpen(), !closes);
        // On success the reason is empty, and no toast may be visible either.
        QCOMPARE(toast(), reason);
    }

    void comboCheckOnEveryNext()
    {
        auto state = open(cat.combo, false);
        // Sections are sorted by orderIndex, so S2 (the sides) is section 0 and S1 (the drinks) is
        // section 1. The index arguments of the combo calls in these tests follow that order.
        QCOMPARE(state->comboSections().front().id, u"S2"_s); // by orderIndex
        state->nextClick();
        QCOMPARE(toast(), u"Please choose at least 1 in Drinks."_s);
        QVERIFY(optionOpen());
        // An unmet section stops next on the kiosk, before the order service is asked.
        QCOMPARE(pos.count("/api/Order/is-valid"), 0);
    }

    void modifierQuantityUpAndDownToZero()
    {
        auto state = open(cat.burger, true, 11);
        // The first piece is added by toggle, changes between amounts above zero go through
        // quantity, and the step from 1 to 0 is a delete: a quantity of 0 is not sent.
        const QList<QByteArray> expected{
            "POST /api/Modifier/toggle?detail_id=L1&modifier_id=201&is_combo=false",
            "POST /api/Modifier/quantity?detail_id=L1&modifier_id=201&is_combo=false&quantity=2",
            "POST /api/Modifier/quantity?detail_id=L1&modifier_id=201&is_combo=false&quantity=1",
            "DELETE /api/Modifier?detail_id=L1&modifier_id=201&is_combo=false",
        };
        // The first argument is the index of the page, and the tap works for page 2 even though
        // the wizard still stands on page 0.
        state->optionClick(2, 201);
        QVERIFY(until([&] { return flow().size() == 1 && state->modifierQuantity(201) == 1; }));
        state->addModifierItem(201);
        // A request is recorded when it reaches the server, before its reply has changed the line.
        // Each step therefore also waits for the new quantity, since the next tap counts from it.
        QVERIFY(until([&] { return flow().size() == 2 && provider().selectedOrderDetails()->modifierList.size() == 1; }));
        QVERIFY(until([&] { return state->modifierQuantity(201) == 2; }));
        state->removeModifierItem(201);
        QVERIFY(until([&] { return flow().size() == 3; }));
        QVERIFY(until([&] { return OptionRules::modifierQuantity(provider().selectedOrderDetails()->modifierList, 201) == 1; }));
        state->removeModifierItem(201);
        QVERIFY(until([&] { return !state->hasModifier(201); }));
        QCOMPARE(state->modifierQuantity(201), 0);
        // Nothing is left to take off, so the list of requests must still end with the delete.
        state->removeModifierItem(201); // minus is inactive at 0
        QVERIFY(pos.waitForRest());
        QCOMPARE(flow(), expected);
    }

    // ---- the item panel ---------------------------------------------------------------------------

    void quickTapsAreAllCounted()
    {
        // With the service's delay set below, replies come only when this clock is advanced, which
        // lets three taps fall within one open request.
        ManualClock clock;
        auto option = open(cat.burger, true, 11);
        ItemDescState panel;
        panel.setMenuItemId(1);
        panel.setRouteId(optionRoute);
        // The quantity is 1 and cannot go lower here; taking the item away is the job of the
        // remove dialog.
        QVERIFY(!panel.minusEnabled());
        service->delay = std::chrono::milliseconds(100);
        panel.addQty();
        panel.addQty();
        panel.addQty();
        // The panel counts the taps at once, 1 + 3 = 4, without waiting for the server.
        QCOMPARE(panel.quantity(), 4);
        QVERIFY(until([&] { return flow().size() == 1; }));
        QVERIFY(pos.waitForRest());
        // While a request is open, further taps only change the number on the panel. The first
        // request carries 2, the amount after the first tap.
        QCOMPARE(flow().size(), 1); // one in flight
        clock.advance(std::chrono::milliseconds(100));
        QVERIFY(until([&] { return flow().size() == 2; }));
        // The first reply brings a line with quantity 2; the panel must go on showing 4 and not
        // jump back.
        QCOMPARE(panel.quantity(), 4);
        clock.advance(std::chrono::milliseconds(100));
        QVERIFY(until([&] { return provider().selectedOrderDetails()->quantity == 4; }));
        // Two requests for three taps: after the reply to 2 the newest amount is sent, so 3 is
        // skipped.
        QCOMPARE(flow(), (QList<QByteArray>{"POST /api/Details/quantity?detail_id=L1&quantity=2",
                                            "POST /api/Details/quantity?detail_id=L1&quantity=4"}));
        QCOMPARE(panel.quantity(), 4);
        QVERIFY(panel.minusEnabled());
        // Four pieces at 5.00 each, worked out from the confirmed line.
        QCOMPARE(panel.totalText(), u"Total: $20.00"_s);
    }

    void panelTexts()
    {
        auto option = open(cat.burger, true, 12);
        ItemDescState panel;
        panel.setMenuItemId(1);
        QCOMPARE(panel.name(), u"Burger"_s);
        QCOMPARE(panel.description(), u"Burger made fresh"_s);
        QCOMPARE(panel.imageUrl(), u"http://127.0.0.1:1/images/1.png"_s);
        QCOMPARE(panel.variantText(), u"Large"_s);
        // An item the menu does not hold: its name from the name maps, no picture, no description.
        MyOrderProvider::instance().menuItems->erase(MyOrderProvider::instance().menuItems->begin());
        QCOMPARE(panel.name(), u"Burger"_s);
        QCOMPARE(panel.description(), QString());
        QCOMPARE(panel.imageUrl(), QString());
    }

    void removeDialog_data()
    {
        // The answer is a variant because there are three outcomes: yes, no, and no answer at all
        // when something else closes the dialog. The empty variant must count as no.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << QVariant(true) << true;
        QTest::newRow("no") << QVariant(false) << false;
        QTest::newRow("closed from outside") << QVariant() << false;
    }
    void removeDialog()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, removed);
        auto option = open(cat.burger, true, 11);
        ItemDescState panel;
        panel.setMenuItemId(1);
        panel.setRouteId(optionRoute);
        panel.removeClick();
        panel.removeClick(); // one dialog
        // One "/option" route and one dialog; the second tap must not open another.
        QCOMPARE(nav().depth(), 2);
        const auto dialog = nav().keyedDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->properties.value(u"question"_s).toString(), u"option.removeItem"_s);
        // The dialog is answered by taking its route off the stack with a result, so no button has
        // to be pressed.
        nav().remove(dialog->id, answer);
        QVERIFY(until([&] { return !panel.isRemoveOpen(); }));
        // Only yes closes the option screen and deletes the line.
        QCOMPARE(optionOpen(), !removed);
        QVERIFY(pos.waitForRest());
        QCOMPARE(flow(), removed ? QList<QByteArray>{"DELETE /api/Details"} : QList<QByteArray>{});
    }

    // ---- combo sections and the combo choice screen -----------------------------------------------

    void comboCardWithoutOptionsOpensNothing()
    {
        // The numbers in the combo calls below are positions, first the section and then the item
        // in it, not ids: (1, 1) is the water in the drinks.
        auto state = open(cat.combo, false);
        // Sides: fries (1.00), the item the menu lacks; drinks: cola, water.
        const QVariantList sides = state->comboSectionsModel().first().toMap().value(u"items"_s).toList();
        QCOMPARE(sides[0].toMap().value(u"name"_s).toString(), u"Fries"_s);
        // An item that the menu does not hold still gets a card, with an empty name and picture,
        // so the positions of the others do not shift.
        QCOMPARE(sides[1].toMap().value(u"name"_s).toString(), QString());
        QCOMPARE(sides[1].toMap().value(u"imageUrl"_s).toString(), QString());
        state->comboItemClick(1, 1); // water
        QVERIFY(until([&] { return state->comboCount(1, 1) == 1; }));
        // The counts are read by method calls, which do not announce changes themselves; the
        // revision goes up when something has changed.
        QCOMPARE(state->revision() > 0, true);
        QVERIFY(state->comboMinusEnabled(1, 1));
        QCOMPARE(nav().depth(), 1);
        // The item the menu lacks is added without the combo option screen, though it may have sizes.
        state->comboItemClick(0, 1);
        QVERIFY(until([&] { return state->comboCount(0, 1) == 1; }));
        QCOMPARE(nav().depth(), 1);
        // Minus works on the combo line behind the card: the water was the first to be added and
        // is C1 in the delete below.
        state->removeComboItem(1, 1);
        QVERIFY(until([&] { return state->comboCount(1, 1) == 0; }));
        QVERIFY(!state->comboMinusEnabled(1, 1));
        QCOMPARE(flow(), (QList<QByteArray>{"POST /api/ComboDetail?detail_id=L1&combo_section_id=S1&item_id=5&item_value=0.0",
                                            "POST /api/ComboDetail?detail_id=L1&combo_section_id=S2&item_id=99&item_value=0.0",
                                            "DELETE /api/ComboDetail?detail_id=L1&combo_detail_id=C1"}));
    }

    // The combo choice screen's state when that screen is on top, otherwise null: for an empty
    // stack, for the option route itself, and for a route whose "pageState" is something else.
    // Tests wait on it for both the opening and the closing. It stands among the slots, but Qt
    // Test runs only slots that return void, so it is not taken for a test.
    ComboItemOptionPageState *comboScreen()
    {
        const auto top = nav().top();
        if (!top || top->id == optionRoute)
            return nullptr;
        return qobject_cast<ComboItemOptionPageState *>(top->properties.value(u"pageState"_s).value<QObject *>());
    }

    void comboChoiceWithSizeAndModifiers()
    {
        // The cola of the drinks section comes with the sauces of its own here.
        MyOrderProvider::instance().menuItems->at(1).modifierGroups =
            rec::List<localApi::MapperMenuItemModifierGroup>{{.menuItemID = 2, .modifierGroupID = 20}};
        auto state = open(cat.combo, false);
        state->comboItemClick(1, 0); // cola, with sizes
        // The cola is added to the order first, and the screen opens when the reply has come,
        // because its choices are made on that new combo line.
        QVERIFY(until([&] { return comboScreen() != nullptr; }));
        ComboItemOptionPageState *screen = comboScreen();
        QCOMPARE(provider().selectedComboDetail()->id, u"C1"_s);
        const QVariantList sections = screen->sections();
        // One section for the size and one for the sauces given to the cola above.
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].toMap().value(u"title"_s).toString(), u"Select Size "_s);
        QCOMPARE(sections[0].toMap().value(u"tiles"_s).toList().size(), 2); // the disabled size is left out
        QCOMPARE(sections[1].toMap().value(u"title"_s).toString(), u"Select up to 2 Sauces"_s);
        // A Chinese screen has no English word in its titles.
        Translator::instance().setLocale(u"zh_CH"_s);
        // The sections are built again on each call, so the same screen gives its titles in the
        // new language at once.
        QCOMPARE(screen->sections()[0].toMap().value(u"title"_s).toString(), u"选择规格"_s);
        Translator::instance().setLocale(u"en_US"_s);
        // Here the argument is the position of the size tile, and 1 is the size with id 12. The
        // wizard's variantClick takes the size's id instead.
        screen->variantClick(1);
        QVERIFY(until([&] { return screen->isVariantSelected(12); }));
        // The 0 counts the modifier groups only; the size section before them is left out.
        screen->optionClick(0, 201);
        QVERIFY(until([&] { return screen->hasModifier(201); }));
        // The group takes the same option again: a second tap on the tile adds one more.
        screen->optionClick(0, 201);
        QVERIFY(until([&] { return OptionRules::modifierQuantity(provider().selectedComboDetail()->modifierList, 201) == 2; }));
        QCOMPARE(screen->modifierQuantity(201), 2);
        screen->confirmClick();
        // The second confirm must not take another route off the stack; the depth of 1 below shows
        // that the option screen is still there.
        screen->confirmClick(); // once
        QVERIFY(until([&] { return comboScreen() == nullptr; }));
        QVERIFY(pos.waitForRest());
        // The quantity call differs from the others: it names the combo line C1 as detail_id and
        // sets is_combo to true, where the size and modifier calls name the order line L1 with C1
        // beside it.
        QCOMPARE(flow(), (QList<QByteArray>{"POST /api/ComboDetail?detail_id=L1&combo_section_id=S1&item_id=2&item_value=0.5",
                                            "POST /api/ComboDetail/variant?detail_id=L1&combo_detail_id=C1&variant_id=12",
                                            "POST /api/ComboDetail/modifier?detail_id=L1&combo_detail_id=C1&modifier_id=201",
                                            "POST /api/Modifier/quantity?detail_id=C1&modifier_id=201&is_combo=true&quantity=2"}));
        QCOMPARE(state->comboCount(1, 0), 1);
        QCOMPARE(nav().depth(), 1);
        // The drinks section is met now: next validates.
        state->nextClick();
        QVERIFY(until([&] { return !optionOpen(); }));
    }

    void comboModifierToZeroAndMinimum()
    {
        auto state = open(cat.combo, false);
        // Fries, with the sauces of its own; the sauces need one here.
        CartProvider::instance().modificationGroups->at(0).minSelections = 1;
        // The fries have no sizes, so their sauces are the only section.
        state->comboItemClick(0, 0);
        QVERIFY(until([&] { return comboScreen() != nullptr; }));
        ComboItemOptionPageState *screen = comboScreen();
        QCOMPARE(screen->sections().size(), 1);
        QCOMPARE(screen->sections()[0].toMap().value(u"title"_s).toString(), u"Select 1-2 Sauces"_s);
        // The section's minimum is checked on the kiosk: the screen stays open, and no request for
        // it appears in the list below.
        screen->confirmClick();
        QCOMPARE(toast(), u"Please choose at least 1 in Sauces."_s);
        QVERIFY(comboScreen());
        screen->optionClick(0, 201);
        QVERIFY(until([&] { return screen->modifierQuantity(201) == 1; }));
        screen->addModifierItem(201);
        // Waits for the quantity on the stored line, not just on the tile, so that the next step
        // starts from the confirmed amount.
        QVERIFY(until([&] { return OptionRules::modifierQuantity(provider().selectedComboDetail()->modifierList, 201) == 2; }));
        screen->removeModifierItem(201);
        QVERIFY(until([&] { return OptionRules::modifierQuantity(provider().selectedComboDetail()->modifierList, 201) == 1; }));
        // From 1 to 0 the modifier is deleted. For a combo line this goes through the v2 call that
        // deletes items, while the wizard's own modifiers use DELETE /api/Modifier.
        screen->removeModifierItem(201);
        QVERIFY(until([&] { return !screen->hasModifier(201); }));
        QCOMPARE(flow(), (QList<QByteArray>{
                             "POST /api/ComboDetail?detail_id=L1&combo_section_id=S2&item_id=6&item_value=1.0",
                             "POST /api/ComboDetail/modifier?detail_id=L1&combo_detail_id=C1&modifier_id=201",
                             "POST /api/Modifier/quantity?detail_id=C1&modifier_id=201&is_combo=true&quantity=2",
                             "POST /api/Modifier/quantity?detail_id=C1&modifier_id=201&is_combo=true&quantity=1",
                             "DELETE /v2/Order/delete/items",
                         }));
        // The body holds a list, with the modifier's id as text and the combo line as its parent.
        QCOMPARE(pos.last("/v2/Order/delete/items")->bodyText(),
                 u"[{\"itemID\":\"201\",\"itemType\":\"combo_modifier\",\"detailParentID\":\"C1\",\"deletedBy\":\"\",\"deleteReason\":\"\"}]"_s);
    }

    // A size tap, then back: both changes are under way at once, and their replies may come either
    // way round. The order service took the size first, so its reply still has the choice; taken
    // after the cancel's, it must not bring the cancelled choice back.
    void comboCancel_data()
    {
        // Plus and a tap on the card both lead to the choice screen, and the cancel has to work
        // the same after either.
        QTest::addColumn<bool>("plus");
        QTest::addColumn<bool>("sizeReplyLast");
        QTest::newRow("after a card tap") << false << false;
        QTest::newRow("after a card tap, the size's reply last") << false << true;
        QTest::newRow("after plus") << true << false;
        QTest::newRow("after plus, the size's reply last") << true << true;
    }
    void comboCancel()
    {
        QFETCH(bool, plus);
        QFETCH(bool, sizeReplyLast);
        ManualClock clock;
        auto state = open(cat.combo, false);
        if (plus)
            state->addComboItem(1, 0);
        else
            state->comboItemClick(1, 0);
        QVERIFY(until([&] { return comboScreen() != nullptr; }));
        // The order service answers the size after one second on the kiosk's clock and the cancel
        // after two, or the other way round.
        service->delay = std::chrono::seconds(sizeReplyLast ? 2 : 1);
        comboScreen()->variantClick(0);
        // The size's request must have reached the service before the delay is changed below, or
        // it would get the cancel's delay.
        QVERIFY(until([&] { return flow().size() == 2; }));
        service->delay = std::chrono::seconds(sizeReplyLast ? 1 : 2);
        comboScreen()->backClick();
        // The cancel is sent without waiting for the size's reply, so two requests are now open at
        // once.
        QVERIFY(until([&] { return flow().size() == 3; }));
        QVERIFY(pos.waitForRest());
        // The first second lets out the reply that waits one second and the next second the other.
        // The rest in between makes sure that the first has been dealt with before the second
        // comes.
        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());
        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());

        QCOMPARE(flow(), (QList<QByteArray>{"POST /api/ComboDetail?detail_id=L1&combo_section_id=S1&item_id=2&item_value=0.5",
                                            "POST /api/ComboDetail/variant?detail_id=L1&combo_detail_id=C1&variant_id=11",
                                            "DELETE /api/ComboDetail?detail_id=L1&combo_detail_id=C1"}));
        // The choice is gone from the card and from the stored line, whichever reply came last.
        QCOMPARE(state->comboCount(1, 0), 0);
        QVERIFY(provider().selectedOrderDetails()->comboDetailsList.empty());
        // Dropping a late reply is not a failure for the guest, so nothing is shown.
        QCOMPARE(toast(), QString());
        QCOMPARE(nav().top()->id, optionRoute);
        const QStringList dropped{u"info: set combo item variant -- a stale reply was dropped: the order was replaced "
                                  u"after its request was sent"_s};
        // The log line appears only when the size's reply comes after the cancel's. In the other
        // order that reply is still current when it arrives, and it is taken as usual.
        QCOMPARE(pos.logs().filter(u"stale"_s), sizeReplyLast ? dropped : QStringList());
    }

    void comboAddFailureStaysUsable_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("toastText");
        QTest::newRow("refused") << true << u"That didn't work. Please ask our staff for help."_s;
        QTest::newRow("no answer") << false << u"The restaurant's system did not answer in time."_s;
    }
    void comboAddFailureStaysUsable()
    {
        QFETCH(bool, answered);
        QFETCH(QString, toastText);
        ManualClock clock;
        auto state = open(cat.combo, false);
        // One prepared reply for the next such request; the later tap on the water is answered by
        // the order service again.
        pos.orders->enqueue("POST", "/api/ComboDetail", answered ? Reply::text("refused", 500) : Reply{.noAnswer = true});
        state->comboItemClick(1, 0);
        QVERIFY(until([&] { return flow().size() == 1; }));
        // Without an answer the request ends only by its time limit, which runs on the manual
        // clock, so the test moves it on by 30 seconds.
        if (!answered)
            clock.advance(std::chrono::seconds(30));
        // Each case waits for its own sign that the failure has been dealt with: the log for a
        // refusal, the toast for a missing answer.
        QVERIFY(until([&] { return answered ? !pos.logs().isEmpty() : !toast().isEmpty(); }));
        QVERIFY(pos.waitForRest());
        QCOMPARE(toast(), toastText);
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(state->comboCount(1, 0), 0);
        // After the failure the cards must take taps again; a pick still marked as running would
        // swallow this one.
        state->comboItemClick(1, 1);
        QVERIFY(until([&] { return state->comboCount(1, 1) == 1; }));
    }

    // A choice with options selects its combo line for the combo option screen: while its pick
    // runs or its screen is open, no card adds anything, so no second screen edits the wrong line.
    void comboCardTappedTwice()
    {
        ManualClock clock;
        auto state = open(cat.combo, false);
        // The reply to the first tap is held back, so the next two taps fall while its pick is
        // still running.
        service->delay = std::chrono::milliseconds(100);
        state->comboItemClick(1, 0); // cola, with sizes
        state->comboItemClick(1, 0);
        state->comboItemClick(1, 1); // water, plain
        QVERIFY(until([&] { return flow().size() == 1; }));
        clock.advance(std::chrono::milliseconds(100));
        QVERIFY(until([&] { return comboScreen() != nullptr; }));
        // Now the pick is done but its screen is open, and the cards have to go on ignoring taps.
        state->comboItemClick(1, 1);
        QVERIFY(pos.waitForRest());
        // Four taps and one request, the first cola.
        QCOMPARE(flow().size(), 1);
        QCOMPARE(nav().depth(), 2);

        // Back on the combo sections (the cola cancelled), the cards take taps again.
        service->delay = std::chrono::milliseconds(0);
        comboScreen()->backClick();
        // The second request is the delete that cancels the cola.
        QVERIFY(until([&] { return comboScreen() == nullptr && flow().size() == 2; }));
        state->comboItemClick(1, 1);
        QVERIFY(until([&] { return flow().size() == 3; }));
        QCOMPARE(flow().last(), "POST /api/ComboDetail?detail_id=L1&combo_section_id=S1&item_id=5&item_value=0.0");
    }

    void aClosedScreenIgnoresLateReplies()
    {
        ManualClock clock;
        auto state = open(cat.combo, false);
        service->delay = std::chrono::milliseconds(100);
        state->comboItemClick(1, 0);
        QVERIFY(until([&] { return flow().size() == 1; }));
        // The screen goes away while its request is still open, so the reply finds no state to
        // come back to.
        state.reset();
        clock.advance(std::chrono::milliseconds(100));
        // The provider is shared and outlives the screen, so it still takes the reply and selects
        // the new combo line. This is also the sign that the reply has been dealt with, before the
        // test checks that no screen opened.
        QVERIFY(until([&] { return provider().selectedComboDetail().has_value(); }));
        QVERIFY(pos.waitForRest());
        // The combo line is on the order; no choice screen opens over a screen that is gone.
        QCOMPARE(nav().depth(), 1);
    }
};

QTEST_MAIN(TestOptionScreens)
#include "tst_optionscreens.moc"
