// No order left open behind a guest, and none taking the next guest's place. Through the real
// application against the simulator: an order the server opens late, after the next guest's, is
// voided and the next guest's order made the terminal's current one again, so that guest's adds
// land; a void the server refuses is taken on a later try while the next guest goes on; an order
// open when the kiosk dies is voided when it starts again, one handed to the counter is not; and
// every money step leaves its order to the staff.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"

#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "route/routenames.h"
#include "services/order/openordermark.h"
#include "services/order/ordervoids.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

#include <QSettings>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

// The late opening is carried out this long after the first guest was sent back.
constexpr std::chrono::milliseconds kLate = 10s;

int linesOf(const orderApiV2::Order *order)
{
    return order && !order->seatList.empty() ? int(order->seatList.front().detailsList.size()) : 0;
}

} // namespace

class TestVoidJourney : public QObject
{
    Q_OBJECT

private slots:
    // The first guest's opening is carried out after the guest was sent back, and after the next
    // guest's order was opened on the server: the server then holds the late order as the
    // terminal's current one. The kiosk voids it and makes the next guest's order current again
    // (waiting for that order when its opening is still under way), and the next guest's adds land
    // on it.
    void aLateOpeningLeavesTheNextGuestsAddsWorking_data()
    {
        QTest::addColumn<bool>("nextStillOpening");
        QTest::addColumn<Language>("language");
        QTest::newRow("the next guest's order open") << false << Language::English;
        QTest::newRow("the next guest's opening still under way") << true << Language::Chinese;
    }

