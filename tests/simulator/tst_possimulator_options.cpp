// The option screens against the POS simulator and its normal store: a guest builds every item that
// offers sizes, modifiers or combo sections, walking the wizard as a guest would (the first choices
// that meet each minimum, a size, a drink of its own size in a combo), until the order service finds
// the line valid and the screen closes; the line is then opened again for editing and removed.

#include "simulatorfixture.h"

#include "pages/comboitemoptionpagestate.h"
#include "pages/optionitemdescstate.h"
#include "pages/optionpagestate.h"
#include "pages/optionrules.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace simtest;
using namespace Qt::Literals::StringLiterals;

// Adds items with different kinds of choices to a single order, fills each one's wizard through
// the page state's click methods, then passes through it again in edit mode. The main test picks
// the items and calls openOption and walk; walk hands a combo choice with its own screen to
// fillComboChoice. Taps that alter the order are wrapped in a wait for the order provider's
// changed signal. A failed check inside a helper leaves just that helper, so callers ask QTest
// whether the test has failed.
class TestPosSimulatorOptions : public QObject
{
    Q_OBJECT

    SimulatorFixture m_pos;
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    std::unique_ptr<AppShell> m_shell;
    int m_comboScreens = 0;

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    Navigator &nav() { return m_shell->navigator(); }

    // Runs the tap and waits for the order it changed.
    template<class Tap>
    bool changes(Tap tap)
    {
        // The spy must exist before the tap, because the signal may be emitted while the tap is
        // still running.
        QSignalSpy spy(&provider(), &TakingOrderProvider::changed);
        tap();
        // The count is checked first: wait() looks for a further emission, so it would run into
        // its timeout if the signal had already come.
        return spy.count() > 0 || spy.wait(kPatienceMs);
    }

    // Returns the state carried by the route on top of the option page, or null when the option
    // page itself is on top, the stack is empty, or the top route carries no combo choice state.
    ComboItemOptionPageState *comboScreen(int optionRoute)
    {
        QCoreApplication::processEvents();
        const auto top = nav().top();
        if (!top || top->id == optionRoute)
            return nullptr;
        return qobject_cast<ComboItemOptionPageState *>(top->properties.value(u"pageState"_s).value<QObject *>());
    }

    // Chooses the first options of each group up to its minimum on the combo choice screen.
    void fillComboChoice(ComboItemOptionPageState &screen)
    {
        const QVariantList sections = screen.sections();
        for (const QVariant &section : sections) {
            const QVariantMap map = section.toMap();
            const QVariantList tiles = map.value(u"tiles"_s).toList();
            if (map.value(u"kind"_s) == u"size"_s) {
                // Takes the last size. Here the click wants the tile's index, so three tiles give
                // 2, while the option page's own variantClick wants a variant id.
                if (!tiles.isEmpty())
                    QVERIFY(changes([&] { screen.variantClick(tiles.size() - 1); }));
                continue;
            }
            const int g = map.value(u"group"_s).toInt();
            const localApi::ModifierGroup &group = screen.modifierGroups()[g];
            // Taps distinct tiles from the front: a minimum of 2 with five tiles taps 0 and 1. A
            // missing minimum counts as 0, and a group with fewer tiles than its minimum stops at
            // its last tile.
            for (int i = 0; i < group.minSelections.value_or(0) && i < tiles.size(); ++i)
                QVERIFY(changes([&] { screen.optionClick(g, tiles[i].toMap().value(u"itemId"_s).toLongLong()); }));
        }
        screen.confirmClick();
    }

