// The guest's journey through the option screens, the real application against the POS simulator:
// an item priced by size built with another size and two modifiers, a combo with a drink of a chosen
// size, and the sized item opened again for editing, with the order service's requests of each step
// and the order as the simulator priced it.

#include "guestjourney.h"

#include "pages/comboitemoptionpagestate.h"
#include "pages/menupagestate.h"
#include "pages/optionpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Looks the page up afresh on each call and answers null while it is not shown, so callers wait
// for a result before they keep the pointer.
OptionPageState *optionState(GuestJourney &journey)
{
    QQuickItem *page = journey.ui().find(u"optionPage"_s);
    return page ? page->findChild<OptionPageState *>() : nullptr;
}

// Reads the state from the properties of the route on top. The cast gives null for another screen
// or a missing property, and takeChoice takes null to mean that the choice opened no screen of its
// own.
ComboItemOptionPageState *comboScreen(GuestJourney &journey)
{
    const auto top = journey.nav().top();
    if (!top)
        return nullptr;
    return qobject_cast<ComboItemOptionPageState *>(top->properties.value(u"pageState"_s).value<QObject *>());
}

// A size that is not listed gives an empty result rather than 0, so a comparison with a line that
// has a price fails instead of matching a free item.
std::optional<double> sizePrice(const localApi::MapperMenuMenuItem &link, qint64 variantId)
{
    for (const auto &price : link.prices)
        if (price.variantId == variantId)
            return price.price;
    return std::nullopt;
}

} // namespace

// The helpers build the list of expected requests while they tap, and the test compares it as a
// whole with the simulator's log after each part. They answer with a bool because QVERIFY returns
// from the function it stands in without a value; the slot wraps the calls in QVERIFY itself.
class TestOptionJourney : public QObject
{
    Q_OBJECT

    // Runs a tap that sends exactly `call` and waits until the kiosk has taken the reply as its
    // order.
    static bool sends(GuestJourney &journey, QStringList &expected, const QString &call, const std::function<void()> &tap)
    {
        int replaced = 0;
        // Connected before the tap, so that a change arriving during the tap is counted too. Any
        // change of the provider ends the wait, whatever caused it.
        const auto watch = QObject::connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed,
                                            [&] { ++replaced; });
        // Noted even when no answer comes; the order of the list is the order of the taps.
        expected << call;
        tap();
        const bool answered = journey.ui().waitFor([&] { return replaced > 0; });
        // The connection has no context object and its lambda refers to a local counter, so it
        // must be cut before the function returns.
        QObject::disconnect(watch);
        return answered;
    }

    // Taps the first `count` tiles of a modifier page, each a toggle the screen sends (a request
    // group's tiles through requestClick); false when one is not answered.
    static bool toggleFirst(GuestJourney &journey, QStringList &expected, OptionPageState &state, int page,
                            const QVariantList &tiles, bool requests, int count)
    {
        // Stops at the shorter of count and the tiles there are. The ids come from the list the
        // caller read before the first tap, so a page that changes under the taps does not alter
        // which tiles are taken.
        for (int i = 0; i < count && i < tiles.size(); ++i) {
            const qint64 id = tiles[i].toMap().value(u"itemId"_s).toLongLong();
            const bool answered = sends(journey, expected, u"POST /api/Modifier/toggle"_s, [&] {
                if (requests)
                    state.requestClick(page, id);
                else
                    state.optionClick(page, id);
            });
            if (!answered)
                return false;
        }
        // Callers read currentPage() right after this, and a page may move on by itself once its
        // choices are made.
        journey.ui().settle();
        return true;
    }

    // "next" on the page; on the last page it asks whether the order is valid and the screen
    // closes. Answers whether that was the last page.
    static bool next(OptionPageState &state, int page, QStringList &expected)
    {
        // Worked out before the click, because the click on the last page closes the screen. With
        // 3 pages, page 2 is the last.
        const bool last = page == state.pageCount() - 1;
        if (last)
            expected << u"GET /api/Order/is-valid"_s;
        state.nextClick();
        return last;
    }

    // The option screen has closed itself and the menu is shown again.
    static bool backOnTheMenu(GuestJourney &journey, int optionRoute)
    {
        // Both are needed: the route must have left the stack, and the menu must really be showing
        // its button.
        return journey.ui().waitFor([&] {
            return !journey.nav().contains(optionRoute) && journey.ui().isShown(u"cancelButton"_s);
        });
    }

