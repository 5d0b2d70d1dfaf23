// A POS server that hangs for longer than the kiosk waits, then goes on: what the guest sees and
// pays is what the server holds. Through the real application against the simulator, whose order
// service stalls (every request held, then handled in the order it arrived, as a stopped server
// that resumes does): a change the kiosk gave up on and the server applied late is shown once the
// server answers again and is what the card or the counter is asked for; a check-out while the
// order cannot be read waits and says so; an order the server opens after the guest was told it
// could not is voided; a refused change is told to the guest.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"

#include "kit/busysign.h"
#include "kit/formats.h"
#include "pages/menupagestate.h"
#include "pages/tipinputpagestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/callfailure.h"
#include "services/rest/orderapi.h"
#include "services/store/settingsprovider.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QTest>

#include <chrono>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

enum class Change {
    ReviewPlus, // the review's plus on the only line
    MenuTile, // a second tap on the menu's tile
    ReviewRemove, // the review's remove, "yes"
};

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

// The stall outlasts the kiosk's wait for the change by this much.
constexpr std::chrono::milliseconds kLate = 3s;

qint64 quantityOnServer(GuestJourney &journey)
{
    return GuestJourney::dishes(journey.serverOrder());
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestLateChangeJourney : public QObject
{
    Q_OBJECT

    // Cards (the simulator's terminal) and cash offered, no customer name asked; one plain item on
    // the order.
    static bool oneItemOrdered(GuestJourney &journey, Language language, GuestJourney::Tile *tile)
    {
        if (!journey.start(170))
            return false;
        journey.useSimulatedCardTerminal();
        if (!journey.startOrder(u"to go"_s, language))
            return false;
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        if (!setting)
            return false;
        setting->acceptCashPmt = true;
        setting->directSendKitchen = false;
        setting->displayCustomerName = false;
        const auto found = journey.findTile(plain);
        if (!found || !journey.tapTile(*found))
            return false;
        *tile = *found;
        return true;
    }

    // The guest's tap whose request the stalled server holds past the kiosk's limit: the busy ring
    // while it waits, then the time-out told and the order shown as it was.
    static bool tapWhileStalled(GuestJourney &journey, Change change, const GuestJourney::Tile &tile, qsizetype mark)
    {
        const QString request = change == Change::ReviewPlus ? u"POST /api/Details/quantity"_s : u"POST /api/Details"_s;
        const QString ring = change == Change::ReviewPlus ? u"reviewBusy"_s : u"menuLoading"_s;
        const bool tapped = change == Change::ReviewPlus ? journey.ui().tap(u"linePlus"_s)
                                                         : journey.ui().tap(u"itemCell_%1"_s.arg(tile.row));
        if (!tapped || !journey.ui().waitFor([&] { return journey.callsSince(mark).contains(request); }))
            return false;
        journey.clock().advance(BusySign::kDelay);
        if (!journey.ui().waitFor([&] { return journey.ui().isShown(ring); }))
            return false;
        journey.clock().advance(OrderApi::kTransferTimeout - BusySign::kDelay);
        const QString timedOut = Messages::failureText(CallFailure::TimedOut);
        return journey.ui().waitFor([&] { return LoadingView::instance().toastText() == timedOut; })
               && journey.ui().waitFor([&] { return !journey.ui().isShown(ring); }) && GuestJourney::dishesShown() == 1;
    }

private slots:
    // The review's plus, or a second tap on the menu's tile, held by the stalled server past the
    // kiosk's limit and applied when the server goes on: the screens show two, the guest is told the
    // order was updated, and the card is charged, or the counter told, the amount of two.
    void aChangeAppliedLateIsShownAndPaid_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Language>("language");
        QTest::newRow("the review's plus, then a card") << Change::ReviewPlus << Language::English;
        QTest::newRow("a tile on the menu, then cash") << Change::MenuTile << Language::Chinese;
    }

    void aChangeAppliedLateIsShownAndPaid()
    {
        QFETCH(Change, change);
        QFETCH(Language, language);
        GuestJourney journey;
        GuestJourney::Tile tile;
        QVERIFY2(oneItemOrdered(journey, language, &tile), journey.failure());
        if (change == Change::ReviewPlus)
            QVERIFY2(journey.openReview(), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const double oneItem = *journey.serverOrder()->totalAmount;

        journey.pos().stallOrders(OrderApi::kTransferTimeout + kLate);
        const qsizetype mark = journey.mark();
        QVERIFY(tapWhileStalled(journey, change, tile, mark));

        // The order is read back at once; the stalled server takes the read after the change.
        const QString readBack = u"GET /api/Order/"_s + orderId;
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(readBack); }));
        QVERIFY(TakingOrderProvider::instance().orderInDoubt());
        journey.clock().advance(kLate);
        QVERIFY(journey.ui().waitFor([&] { return !TakingOrderProvider::instance().orderInDoubt(); }));
        QCOMPARE(quantityOnServer(journey), 2);
        QVERIFY(journey.ui().waitFor([&] { return GuestJourney::dishesShown() == 2; }));
        QCOMPARE(LoadingView::instance().toastText(), Translator::instance().text(u"orderUpdated"_s));
        const double twoItems = *journey.serverOrder()->totalAmount;
        QVERIFY(twoItems > oneItem);
        QCOMPARE(TakingOrderProvider::instance().order().totalAmount, std::optional(twoItems));
        if (change == Change::ReviewPlus) {
            QVERIFY(journey.ui().waitFor([&] { return uitest::textOf(journey.ui().find(u"lineQuantity"_s)) == u"2"_s; }));
        } else {
            QVERIFY(journey.ui().waitFor([&] { return journey.footerTexts().value(1).contains(u"2"_s); }));
            QVERIFY2(journey.openReview(), journey.failure());
        }

        journey.clock().advance(LoadingView::kMessageDuration);
        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.bannerTotal() == std::optional(twoItems); }));
        if (change == Change::ReviewPlus) {
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
            // The terminal is asked for the order the server holds, with the card's surcharge.
            const auto &sales = journey.pos().payments().sales();
            QCOMPARE(sales.size(), 1);
            const double surcharge = TakingOrderProvider::instance().ccSurchargeAmount();
            QVERIFY2(std::abs(sales.front().amount - (twoItems + surcharge)) < 0.005,
                     qPrintable(u"%1 charged for an order of %2"_s.arg(sales.front().amount).arg(twoItems)));
            QVERIFY2(journey.signAndPay(), journey.failure());
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
            QCOMPARE(journey.pos().orders().order(orderId)->balanceAmount.value_or(-1), 0.0);
        } else {
            QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::cashPaymentComplete), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"hold"_s; }));
            // What the completion says is what the counter will ask for.
            QVERIFY(journey.ui().waitFor([&] { return journey.bannerTotal().value_or(0) > 0; }));
            const double discount = TakingOrderProvider::instance().cashDiscountAmount();
            QVERIFY(std::abs(*journey.bannerTotal() - (twoItems - discount)) < 0.005);
        }
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The server hangs past the read as well: check-out waits for the read with the busy ring, then
    // tells the guest the order could not be read and stays; nothing is paid. Once the server goes
    // on, the next read shows the order, and check-out goes on.
    void checkOutWaitsForTheOrderRead()
    {
        GuestJourney journey;
        GuestJourney::Tile tile;
        QVERIFY2(oneItemOrdered(journey, Language::English, &tile), journey.failure());
        QVERIFY2(journey.openReview(), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const auto stall = 3 * OrderApi::kTransferTimeout;
        journey.pos().stallOrders(stall);
        const qsizetype mark = journey.mark();
        QVERIFY(tapWhileStalled(journey, Change::ReviewPlus, tile, mark));
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"GET /api/Order/"_s + orderId); }));

        journey.clock().advance(LoadingView::kMessageDuration);
        QVERIFY(journey.ui().tap(u"checkOut"_s));
        journey.clock().advance(BusySign::kDelay);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"reviewBusy"_s); }));
        // The read's own limit: the guest is told why, the review stays and takes taps.
        journey.clock().advance(OrderApi::kTransferTimeout - LoadingView::kMessageDuration - BusySign::kDelay);
        const QString noReply = Messages::failureText(CallFailure::TimedOut);
        QVERIFY(journey.ui().waitFor([&] { return LoadingView::instance().toastText() == noReply; }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.ui().isShown(u"reviewBusy"_s); }));
        QCOMPARE(journey.route(), RouteNames::viewOrder);
        QVERIFY(!journey.allCallsSince(mark).contains(u"GET /api/Order/hold"_s));
        QVERIFY(TakingOrderProvider::instance().orderInDoubt());

        // The server goes on: the read the kiosk tries again shows the change it applied.
        journey.clock().advance(stall - 2 * OrderApi::kTransferTimeout);
        QVERIFY(journey.ui().waitFor([&] { return !TakingOrderProvider::instance().orderInDoubt(); }));
        QVERIFY(journey.ui().waitFor([&] { return GuestJourney::dishesShown() == 2; }));
        QCOMPARE(quantityOnServer(journey), 2);
        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.bannerTotal() == journey.serverOrder()->totalAmount; }));
    }

    // The server opens the order only after the guest was told no order came of it (the guest
    // waited, or cancelled meanwhile): the kiosk voids the order its late reply names, and unlocks
    // it, so it does not stay open on the server.
    void anOrderOpenedAfterTheGuestWasToldIsVoided_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("the guest waited") << false;
        QTest::newRow("the guest cancelled") << true;
    }

    void anOrderOpenedAfterTheGuestWasToldIsVoided()
    {
        QFETCH(bool, cancelled);
        GuestJourney journey;
        QVERIFY2(journey.start(170), journey.failure());
        const QStringList before = journey.pos().orders().orderIds();
        journey.pos().stallOrders(TakingOrderProvider::kOpeningGuestLimit + kLate);
        const qsizetype mark = journey.mark();
        QVERIFY2(journey.beginOrder(u"to go"_s, Language::Chinese), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"POST /api/Order"_s); }));
        if (cancelled) {
            // The menu's data is held too: the footer's cancel works while the menu loads.
            QVERIFY2(journey.waitForRoute(RouteNames::menu), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"cancelButton"_s); }));
            QVERIFY(journey.ui().tap(u"cancelButton"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmYes"_s); }));
            QVERIFY(journey.ui().tap(u"confirmYes"_s));
        }
        journey.clock().advance(TakingOrderProvider::kOpeningGuestLimit);
        // Back at the start (whose settings load the stalled server holds as well).
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        QVERIFY(journey.pos().orders().orderIds() == before);

        journey.clock().advance(kLate);
        QVERIFY2(journey.waitForAttract(), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().orderIds().size() == before.size() + 1; }));
        const QString opened = journey.pos().orders().orderIds().last();
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(opened)->orderStatus == u"void"_s; }));
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
        QVERIFY(!journey.pos().orders().lockOf(opened));
        QCOMPARE(journey.pos().orders().order(opened)->voidReason, std::optional(u"Customer left"_s));
        QVERIFY(!TakingOrderProvider::instance().hasOpenOrder());
    }

    // A change the server refuses (a 4xx: nothing changed) says so, in the guest's words and language;
    // the order stays, and is not read again.
    void aRefusedChangeIsTold_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Language>("language");
        QTest::newRow("the review's plus") << Change::ReviewPlus << Language::Chinese;
        QTest::newRow("a tile on the menu") << Change::MenuTile << Language::English;
        QTest::newRow("the review's remove") << Change::ReviewRemove << Language::Chinese;
    }

    void aRefusedChangeIsTold()
    {
        QFETCH(Change, change);
        QFETCH(Language, language);
        GuestJourney journey;
        GuestJourney::Tile tile;
        QVERIFY2(oneItemOrdered(journey, language, &tile), journey.failure());
        if (change != Change::MenuTile)
            QVERIFY2(journey.openReview(), journey.failure());
        const QString request = change == Change::ReviewPlus     ? u"POST /api/Details/quantity"_s
                                : change == Change::ReviewRemove ? u"DELETE /api/Details"_s
                                                                 : u"POST /api/Details"_s;
        journey.pos().faults().set(request, possim::Fault{.kind = possim::FaultKind::Status409, .times = 1});
        const qsizetype mark = journey.mark();
        switch (change) {
        case Change::ReviewPlus:
            QVERIFY(journey.ui().tap(u"linePlus"_s));
            break;
        case Change::MenuTile:
            QVERIFY(journey.ui().tap(u"itemCell_%1"_s.arg(tile.row)));
            break;
        case Change::ReviewRemove:
            QVERIFY(journey.ui().tap(u"lineRemove"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"yesNoYes"_s); }));
            QVERIFY(journey.ui().tap(u"yesNoYes"_s));
            break;
        }
        const QString refused = Translator::instance().text(u"callFailure.refused"_s);
        QVERIFY(journey.ui().waitFor([&] { return LoadingView::instance().toastText() == refused; }));
        QVERIFY(refused != u"callFailure.refused"_s);
        QCOMPARE(journey.callsSince(mark), QStringList{request});
        QCOMPARE(GuestJourney::dishesShown(), 1);
        QCOMPARE(quantityOnServer(journey), 1);
        QVERIFY(!TakingOrderProvider::instance().orderInDoubt());
    }
};

QTEST_MAIN(TestLateChangeJourney)
#include "tst_latechangejourney.moc"