    // Walks the wizard from its first page to a validated close.
    void walk(OptionPageState &state, int optionRoute)
    {
        // Each turn reads the page afresh, since a tap may have moved the wizard on. The limit of
        // 40 turns ends a wizard that never advances, and the check after the loop then fails.
        for (int guard = 0; guard < 40 && nav().contains(optionRoute); ++guard) {
            const int page = state.currentPage();
            const QVariantMap map = state.pages().at(page).toMap();
            const QVariantList tiles = map.value(u"tiles"_s).toList();
            const QString kind = map.value(u"kind"_s).toString();
            if (kind == u"combo"_s) {
                for (int s = 0; s < int(state.comboSections().size()); ++s) {
                    const localApi::ComboSection &section = state.comboSections()[s];
                    // Taps the section's first item once per required choice, so a minimum of 2
                    // taps item 0 twice. A tap may open a choice screen, which has to be finished
                    // before the next one.
                    for (int n = 0; n < section.minSelections.value_or(0); ++n) {
                        QVERIFY(changes([&] { state.comboItemClick(s, 0); }));
                        if (ComboItemOptionPageState *screen = comboScreen(optionRoute)) {
                            ++m_comboScreens;
                            fillComboChoice(*screen);
                            QTRY_VERIFY_WITH_TIMEOUT(!comboScreen(optionRoute), kPatienceMs);
                        }
                    }
                }
            } else if (kind == u"size"_s) {
                if (!tiles.isEmpty()) {
                    QVERIFY(changes([&] { state.variantClick(tiles.last().toMap().value(u"variantId"_s).toLongLong()); }));
                    // A size tap may turn the page by itself; clicking next as well would skip a
                    // page.
                    if (state.currentPage() != page)
                        continue;
                }
            } else if (const localApi::ModifierGroup *group = state.currentModifierGroup()) {
                const bool requests = group->type == u"0"_s;
                for (int i = 0; i < group->minSelections.value_or(0) && i < tiles.size(); ++i) {
                    const qint64 id = tiles[i].toMap().value(u"itemId"_s).toLongLong();
                    QVERIFY(changes([&] {
                        if (requests)
                            state.requestClick(page, id);
                        else
                            state.optionClick(page, id);
                    }));
                }
                // The page may also turn through a queued call, so pending events run before the
                // index is compared.
                QCoreApplication::processEvents();
                if (state.currentPage() != page)
                    continue;
            }
            QVERIFY(!QTest::currentTestFailed());
            // With three pages, next moves from 0 to 1 and from 1 to 2; on page 2 it starts the
            // validity check instead, and the option route must be gone once the busy flag drops.
            if (page == state.pageCount() - 1) {
                state.nextClick();
                QTRY_VERIFY2_WITH_TIMEOUT(!state.isNextBusy(), "the validity check did not answer", kPatienceMs);
                QVERIFY2(!nav().contains(optionRoute),
                         qPrintable(u"not valid: "_s + LoadingView::instance().toastText()));
                return;
            }
            state.nextClick();
            QCOMPARE(state.currentPage(), page + 1);
        }
        QVERIFY(!nav().contains(optionRoute));
    }

