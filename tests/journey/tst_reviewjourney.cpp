// The guest's journey through the order review, the real application against the POS simulator:
// three items from the menu, the review opened from the menu's footer, a quantity raised, a line
// noted, the code SAVE10 applied and its row among the totals, a line removed through its dialog,
// and check-out with card payment off, which places a cash order at once. The order service's
// requests of each step and the order the simulator then holds are checked. Back, from every
// screen on the way to paying, leads back the way the guest came, to the menu.

#include "guestjourney.h"

#include "orderservice.h"

#include "pages/vieworderline.h"
#include "pages/viewordernotestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"

#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

namespace {

ViewOrderPageState *reviewState(GuestJourney &journey)
{
    // The state is a child of the page, which holds the review's title.
    for (QQuickItem *item = journey.ui().find(u"reviewTitle"_s); item; item = item->parentItem()) {
        if (auto *state = item->findChild<ViewOrderPageState *>(QString(), Qt::FindDirectChildrenOnly))
            return state;
    }
    return nullptr;
}

// The keyed dialog on top and the state it was given as "dialogState".
template<typename State>
State *dialogState(GuestJourney &journey)
{
    const auto top = journey.nav().keyedDialog();
    if (!top)
        return nullptr;
    return qobject_cast<State *>(top->properties.value(u"dialogState"_s).value<QObject *>());
}

} // namespace

class TestReviewJourney : public QObject
{
    Q_OBJECT

    // Runs a step that sends exactly `calls` and waits until the kiosk has taken the last reply as
    // its order.
    static bool sends(GuestJourney &journey, QStringList &expected, const QStringList &calls,
                      const std::function<void()> &step)
    {
        int replaced = 0;
        const auto watch = QObject::connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed,
                                            [&] { ++replaced; });
        const qsizetype before = journey.mark();
        expected << calls;
        step();
        const bool answered = journey.waitForCalls(before, int(calls.size()))
                              && journey.ui().waitFor([&] { return replaced > 0; });
        QObject::disconnect(watch);
        return answered;
    }