private slots:
    void sizedItemComboAndEdit()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(), journey.failure());
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());

        // ---- an item priced by size with modifiers of its own, built with another size and two
        // modifiers
        localApi::MapperMenuMenuItem sizedLink;
        // The predicate copies the link it accepts, since the prices are needed later to check the
        // line and the same link is used to open the item for editing. At least two prices are
        // required so that there is a size other than the default.
        const auto sized = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
            const localApi::MenuItem *item = link.menuItem.get();
            if (!link.multiPrice.value_or(false) || !item || !item->comboSections.empty() || link.prices.size() < 2
                || item->modifierGroups.size() < 2)
                return false;
            sizedLink = link;
            return true;
        });
        QVERIFY(sized);
        // Taken before the tap, so that the request adding the line is among the calls compared
        // below.
        qsizetype mark = journey.mark();
        QStringList expected{u"POST /api/Details"_s};
        QVERIFY2(journey.tapTile(*sized), journey.failure());
        QVERIFY2(journey.waitForRoute(RouteNames::option), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return optionState(journey) != nullptr; }));
        OptionPageState *state = optionState(journey);
        // The combo and the edit open a route of the same name, so only the id tells this screen
        // from the later ones.
        int optionRoute = journey.nav().top()->id;
        QVERIFY(!state->isEdit());
        // The POS server adds the line in its default size, so the screen sets no size as it starts.
        const auto defaultPrice = std::find_if(sizedLink.prices.begin(), sizedLink.prices.end(),
                                               [](const localApi::MapperMenuMenuItemPrice &p) { return p.isDefault.value_or(false); });
        QVERIFY(defaultPrice != sizedLink.prices.end());
        journey.ui().settle();
        QCOMPARE(TakingOrderProvider::instance().getOrderDetail()->variantID, defaultPrice->variantId);
        const qint64 defaultSize = *TakingOrderProvider::instance().getOrderDetail()->variantID;

        // Zero stands for "no size chosen yet".
        qint64 chosenSize = 0;
        int modifiersTaken = 0;
        // At most 20 passes, so a screen that never gets on ends in a failed check below and not
        // in an endless loop. The state is used only while its route is still on the stack.
        for (int guard = 0; guard < 20 && journey.nav().contains(optionRoute); ++guard) {
            const int page = state->currentPage();
            const QVariantMap map = state->pages().at(page).toMap();
            const QVariantList tiles = map.value(u"tiles"_s).toList();
            if (map.value(u"kind"_s) == u"size"_s) {
                for (const QVariant &tile : tiles) {
                    const qint64 id = tile.toMap().value(u"variantId"_s).toLongLong();
                    // Takes the first size that is not the default and leaves the rest: with sizes
                    // 1, 2 and 3 and default 1, it taps 2 and skips 3 because chosenSize is
                    // already set.
                    if (id != defaultSize && !chosenSize) {
                        chosenSize = id;
                        QVERIFY(sends(journey, expected, u"POST /api/Details/variant"_s, [&] { state->variantClick(id); }));
                    }
                }
                // A size tap moves on by itself.
                QVERIFY(journey.ui().waitFor([&] { return state->currentPage() == page + 1; }));
                continue;
            }
            if (map.value(u"kind"_s) == u"modifier"_s) {
                const localApi::ModifierGroup *group = state->currentModifierGroup();
                QVERIFY(group);
                const bool requests = group->type == u"0"_s;
                // An ordinary group gets its minimum or what is still missing to two, whichever is
                // more; a request group gets only its minimum. With a minimum of 1 and nothing
                // taken, max(1, 2 - 0) taps two; a following group with no minimum then gets
                // max(0, 2 - 2), none. A minimum that takes the count past two would fail the
                // check after the loop.
                const int wanted = std::max<int>(int(group->minSelections.value_or(0)), requests ? 0 : 2 - modifiersTaken);
                QVERIFY(toggleFirst(journey, expected, *state, page, tiles, requests, wanted));
                // Counts what toggleFirst can really have tapped, which is fewer than wanted when
                // the group has few tiles.
                if (!requests)
                    modifiersTaken += std::min<int>(wanted, int(tiles.size()));
                // The page has already moved on, and a "next" here would pass over a page without
                // filling it.
                if (state->currentPage() != page)
                    continue;
            }
            if (next(*state, page, expected))
                break;
            QCOMPARE(state->currentPage(), page + 1);
        }
        QVERIFY(backOnTheMenu(journey, optionRoute));
        QCOMPARE(modifiersTaken, 2);
        QVERIFY(chosenSize != 0);
        // Compares the whole sequence, so a missing, extra or misplaced request fails.
        QCOMPARE(journey.callsSince(mark), expected);
        // A copy, because the edit at the end needs this line's id and contents after the order on
        // the server has changed.
        const orderApiV2::OrderDetail sizedLine = journey.serverOrder()->seatList[0].detailsList[0];
        QCOMPARE(sizedLine.variantID, chosenSize);
        QCOMPARE(sizedLine.price, sizePrice(sizedLink, chosenSize));
        QCOMPARE(int(sizedLine.modifierList.size()), 2);

        // ---- a combo: the required sections' first choices, and a drink of a chosen size
        const auto combo = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
            const localApi::MenuItem *item = link.menuItem.get();
            if (!item || item->comboSections.empty() || link.multiPrice.value_or(false))
                return false;
            // Only the last section is searched for a choice with two or more prices, matching the
            // section treated as the drinks below. The test for empty sections must come first, as
            // back() needs an element.
            const auto &drinks = item->comboSections.back().items;
            return std::any_of(drinks.begin(), drinks.end(),
                               [](const localApi::ComboItem &choice) { return choice.prices.size() >= 2; });
        });
        QVERIFY(combo);
        mark = journey.mark();
        expected = {u"POST /api/Details"_s};
        QVERIFY2(journey.tapTile(*combo), journey.failure());
        QVERIFY(journey.ui().waitFor([&] {
            // optionRoute still holds the sized item's id here, so the wait cannot be satisfied by
            // that earlier screen.
            return journey.nav().top() && journey.nav().top()->id != optionRoute && journey.route() == RouteNames::option
                && optionState(journey) != nullptr;
        }));
        state = optionState(journey);
        optionRoute = journey.nav().top()->id;
        journey.ui().settle();

        qint64 drinkSize = 0;
        // Fills the screen a combo choice opened and confirms it. A failed QVERIFY in here leaves
        // only this lambda, so the caller has to ask whether the test has failed.
        const auto fillChoice = [&](ComboItemOptionPageState &screen, bool chooseSize) {
            for (const QVariant &section : screen.sections()) {
                const QVariantMap map = section.toMap();
                const QVariantList tiles = map.value(u"tiles"_s).toList();
                if (map.value(u"kind"_s) == u"size"_s) {
                    if (chooseSize && !tiles.isEmpty()) {
                        drinkSize = tiles.last().toMap().value(u"variantId"_s).toLongLong();
                        // The click takes the tile's position, not its size id: with three sizes
                        // the last is position 2. The id is kept to find the drink in the order
                        // afterwards.
                        QVERIFY(sends(journey, expected, u"POST /api/ComboDetail/variant"_s,
                                      [&] { screen.variantClick(int(tiles.size()) - 1); }));
                    }
                    continue;
                }
                const int g = map.value(u"group"_s).toInt();
                // Each group gets its first tiles up to its minimum; a group without one is left
                // alone.
                for (int i = 0; i < screen.modifierGroups()[std::size_t(g)].minSelections.value_or(0) && i < tiles.size(); ++i) {
                    const qint64 id = tiles[i].toMap().value(u"itemId"_s).toLongLong();
                    QVERIFY(sends(journey, expected, u"POST /api/ComboDetail/modifier"_s, [&] { screen.optionClick(g, id); }));
                }
            }
            screen.confirmClick();
            QVERIFY(journey.ui().waitFor([&] { return journey.nav().top()->id == optionRoute; }));
        };
        const auto takeChoice = [&](int s, int i, bool chooseSize) {
            QVERIFY(sends(journey, expected, u"POST /api/ComboDetail"_s, [&] { state->comboItemClick(s, i); }));
            // Gives the choice's own screen time to open before comboScreen looks at the top
            // route.
            journey.ui().settle();
            if (ComboItemOptionPageState *screen = comboScreen(journey))
                fillChoice(*screen, chooseSize);
        };

        for (int guard = 0; guard < 20 && journey.nav().contains(optionRoute); ++guard) {
            const int page = state->currentPage();
            const QVariantMap map = state->pages().at(page).toMap();
            const QVariantList tiles = map.value(u"tiles"_s).toList();
            if (map.value(u"kind"_s) == u"combo"_s) {
                // The drinks are the last section; its first choice priced by size is taken, in
                // its largest size. The other sections get their first choice up to their minimum.
                const int drinks = int(state->comboSections().size()) - 1;
                for (int s = 0; s < int(state->comboSections().size()); ++s) {
                    const localApi::ComboSection &section = state->comboSections()[std::size_t(s)];
                    // The sized drink counts towards its section's minimum: with a minimum of 2,
                    // one first choice follows it, with 1 none does. Other sections without a
                    // minimum stay empty.
                    int taken = 0;
                    if (s == drinks) {
                        const auto sized = std::find_if(section.items.begin(), section.items.end(),
                                                        [](const localApi::ComboItem &choice) { return choice.prices.size() >= 2; });
                        QVERIFY(sized != section.items.end());
                        takeChoice(s, int(sized - section.items.begin()), true);
                        ++taken;
                    }
                    for (; taken < section.minSelections.value_or(0); ++taken)
                        takeChoice(s, 0, false);
                    // Stops the slot here when a check inside takeChoice or fillChoice failed,
                    // since those returned only from their lambdas.
                    QVERIFY(!QTest::currentTestFailed());
                }
            } else if (const localApi::ModifierGroup *group = state->currentModifierGroup()) {
                QVERIFY(toggleFirst(journey, expected, *state, page, tiles, group->type == u"0"_s,
                                    int(group->minSelections.value_or(0))));
                if (state->currentPage() != page)
                    continue;
            }
            if (next(*state, page, expected))
                break;
            QCOMPARE(state->currentPage(), page + 1);
        }
        QVERIFY(backOnTheMenu(journey, optionRoute));
        QVERIFY(drinkSize != 0);
        QCOMPARE(journey.callsSince(mark), expected);
        // The combo was added second, after the sized item at index 0.
        const orderApiV2::OrderDetail comboLine = journey.serverOrder()->seatList[0].detailsList[1];
        QVERIFY(std::any_of(comboLine.comboDetailsList.begin(), comboLine.comboDetailsList.end(),
                            [&](const orderApiV2::ComboOrderDetail &choice) { return choice.variantID == drinkSize; }));

        // ---- the sized item opened again from the menu for editing: a third size, one modifier off
        TakingOrderProvider::instance().setSelectedMenuItem(sizedLink);
        TakingOrderProvider::instance().setSelectedOrderDetails(sizedLine);
        mark = journey.mark();
        // Starts empty: editing must not send the request that adds a line.
        expected.clear();
        optionRoute = journey.nav().pushNamed(RouteNames::option, OptionPageState::argument(sizedLink.menuItem->id.value_or(0), true));
        QVERIFY2(journey.waitForRoute(RouteNames::option), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return optionState(journey) != nullptr && optionState(journey)->isEdit(); }));
        state = optionState(journey);
        journey.ui().settle();
        QVERIFY(!state->backEnabled());
        // Starts at the present size, so the checks at the end also hold if there is no other size
        // to change to.
        qint64 editedSize = chosenSize;
        bool modifierOff = false;
        for (int guard = 0; guard < 20 && journey.nav().contains(optionRoute); ++guard) {
            const int page = state->currentPage();
            const QVariantMap map = state->pages().at(page).toMap();
            const QVariantList tiles = map.value(u"tiles"_s).toList();
            if (map.value(u"kind"_s) == u"size"_s) {
                QVERIFY(state->isVariantSelected(chosenSize));
                qint64 id = 0;
                for (const QVariant &tile : tiles)
                    if (!id && tile.toMap().value(u"variantId"_s).toLongLong() != chosenSize)
                        id = tile.toMap().value(u"variantId"_s).toLongLong();
                if (id) {
                    editedSize = id;
                    QVERIFY(sends(journey, expected, u"POST /api/Details/variant"_s, [&] { state->variantClick(id); }));
                    QVERIFY(journey.ui().waitFor([&] { return state->currentPage() == page + 1; }));
                    continue;
                }
            } else if (map.value(u"kind"_s) == u"modifier"_s && !modifierOff) {
                for (const QVariant &tile : tiles) {
                    const qint64 id = tile.toMap().value(u"itemId"_s).toLongLong();
                    // Only a selected modifier of an ordinary group without a minimum is taken
                    // off, so the group stays valid. modifierOff is tested first: after the tap
                    // the page may have moved on, and the current group is then not asked for
                    // again.
                    if (!modifierOff && state->hasModifier(id) && state->currentModifierGroup()->type != u"0"_s
                        && state->currentModifierGroup()->minSelections.value_or(0) == 0) {
                        modifierOff = true;
                        QVERIFY(sends(journey, expected, u"POST /api/Modifier/toggle"_s, [&] { state->optionClick(page, id); }));
                    }
                }
                journey.ui().settle();
                if (state->currentPage() != page)
                    continue;
            }
            if (next(*state, page, expected))
                break;
            QCOMPARE(state->currentPage(), page + 1);
        }
        QVERIFY(backOnTheMenu(journey, optionRoute));
        QVERIFY(modifierOff);
        QCOMPARE(journey.callsSince(mark), expected);
        const orderApiV2::Order &priced = *journey.serverOrder();
        // Still two lines and the same line id: the edit changed the line in place.
        QCOMPARE(priced.seatList[0].detailsList.size(), std::size_t(2));
        const orderApiV2::OrderDetail &edited = priced.seatList[0].detailsList[0];
        QCOMPARE(edited.id, sizedLine.id);
        QCOMPARE(edited.variantID, editedSize);
        QCOMPARE(edited.price, sizePrice(sizedLink, editedSize));
        // Two modifiers less the one taken off.
        QCOMPARE(int(edited.modifierList.size()), 1);

        // The kiosk shows the order as the simulator priced it.
        QCOMPARE(TakingOrderProvider::instance().order().subtotalAmount, priced.subtotalAmount);
        QCOMPARE(TakingOrderProvider::instance().order().totalAmount, priced.totalAmount);
        // Compares only the end of the text, with two decimals, so 12.5 must show as "12.50" and
        // whatever stands before the amount is left open.
        QVERIFY(journey.footerTexts().value(2).endsWith(QString::number(*priced.subtotalAmount, 'f', 2)));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestOptionJourney)
#include "tst_optionjourney.moc"