    // Pushes the route and binds a new page state to its id, replacing the state held before. It
    // leaves start() to the caller, who must know whether that call will change the order.
    int openOption(qint64 itemId, bool isEdit, std::unique_ptr<OptionPageState> &state)
    {
        const int route = nav().pushNamed(RouteNames::option, OptionPageState::argument(itemId, isEdit));
        state = std::make_unique<OptionPageState>();
        state->setMenuItemId(itemId);
        state->setIsEdit(isEdit);
        state->setRouteId(route);
        return route;
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(140, u"KIOSK-SIM-OPT"_s), qPrintable(m_pos.error()));
        m_pos.chooseFirstBranch(u"Kiosk 1"_s);
        SettingsProvider::instance().reset();
        QCoro::waitFor(SettingsProvider::instance().setSetting());
        QVERIFY(selfOrderStaff());
        m_shell = std::make_unique<AppShell>();
        m_shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
        // The catalogue holders, as the menu's load leaves them.
        const localApi::InitData &data = sim().store().data();
        CartProvider::instance().modificationGroups = data.modificationGroups.items();
        // The main test dereferences this to work out an item's default size, so it has to be set.
        CartProvider::instance().variantGroups = data.variantGroups.items();
        MyOrderProvider::instance().menuItems = data.menuItems.items();
    }

    void cleanup()
    {
        m_shell.reset();
        SettingsProvider::instance().reset();
        TakingOrderProvider::instance().reset();
        CartProvider::instance().reset();
        MyOrderProvider::instance().reset();
        m_pos.stop();
    }

    void everyItemWithChoicesIsBuiltEditedAndRemoved()
    {
        m_comboScreens = 0;
        const auto &store = sim().store();
        // One item of every kind the store offers: by combo, pricing by size, sizes, and the kinds
        // of its modifier groups (type, a minimum, the same option again).
        QList<Pick> picks;
        QSet<QString> kinds;
        QSet<qint64> seen;
        for (;;) {
            const Pick pick = findItem(store, [&](const localApi::MenuItem &item) { return !seen.contains(*item.id); });
            if (!pick)
                break;
            // Marked before any of the skips below; otherwise findItem would return the same item
            // again and the loop would not end.
            seen.insert(*pick.item->id);
            QStringList groups;
            // A group of type "0" with a minimum of 1 and no repeats becomes "0/1/0". Sorting and
            // removing duplicates makes the key independent of the order and number of like
            // groups.
            for (const auto *g : store.modifierGroupsOf(*pick.item))
                groups << u"%1/%2/%3"_s.arg(g->type.value_or(QString()))
                              .arg(g->minSelections.value_or(0) > 0)
                              .arg(g->allowSameOption.value_or(false));
            groups.sort();
            groups.removeDuplicates();
            const QString kind = u"%1 %2 %3 %4"_s.arg(!pick.item->comboSections.empty())
                                     .arg(pick.link->multiPrice.value_or(false))
                                     .arg(!store.variantGroupsOf(*pick.item).isEmpty())
                                     .arg(groups.join(u','));
            if (groups.isEmpty() && store.variantGroupsOf(*pick.item).isEmpty() && pick.item->comboSections.empty())
                continue;
            if (kinds.contains(kind))
                continue;
            kinds.insert(kind);
            picks << pick;
        }
        QVERIFY(!picks.isEmpty());
        QVERIFY(std::any_of(picks.begin(), picks.end(), [](const Pick &p) { return !p.item->comboSections.empty(); }));

        QCoro::waitFor(provider().initOrder(u"to go"_s));
        for (const Pick &pick : picks) {
            const QString itemName = u"item %1"_s.arg(*pick.item->id);
            const auto line = QCoro::waitFor(provider().addItem(*pick.link, pick.menuId));
            QVERIFY2(line, qPrintable(itemName));

            std::unique_ptr<OptionPageState> state;
            int route = openOption(*pick.item->id, false, state);
            // Works out beforehand whether start() will preselect a size. If so, the order changes
            // and that signal must be awaited, or the next tap's wait could take it for its own;
            // if not, waiting would time out and fail.
            const bool setsSize = OptionRules::defaultVariant(
                                      OptionRules::variantGroupsOf(*pick.link->menuItem,
                                                                   *CartProvider::instance().variantGroups),
                                      pick.link, line)
                                      .variantId.has_value();
            if (setsSize)
                QVERIFY(changes([&] { state->start(); }));
            else
                state->start();
            walk(*state, route);
            if (QTest::currentTestFailed())
                qWarning("while building %s", qPrintable(itemName));
            QVERIFY(!QTest::currentTestFailed());

            // Edit: the line keeps its size, every page moves on as it stands, and the check passes.
            const auto built = provider().getOrderDetail();
            QVERIFY(built);
            provider().setSelectedOrderDetails(built);
            route = openOption(*pick.item->id, true, state);
            // Marks the end of the request log, so the validity call looked for below belongs to
            // this edit and not to the building of the line.
            const qsizetype before = sim().requests().size();
            state->start();
            QVERIFY(!state->backEnabled());
            // Stops on the last page: three pages take two clicks, one page none. The click after
            // the loop then starts the check.
            for (int page = 0; page + 1 < state->pageCount(); ++page)
                state->nextClick();
            state->nextClick();
            QTRY_VERIFY_WITH_TIMEOUT(!nav().contains(route), kPatienceMs);
            QCOMPARE(provider().getOrderDetail()->variantID, built->variantID);
            QVERIFY(calls(sim()).mid(before).contains(u"GET /api/Order/is-valid"_s));
        }

        // Some combo choice came with sizes or modifiers of its own.
        QVERIFY(m_comboScreens > 0);
        // The last line removed from its panel.
        const int route = nav().pushNamed(RouteNames::option, OptionPageState::argument(*picks.last().item->id, true));
        ItemDescState panel;
        panel.setMenuItemId(*picks.last().item->id);
        panel.setRouteId(route);
        const auto lines = provider().order().seatList.front().detailsList.size();
        panel.removeClick();
        // removeClick asks through a keyed dialog; closing it with true is the guest's yes, and
        // the line goes after that.
        QVERIFY(changes([&] { nav().remove(nav().keyedDialog()->id, true); }));
        QCOMPARE(provider().order().seatList.front().detailsList.size(), lines - 1);
        QVERIFY(!nav().contains(route));
    }
};

QTEST_MAIN(TestPosSimulatorOptions)
#include "tst_possimulator_options.moc"
#include "support/testwait.h"