private slots:
    // Each Back of the screens on the way to paying goes to the screen the guest came from, the one
    // still beneath, and never stacks a copy of it: from the review one Back more than the screens
    // walked, and no screen twice on the stack on the way.
    void backLeadsBackToTheMenu_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QStringList>("backThrough");
        QTest::addColumn<Language>("language");
        const QStringList fromMethod{RouteNames::viewOrder, RouteNames::menu};
        QTest::newRow("review") << u"review"_s << QStringList{RouteNames::menu} << Language::English;
        QTest::newRow("payment method") << u"method"_s << fromMethod << Language::Chinese;
        QTest::newRow("card tip") << u"card tip"_s << (QStringList{RouteNames::paymentMethod} + fromMethod)
                                  << Language::English;
        QTest::newRow("wallet") << u"wallet"_s
                                << (QStringList{RouteNames::tipInput, RouteNames::paymentMethod} + fromMethod)
                                << Language::Chinese;
    }
    void backLeadsBackToTheMenu()
    {
        QFETCH(QString, walk);
        QFETCH(QStringList, backThrough);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(180), journey.failure());
        bool there = false;
        if (walk == u"review"_s)
            there = journey.orderToReview(language, false);
        else if (walk == u"method"_s)
            there = journey.orderToPaymentMethod(language, false);
        else if (walk == u"card tip"_s)
            there = journey.orderToCardTip(language);
        else
            there = journey.orderToWalletScanner(language) != nullptr;
        QVERIFY2(there, journey.failure());

        const auto onTop = [&] { return journey.nav().top()->pushedAs; };
        QStringList shown;
        while (onTop() != RouteNames::menu && shown.size() < 8) {
            const QString from = onTop();
            const QString back = journey.ui().isShown(u"viewOrderBack"_s) ? u"viewOrderBack"_s : u"backButton"_s;
            QVERIFY2(journey.ui().tap(back), qPrintable(u"no back on "_s + from));
            QVERIFY2(journey.ui().waitFor([&] { return onTop() != from; }), qPrintable(u"Back stayed on "_s + from));
            shown << onTop();
            QStringList stack;
            for (const Navigator::Route &route : journey.nav().routes())
                if (!route.pushedAs.isEmpty())
                    stack << route.pushedAs;
            const QString onStack = stack.join(u", "_s);
            QVERIFY2(stack.removeDuplicates() == 0, qPrintable(u"a screen twice: "_s + onStack));
        }
        QCOMPARE(shown, backThrough);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    void reviewAndCheckOutInCash()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(), journey.failure());
        // No card payment at this kiosk: check-out places a cash order.
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());

        // ---- three items that open no option screen
        QSet<qint64> taken;
        for (int i = 0; i < 3; ++i) {
            const auto tile = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
                const localApi::MenuItem *item = link.menuItem.get();
                return item && !taken.contains(link.menuItemID.value_or(0)) && item->comboSections.empty()
                       && !link.multiPrice.value_or(false) && item->modifierGroups.empty();
            });
            QVERIFY(tile);
            taken.insert(tile->menuItemId);
            QVERIFY2(journey.tapTile(*tile), journey.failure());
            QCOMPARE(journey.route(), RouteNames::menu);
        }
        QCOMPARE(int(journey.serverOrder()->seatList[0].detailsList.size()), 3);

        // ---- the review, from the menu's footer
        QVERIFY(journey.ui().tap(u"viewOrderButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::viewOrder), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return reviewState(journey) != nullptr; }));
        ViewOrderPageState *review = reviewState(journey);
        QCOMPARE(review->lines()->count(), 3);
        QCOMPARE(review->itemCount(), 3);
        // The simulator offers promotion codes to the store's branch: the entry shows.
        QVERIFY(journey.ui().waitFor([&] { return review->promotion()->available(); }));
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"promoAction"_s); }));
        const auto lines = review->lineViews();
        const QString first = lines[0].id, second = lines[1].id, third = lines[2].id;

        qsizetype mark = journey.mark();
        QStringList expected;

        // ---- a quantity up
        QVERIFY(sends(journey, expected, {u"POST /api/Details/quantity"_s}, [&] { review->addQty(first); }));
        QVERIFY(journey.ui().waitFor([&] { return !review->stepper().isBusy(first); }));
        QCOMPARE(review->itemCount(), 4);
        QCOMPARE(journey.serverOrder()->seatList[0].detailsList[0].quantity, 2);

        // ---- a note on the second line, through its dialog
        review->commentClick(second);
        QVERIFY(journey.ui().waitFor([&] { return dialogState<ViewOrderNoteState>(journey) != nullptr; }));
        ViewOrderNoteState *note = dialogState<ViewOrderNoteState>(journey);
        QCOMPARE(note->lineId(), second);
        QVERIFY(sends(journey, expected, {u"POST /api/Details/note"_s}, [&] {
            note->setText(u"no onions"_s);
            note->confirm();
        }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.nav().keyedDialog(); }));
        QCOMPARE(OrderLines::find(TakingOrderProvider::instance().order(), second)->note, u"no onions"_s);

        // ---- the code, typed in lower case; the promotion's row among the totals
        review->promotion()->setCode(u"save10"_s);
        QVERIFY(sends(journey, expected, {u"POST /v2/Promotion"_s}, [&] { review->promotion()->action(); }));
        QVERIFY(journey.ui().waitFor([&] { return !review->promotion()->busy(); }));
        QVERIFY2(review->promotion()->applied(), qPrintable(review->promotion()->message()));
        QCOMPARE(review->promotion()->code(), u"SAVE10"_s);
        const auto rows = ViewOrderPageState::totalRows(TakingOrderProvider::instance().order());
        const auto promotionRow = std::find_if(rows.begin(), rows.end(), [](const auto &r) {
            return r.kind == ViewOrderPageState::TotalRow::Promotion;
        });
        QVERIFY(promotionRow != rows.end());
        QVERIFY(promotionRow->amount > 0);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"totalAmount_promotion"_s); }));

        // ---- the third line removed: its dialog's "yes"
        review->deleteClick(third);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"yesNoYes"_s); }));
        QVERIFY(sends(journey, expected, {u"DELETE /api/Details"_s}, [&] { journey.ui().tap(u"yesNoYes"_s); }));
        QVERIFY(journey.ui().waitFor([&] { return review->lines()->count() == 2; }));
        QCOMPARE(review->itemCount(), 3);
        QCOMPARE(journey.callsSince(mark), expected);

        // ---- check-out: a cash order at once, a second tap while it is under way does nothing
        const QString orderId = *journey.serverOrder()->id;
        const double total = *TakingOrderProvider::instance().order().totalAmount;
        mark = journey.mark();
        QVERIFY(review->canCheckOut());
        QVERIFY(journey.ui().tap(u"checkOut"_s));
        review->checkOutClick();
        QVERIFY2(journey.waitForRoute(RouteNames::cashPaymentComplete), journey.failure());
        const QStringList calls = journey.callsSince(mark);
        // The order is read, goes to the kitchen first (locked, then sent) when the store wants
        // that, and is held.
        QStringList placing{u"GET /api/Order/"_s + orderId};
        const auto &setting = SettingsProvider::instance().selfOrderSetting;
        if (setting && setting->directSendKitchen.value_or(false))
            placing << u"GET /api/Order/lock/"_s + orderId << u"POST /api/Details/send/all"_s;
        placing << u"GET /api/Order/hold"_s << u"GET /api/Order/"_s + orderId;
        QCOMPARE(calls.mid(0, placing.size()), placing);
        QCOMPARE(calls.count(u"GET /api/Order/hold"_s), 1);

        const orderApiV2::Order *held = journey.pos().orders().order(orderId);
        QVERIFY(held);
        QCOMPARE(held->orderStatus, u"hold"_s);
        QCOMPARE(held->promotionCode, u"SAVE10"_s);
        QVERIFY(!held->promotionList.empty());
        QCOMPARE(held->totalAmount, total);
        QVERIFY(held->promotionList.front().amount.value_or(0) > 0);
        QVERIFY(held->totalDiscountAmount.value_or(0) >= *held->promotionList.front().amount);
        const auto &heldLines = held->seatList.front().detailsList;
        QCOMPARE(int(heldLines.size()), 2);
        QCOMPARE(heldLines[0].quantity, 2);
        QCOMPARE(heldLines[1].note, u"no onions"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestReviewJourney)
#include "tst_reviewjourney.moc"