    void aLateOpeningLeavesTheNextGuestsAddsWorking()
    {
        QFETCH(bool, nextStillOpening);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(230), journey.failure());
        auto &orders = journey.pos().orders();
        const qsizetype before = orders.orderIds().size();
        journey.pos().faults().set(u"POST /api/Order"_s, possim::Fault{.kind = possim::FaultKind::Slow,
                                                                       .delay = TakingOrderProvider::kOpeningGuestLimit + kLate,
                                                                       .times = 1});
        const qsizetype mark = journey.mark();
        QVERIFY2(journey.beginOrder(u"to go"_s, Language::English), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"POST /api/Order"_s); }));
        // The menu's data is in before the clock moves past what the kiosk waits for it.
        QVERIFY2(journey.waitForRoute(RouteNames::menu) && journey.waitForMenu(), journey.failure());
        journey.clock().advance(TakingOrderProvider::kOpeningGuestLimit);
        QVERIFY2(journey.waitForAttract(), journey.failure());

        // The next guest's order is opened on the server at once; its answer comes after the late
        // one's when its opening is still under way.
        constexpr std::chrono::milliseconds kNextAnswered = kLate + 5s;
        if (nextStillOpening)
            journey.pos().faults().set(u"POST /api/Order"_s, possim::Fault{.kind = possim::FaultKind::AnswerLate,
                                                                           .delay = kNextAnswered,
                                                                           .times = 1});
        QVERIFY2(journey.beginOrder(u"to go"_s, language), journey.failure());
        QVERIFY2(journey.waitForRoute(RouteNames::menu) && journey.waitForMenu(), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return orders.orderIds().size() == before + 1; }));
        const QString next = orders.orderIds().last();
        QVERIFY(journey.ui().waitFor([&] { return TakingOrderProvider::instance().hasOpenOrder() != nextStillOpening; }));

        journey.clock().advance(kLate);
        QVERIFY(journey.ui().waitFor([&] { return orders.orderIds().size() == before + 2; }));
        const QString late = orders.orderIds().last();
        QVERIFY(journey.ui().waitFor([&] { return orders.order(late)->orderStatus == u"void"_s; }));
        const QString lock = u"GET /api/Order/lock/"_s + next;
        if (nextStillOpening) {
            journey.ui().settle();
            QVERIFY(!journey.callsSince(mark).contains(lock));
            journey.clock().advance(kNextAnswered - kLate);
        }
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(lock); }));
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() && journey.serverOrder()->id == next; }));
        // The late order's unlock would name none: with the next guest's order open it is not sent.
        QVERIFY(!journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s));

        const auto tile = journey.findTile(plain);
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile), journey.failure());
        QCOMPARE(linesOf(orders.order(next)), 1);
        QCOMPARE(linesOf(orders.order(late)), 0);
        QCOMPARE(linesOf(&TakingOrderProvider::instance().order()), 1);
        QVERIFY(journey.footerTexts().value(1).startsWith(u"1"_s));
        QVERIFY(!LoadingView::instance().toastVisible());
        QCOMPARE(orders.order(late)->voidReason, std::optional(u"Customer left"_s));
    }

    // The server refuses the void (status 500) once: the guest is back on the attract screen at
    // once, and the void goes again after two seconds and is taken. Its unlock names no order, so
    // it is not sent once the next guest has opened an order.
    void aRefusedVoidIsTakenOnALaterTry_data()
    {
        QTest::addColumn<bool>("byNewOrderButton"); // on the payment method screen; else the menu's cancel
        QTest::addColumn<bool>("nextGuestFirst");
        QTest::addColumn<Language>("language");
        QTest::newRow("the menu's cancel") << false << false << Language::Chinese;
        QTest::newRow("the new-order button") << true << false << Language::English;
        QTest::newRow("the menu's cancel, the next guest's order opened before the retry")
            << false << true << Language::English;
    }

    void aRefusedVoidIsTakenOnALaterTry()
    {
        QFETCH(bool, byNewOrderButton);
        QFETCH(bool, nextGuestFirst);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(232), journey.failure());
        if (byNewOrderButton) {
            QVERIFY2(journey.orderToPaymentMethod(language, false), journey.failure());
        } else {
            QVERIFY2(journey.startOrder(u"to go"_s, language), journey.failure());
            const auto tile = journey.findTile(plain);
            QVERIFY2(tile && journey.tapTile(*tile), journey.failure());
        }
        auto &orders = journey.pos().orders();
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY(OpenOrderMark::isSet(orderId));

        journey.pos().faults().set(u"POST /api/Order/void"_s,
                                   possim::Fault{.kind = possim::FaultKind::Status500, .times = 1});
        const qsizetype mark = journey.mark();
        if (byNewOrderButton) {
            QVERIFY(journey.ui().tap(u"newOrderButton"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmYes"_s); }));
            QVERIFY(journey.ui().tap(u"confirmYes"_s));
        } else {
            QVERIFY2(journey.cancelOrder(), journey.failure());
        }
        QVERIFY2(journey.waitForAttract(), journey.failure());
        QVERIFY2(journey.ui().waitFor([&] { return journey.logsSince(mark).join(u'\n').contains(u"tried again in 2 s"_s); }),
                 qPrintable(journey.logsSince(mark).join(u'\n') + journey.callsSince(mark).join(u", ")));
        QCOMPARE(orders.order(orderId)->orderStatus, u"open"_s);
        QVERIFY(OpenOrderMark::isSet(orderId));

        QString nextOrder;
        if (nextGuestFirst) {
            QVERIFY2(journey.startOrder(u"to go"_s, language), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return TakingOrderProvider::instance().hasOpenOrder(); }));
            nextOrder = *TakingOrderProvider::instance().order().id;
        }
        journey.clock().advance(OrderVoids::kFirstPause);
        QVERIFY(journey.ui().waitFor([&] { return orders.order(orderId)->orderStatus == u"void"_s; }));
        QCOMPARE(orders.order(orderId)->voidReason, std::optional(u"Customer left"_s));
        QVERIFY(journey.ui().waitFor([&] { return !OpenOrderMark::isSet(orderId); }));
        const QString voidedLine = u"info: void order %1 -- voided on try 2 of 6"_s.arg(orderId);
        QVERIFY(journey.ui().waitFor([&] { return journey.logsSince(mark).contains(voidedLine); }));
        if (!nextGuestFirst) {
            QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
            QCOMPARE(journey.callsSince(mark).count(u"POST /api/Order/void"_s), 2);
            return;
        }
        const QString notUnlocked = u"info: void order %1 -- not unlocked: the kiosk has opened another order since"_s.arg(orderId);
        QVERIFY(journey.ui().waitFor([&] { return journey.logsSince(mark).contains(notUnlocked); }));
        QVERIFY(!journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s));
        // The next guest was never held, and goes on with an order of their own.
        const auto tile = journey.findTile(plain);
        QVERIFY2(tile && journey.tapTile(*tile), journey.failure());
        QCOMPARE(linesOf(orders.order(nextOrder)), 1);
        QCOMPARE(orders.order(nextOrder)->orderStatus, u"open"_s);
    }

    // The order service voids the order and answers with a redirection, with a place to go or
    // without: the kiosk follows nothing and does not take that for the void's end. The guest is
    // on the attract screen at once; the void goes again after two seconds, and the order service
    // refuses it (the order is void), which ends the tries: the mark goes and the order is
    // unlocked, once.
    void aVoidAnsweredWithARedirectionIsTriedAgain_data()
    {
        QTest::addColumn<QString>("location"); // "": none
        QTest::addColumn<bool>("leftAlone"); // the idle time-out voids it; else the menu's cancel
        QTest::newRow("302 with a Location, the idle time-out") << u"/api/Order/void/elsewhere"_s << true;
        QTest::newRow("302 without a Location, the menu's cancel") << QString() << false;
    }

    void aVoidAnsweredWithARedirectionIsTriedAgain()
    {
        QFETCH(QString, location);
        QFETCH(bool, leftAlone);
        GuestJourney journey;
        QVERIFY2(journey.start(238), journey.failure());
        // The application's idle time-out: the order screens' void.
        OrderIdleActions::install(journey.shell().idleActions());
        QVERIFY2(journey.startOrder(u"to go"_s, Language::English), journey.failure());
        const auto tile = journey.findTile(plain);
        QVERIFY2(tile && journey.tapTile(*tile), journey.failure());
        auto &orders = journey.pos().orders();
        const QString orderId = *journey.serverOrder()->id;
        const QString number = *journey.serverOrder()->orderNumber;
        possim::Fault redirected{.kind = possim::FaultKind::ActedStatus, .times = 1, .status = 302};
        if (!location.isEmpty())
            redirected.location = location;
        journey.pos().faults().set(u"POST /api/Order/void"_s, redirected);

        const qsizetype mark = journey.mark();
        QVERIFY2(leftAlone ? journey.leaveAlone() : journey.cancelOrder(), journey.failure());
        const QString order = u"void order %1 -- "_s.arg(orderId);
        const QString triedAgain = order + u"try 1 of 6: status 302 (simulated status 302 after handling the request); tried again in 2 s"_s;
        QVERIFY2(journey.ui().waitFor([&] { return journey.logsSince(mark).contains(u"error: "_s + triedAgain); }),
                 journey.whereItIs(mark).constData());
        QCOMPARE(orders.order(orderId)->orderStatus, u"void"_s);
        QVERIFY(OpenOrderMark::isSet(orderId));
        QVERIFY(!journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s));

        journey.clock().advance(OrderVoids::kFirstPause);
        const QString ended = order + u"try 2 of 6: status 409 (order %1 is void and cannot be voided); not tried again"_s.arg(number);
        QVERIFY2(journey.ui().waitFor([&] { return journey.logsSince(mark).contains(u"error: "_s + ended); }),
                 journey.whereItIs(mark).constData());
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
        QVERIFY(journey.ui().waitFor([&] { return !OpenOrderMark::isSet(orderId); }));

        // Nothing more follows, and nothing reached the place the redirection named.
        QVERIFY2(journey.waitForRest(), journey.failure());
        journey.clock().advance(std::chrono::minutes(3));
        QVERIFY2(journey.waitForRest(), journey.failure());
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /api/Order/void"_s), 2);
        QCOMPARE(calls.count(u"GET /api/Order/unlock"_s), 1);
        QVERIFY2(calls.filter(u"elsewhere"_s).isEmpty(), qPrintable(calls.join(u", ")));
        QCOMPARE(orders.order(orderId)->voidReason, std::optional(u"Customer left"_s));
    }

    // A cash order is handed to the counter; the next guest's order, one line on it, is open when
    // the kiosk dies. The application started again on the same settings voids that order ("Customer
    // left") and unlocks it before a guest can start, and leaves the counter's order alone.
    void anOrderLeftOpenIsVoidedWhenTheKioskStartsAgain()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(234), journey.failure());
        QVERIFY2(journey.orderToPaymentMethod(Language::Chinese, false), journey.failure());
        const QString atCounter = *journey.serverOrder()->id;
        QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::cashPaymentComplete), journey.failure());
        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());

        QVERIFY2(journey.startOrder(u"to go"_s, Language::English), journey.failure());
        const auto tile = journey.findTile(plain);
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile), journey.failure());
        const QString left = *journey.serverOrder()->id;
        QCOMPARE(OpenOrderMark::marked(), QStringList{left});

        const QString settingsFile = SpUtil::fileName();
        const auto marked = [&] { return QSettings(settingsFile, QSettings::IniFormat).contains(SettingsKeys::openOrders); };
        auto &orders = journey.pos().orders();
        const qsizetype mark = journey.mark();
        // The kiosk started again writes its own version in its log lines.
        const QString logged = u"open order left over -- voided: order "_s + left;
        QVERIFY2(journey.restartUntil([&] {
            return orders.order(left)->orderStatus == u"void"_s && !marked()
                   && journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s)
                   && journey.logsSince(mark).join(u'\n').contains(logged);
        }),
                 journey.failure());

        QCOMPARE(orders.order(left)->voidReason, std::optional(u"Customer left"_s));
        QCOMPARE(linesOf(orders.order(left)), 1);
        QCOMPARE(orders.order(atCounter)->orderStatus, u"hold"_s);
        QVERIFY(!orders.lockOf(left));
        const QStringList calls = journey.callsSince(mark);
        QCOMPARE(calls.count(u"POST /api/Order/void"_s), 1);
        // The store's data first: the void names the kiosk's staff.
        QVERIFY2(calls.indexOf(u"GET /api/Data"_s) < calls.indexOf(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QVERIFY(!calls.contains(u"GET /api/Order/"_s + atCounter));
    }

    // Once money may move for an order (the card sale, the wallet's pay; the cash hold above) it is
    // the staff's: a kiosk that dies from then on does not void it at its next start, even while
    // the order service still reads it open.
    void aMoneyStepLeavesTheOrderToTheStaff_data()
    {
        QTest::addColumn<bool>("wallet"); // else a card
        QTest::newRow("a card") << false;
        QTest::newRow("the wallet") << true;
    }

    void aMoneyStepLeavesTheOrderToTheStaff()
    {
        QFETCH(bool, wallet);
        GuestJourney journey;
        QVERIFY2(journey.start(236), journey.failure());
        if (wallet) {
            QrcodePayState *qr = journey.orderToWalletScanner(Language::English);
            QVERIFY2(qr, journey.failure());
            QVERIFY(OpenOrderMark::isSet(*journey.serverOrder()->id));
            journey.scan(u"NOW-3"_s);
            QVERIFY(journey.ui().waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::Success); }));
        } else {
            QVERIFY2(journey.orderToPaymentMethod(Language::English, false), journey.failure());
            QVERIFY(OpenOrderMark::isSet(*journey.serverOrder()->id));
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(1), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        }
        QCOMPARE(OpenOrderMark::marked(), QStringList());
    }
};

QTEST_MAIN(TestVoidJourney)
#include "tst_voidjourney.moc"
