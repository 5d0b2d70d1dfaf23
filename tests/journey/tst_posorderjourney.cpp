// Money moves only on the order the POS server holds when it moves, and the server's answer after
// it decides what the guest is told. Through the real application against the simulator, in both
// languages:
// - a change the server holds past the kiosk's wait and applies after the kiosk has read the order
//   (a stopped server that serves the read first, or a change answered late): the guest sees the
//   order the server holds before paying, and card, wallet or cash pay that;
// - the same change landing after the payment was asked for: the guest is told what was charged and
//   what is left and sent to the counter, never thanked; a card record whose answer is lost is sent
//   once;
// - a server that answers the read with another order: nothing is paid for it;
// - a server that refuses to read the order: the guest can start over or see the counter.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"
#include "vendorservice.h"

#include "kit/formats.h"
#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/tipinputpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/callfailure.h"
#include "services/rest/orderapi.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QTest>

#include <chrono>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

// How the server comes to apply the guest's second dish after the kiosk has read the order.
enum class Held {
    StallReadsFirst, // stopped past the kiosk's wait; on resuming it serves the read, then the change
    SlowPlus, // the review's plus answered 40 s late: the read in between is served at once
    SlowTile, // the same for a second tap on the menu's tile
};

enum class Pay { Card, Wallet, Cash };

// The change lands this long after it was sent.
constexpr std::chrono::milliseconds kLate = 40s;

bool near(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

} // namespace

Q_DECLARE_METATYPE(Held)
Q_DECLARE_METATYPE(Pay)

class TestPosOrderJourney : public QObject
{
    Q_OBJECT

    // The payment's request has reached the simulator, whose slow fault holds it.
    static bool paymentHeld(GuestJourney &journey, const QString &route)
    {
        return !journey.pos().heldRequests().filter(route.section(u' ', 1)).isEmpty();
    }

    static QString text(GuestJourney &journey, const QString &name)
    {
        return uitest::textOf(journey.ui().find(name));
    }

    // One dish ordered and the review shown (card, wallet and cash offered, no name asked); for a
    // change on the menu, back on the menu with the dish's tile.
    static bool oneDish(GuestJourney &journey, Language language, Held held, GuestJourney::Tile *tile)
    {
        if (!journey.start(150) || !journey.orderToReview(language, false))
            return false;
        if (held != Held::SlowTile)
            return true;
        if (!journey.ui().tap(u"viewOrderBack"_s) || !journey.waitForMenu())
            return false;
        const auto found = journey.findTile([](const auto &link) { return !MenuPageState::opensOptions(link); });
        if (!found || !journey.showTile(*found))
            return false;
        *tile = *found;
        return true;
    }

    // The guest's second dish, which the server takes in only after the kiosk has given up on it
    // (the time-out told) and read the order back as it was. Afterwards the server holds two
    // dishes and the screens still show one.
    static bool secondDishHeld(GuestJourney &journey, Held held, const GuestJourney::Tile &tile)
    {
        const QString request = held == Held::SlowTile ? u"POST /api/Details"_s : u"POST /api/Details/quantity"_s;
        if (held == Held::StallReadsFirst)
            journey.pos().stallOrders(OrderApi::kTransferTimeout + 3s, possim::PosSimulator::StallRelease::ReadsFirst);
        else
            journey.pos().faults().set(request, possim::Fault{.kind = possim::FaultKind::Slow, .delay = kLate, .times = 1});
        const qsizetype mark = journey.mark();
        const bool tapped = held == Held::SlowTile ? journey.ui().tap(u"itemCell_%1"_s.arg(tile.row))
                                                   : journey.ui().tap(u"linePlus"_s);
        if (!tapped || !journey.ui().waitFor([&] { return journey.callsSince(mark).contains(request); }))
            return false;
        journey.clock().advance(OrderApi::kTransferTimeout);
        const QString timedOut = Messages::failureText(CallFailure::TimedOut);
        if (!journey.ui().waitFor([&] { return LoadingView::instance().toastText() == timedOut; }))
            return false;
        const QString readBack = u"GET /api/Order/"_s + *journey.serverOrder()->id;
        if (!journey.ui().waitFor([&] { return journey.callsSince(mark).contains(readBack); }))
            return false;
        // The stall ends, or the late change's time comes: the read was answered before it.
        journey.clock().advance(held == Held::StallReadsFirst ? 3s : kLate - OrderApi::kTransferTimeout);
        // (Log lines are not awaited: this one comes when it comes.)
        return journey.ui().waitFor([&] { return !TakingOrderProvider::instance().orderInDoubt(); })
               && journey.ui().waitFor([&] { return GuestJourney::dishes(journey.serverOrder()) == 2; }) && GuestJourney::dishesShown() == 1
               && journey.ui().waitFor([&] {
                      return journey.logsSince(mark).contains(u"info: read back order -- the order is as shown"_s);
                  });
    }

private slots:
    // The kiosk's read said "as shown", and the server applied the change after it: the payment
    // method screen reads the order again, shows the two dishes with the "updated" toast, and the
    // card, the wallet or the counter are asked for what the server holds.
    void aChangeAppliedAfterTheReadIsShownBeforePaying_data()
    {
        QTest::addColumn<Held>("held");
        QTest::addColumn<Pay>("pay");
        QTest::addColumn<Language>("language");
        QTest::newRow("a stall serving the read first, the plus, a card")
            << Held::StallReadsFirst << Pay::Card << Language::English;
        QTest::newRow("a slow plus, the wallet") << Held::SlowPlus << Pay::Wallet << Language::Chinese;
        QTest::newRow("a slow tile, cash") << Held::SlowTile << Pay::Cash << Language::Chinese;
        QTest::newRow("a stall serving the read first, the plus, the wallet")
            << Held::StallReadsFirst << Pay::Wallet << Language::English;
    }

    void aChangeAppliedAfterTheReadIsShownBeforePaying()
    {
        QFETCH(Held, held);
        QFETCH(Pay, pay);
        QFETCH(Language, language);
        GuestJourney journey;
        GuestJourney::Tile tile;
        QVERIFY2(oneDish(journey, language, held, &tile), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY(secondDishHeld(journey, held, tile));
        journey.clock().advance(LoadingView::kMessageDuration);
        if (held == Held::SlowTile)
            QVERIFY2(journey.openReview(), journey.failure());

        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY2(journey.paymentMethodReady(), journey.failure());
        QCOMPARE(LoadingView::instance().toastText(), Translator::instance().text(u"orderUpdated"_s));
        QCOMPARE(GuestJourney::dishesShown(), 2);
        const double total = *journey.serverOrder()->totalAmount;
        QCOMPARE(journey.bannerTotal(), std::optional(total));

        switch (pay) {
        case Pay::Card: {
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
            const double surcharge = TakingOrderProvider::instance().ccSurchargeAmount();
            QCOMPARE(journey.pos().payments().sales().size(), 1);
            QVERIFY2(near(journey.pos().payments().sales().front().amount, total + surcharge),
                     qPrintable(u"%1 charged for %2"_s.arg(journey.pos().payments().sales().front().amount).arg(total)));
            QVERIFY2(journey.signAndPay(), journey.failure());
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            break;
        }
        case Pay::Wallet: {
            QrcodePayState *qr = journey.chooseWallet(1);
            QVERIFY2(qr, journey.failure());
            journey.scan(u"NOW-31"_s);
            QVERIFY(journey.ui().waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::Success); }));
            const double tip = journey.pos().orders().order(orderId)->tipsAmount.value_or(0);
            QVERIFY(near(journey.pos().vendor().wallets().last().total, total + tip));
            journey.clock().advance(QrcodePayState::kSuccessDelay);
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            break;
        }
        case Pay::Cash:
            QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::cashPaymentComplete), journey.failure());
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
            QVERIFY(journey.ui().waitFor([&] { return journey.bannerTotal().value_or(0) > 0; }));
            QVERIFY(near(*journey.bannerTotal(), total - TakingOrderProvider::instance().cashDiscountAmount()));
            break;
        }
        if (pay != Pay::Cash) {
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
            QCOMPARE(journey.pos().orders().order(orderId)->balanceAmount, std::optional(0.0));
        }
        QCOMPARE(GuestJourney::dishes(journey.pos().orders().order(orderId)), 2);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The guest goes on at once, and the change lands after the payment was asked for: the card or
    // the wallet took what the guest saw, and the server's order has more to pay. The guest is
    // told, in their language, what was received and what is left, with the order's number, and
    // sent to the counter; never the thank you, never the kitchen, never a void. A card record
    // whose answer is lost is read back, found, and not sent again.
    void aChangeLandingAfterThePaymentGoesToTheCounter_data()
    {
        QTest::addColumn<Pay>("pay");
        QTest::addColumn<bool>("recordLost");
        QTest::addColumn<Language>("language");
        QTest::newRow("card") << Pay::Card << false << Language::English;
        QTest::newRow("card, the record's answer lost") << Pay::Card << true << Language::Chinese;
        QTest::newRow("wallet") << Pay::Wallet << false << Language::Chinese;
        QTest::newRow("wallet, in English") << Pay::Wallet << false << Language::English;
    }

    void aChangeLandingAfterThePaymentGoesToTheCounter()
    {
        QFETCH(Pay, pay);
        QFETCH(bool, recordLost);
        QFETCH(Language, language);
        GuestJourney journey;
        GuestJourney::Tile tile;
        QVERIFY2(oneDish(journey, language, Held::SlowPlus, &tile), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString orderNumber = *journey.serverOrder()->orderNumber;
        // The plus, answered 40 s late; the kiosk gives up at 30 s and reads the order as it was.
        journey.pos().faults().set(u"POST /api/Details/quantity"_s,
                                   possim::Fault{.kind = possim::FaultKind::Slow, .delay = kLate, .times = 1});
        // The payment itself takes 15 s to be taken in: the plus lands meanwhile.
        const QString payRoute = pay == Pay::Card ? u"POST /api/pax/pay"_s : u"POST /payment/citcon/pay"_s;
        journey.pos().faults().set(payRoute, possim::Fault{.kind = possim::FaultKind::Slow, .delay = 15s, .times = 1});
        if (recordLost)
            journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s,
                                       possim::Fault{.kind = possim::FaultKind::LostReply, .times = 1});
        const qsizetype tapped = journey.mark();
        QVERIFY(journey.ui().tap(u"linePlus"_s));
        // The late change's time runs from when the server has it.
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(tapped).contains(u"POST /api/Details/quantity"_s); }));
        journey.clock().advance(OrderApi::kTransferTimeout);
        QVERIFY(journey.ui().waitFor([&] { return !TakingOrderProvider::instance().orderInDoubt(); }));
        QCOMPARE(GuestJourney::dishesShown(), 1);
        const double oneDishTotal = *TakingOrderProvider::instance().order().totalAmount;

        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        double charged = 0;
        const qsizetype mark = journey.mark();
        if (pay == Pay::Card) {
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(u"GET /api/Order/"_s + orderId); }));
            QVERIFY(journey.ui().waitFor([&] { return paymentHeld(journey, payRoute); }));
            journey.clock().advance(15s);
            QVERIFY2(journey.waitForRoute(RouteNames::ccSignature), journey.failure());
            QCOMPARE(journey.pos().payments().sales().size(), 1);
            charged = journey.pos().payments().sales().front().amount;
            QVERIFY(near(charged, oneDishTotal + TakingOrderProvider::instance().ccSurchargeAmount()));
            QVERIFY2(journey.signAndPay(), journey.failure());
        } else {
            QrcodePayState *qr = journey.chooseWallet(TipInputPageState::kNoTip);
            QVERIFY2(qr, journey.failure());
            journey.scan(u"NOW-32"_s);
            QVERIFY(journey.ui().waitFor([&] { return paymentHeld(journey, payRoute); }));
            journey.clock().advance(15s);
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().vendor().wallets().size() == 1; }));
            charged = journey.pos().vendor().wallets().front().total;
            QVERIFY(near(charged, oneDishTotal));
            QVERIFY(qr->paymentStatus() != int(QrcodePayState::Success));
        }

        // The server's order: two dishes, the payment of one, the rest left.
        QVERIFY2(journey.ui().waitFor([&] { return journey.ui().isShown(u"cardChargedOk"_s); }),
                 qPrintable(journey.route() + u" | "_s + journey.allCallsSince(mark).join(u", "_s) + u" | "_s
                            + journey.logsSince(mark).join(u" | "_s)));
        const orderApiV2::Order &held = *journey.pos().orders().order(orderId);
        QCOMPARE(GuestJourney::dishes(&held), 2);
        QCOMPARE(held.paymentList.size(), 1u);
        const double left = *held.balanceAmount;
        QVERIFY(left > 0);
        QCOMPARE(text(journey, u"cardChargedTitle"_s),
                 Translator::instance().text(u"balanceLeft.title"_s).replace(u"${paid}"_s, Formats::dollars(charged)));
        QCOMPARE(text(journey, u"cardChargedHint"_s),
                 Translator::instance().text(u"balanceLeft.hint"_s).replace(u"${left}"_s, Formats::dollars(left)));
        QCOMPARE(text(journey, u"cardChargedNumber"_s), u"# "_s + orderNumber);
        QCOMPARE(Translator::instance().localeCode(), language == Language::English ? u"en_US"_s : u"zh_CH"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        const QString logged = pay == Pay::Card ? u"error: card payment recorded with a balance left -- order "_s
                                                : u"error: citcon paid with a balance left -- order "_s;
        QVERIFY(journey.ui().waitFor([&] { return !journey.logsSince(mark).filter(logged).isEmpty(); }));
        if (pay == Pay::Card)
            QCOMPARE(journey.callsSince(mark).count(u"POST /v2/Payment/credit-card"_s), 1);
        QVERIFY(!journey.callsSince(mark).contains(u"POST /api/Details/send/all"_s));

        QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QVERIFY(!journey.allCallsSince(mark).contains(u"POST /api/Order/void"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The server answers the read of the guest's order with another terminal's: it is never shown,
    // never paid, and the guest is told the order could not be read. Once the server answers right
    // again, the guest's own order is paid.
    void anotherOrderIsNeverPaid_data()
    {
        QTest::addColumn<Pay>("pay");
        QTest::addColumn<Language>("language");
        QTest::newRow("card") << Pay::Card << Language::English;
        QTest::newRow("cash") << Pay::Cash << Language::Chinese;
    }

    void anotherOrderIsNeverPaid()
    {
        QFETCH(Pay, pay);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(150) && journey.orderToReview(language, false), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const double ownTotal = *journey.serverOrder()->totalAmount;
        const QString read = u"GET /api/Order/"_s + orderId;
        journey.pos().faults().set(read, possim::Fault{.kind = possim::FaultKind::OtherOrder});
        const QString unreadable = Messages::failureText(CallFailure::Unreadable);

        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY2(journey.paymentMethodReady(), journey.failure());
        QCOMPARE(LoadingView::instance().toastText(), unreadable);
        QCOMPARE(journey.bannerTotal(), std::optional(ownTotal));
        QCOMPARE(TakingOrderProvider::instance().order().id, std::optional(orderId));
        const QStringList ids = journey.pos().orders().orderIds();
        const QString other = ids.last();
        QVERIFY(other != orderId);
        const qsizetype mark = journey.mark();
        if (pay == Pay::Card) {
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"cardFailureOk"_s); }));
            QCOMPARE(text(journey, u"cardFailureMessage"_s), unreadable);
            QVERIFY(journey.pos().payments().sales().isEmpty());
        } else {
            QVERIFY2(journey.paymentMethodReady() && journey.ui().tap(u"cashTile"_s), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(read); }));
            QVERIFY(journey.ui().waitFor([&] { return !LoadingView::instance().loadingVisible(); }));
            QCOMPARE(LoadingView::instance().toastText(), unreadable);
            QCOMPARE(journey.route(), QString(RouteNames::paymentMethod));
            QVERIFY(!journey.callsSince(mark).contains(u"GET /api/Order/hold"_s));
        }
        QCOMPARE(journey.pos().orders().order(other)->orderStatus, u"open"_s);
        QVERIFY(journey.pos().orders().order(other)->paymentList.empty());
        QVERIFY(!journey.logsSince(0).filter(u"not taken"_s).isEmpty());

        // The server answers right again: the guest's own order is paid.
        journey.pos().faults().set(read, possim::Fault{.kind = possim::FaultKind::None});
        journey.clock().advance(LoadingView::kMessageDuration);
        if (pay == Pay::Card) {
            QVERIFY(journey.ui().tap(u"cardFailureOk"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgainButton"_s); }));
            QVERIFY(journey.ui().tap(u"tryAgainButton"_s));
            QVERIFY2(journey.waitForRoute(RouteNames::ccSignature), journey.failure());
            QCOMPARE(journey.pos().payments().sales().size(), 1);
            QVERIFY(near(journey.pos().payments().sales().front().amount,
                         ownTotal + TakingOrderProvider::instance().ccSurchargeAmount()));
        } else {
            QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::cashPaymentComplete), journey.failure());
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
        }
        QCOMPARE(journey.pos().orders().order(other)->orderStatus, u"open"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The server refuses to read the order (404): nothing can be paid, and the guest is told so in
    // their words, with the order's number, and leaves: starting over voids the order; the counter
    // takes it printed and unlocked, not voided.
    void aRefusedReadLetsTheGuestLeave_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Language>("language");
        QTest::newRow("start over") << u"orderNotConfirmedStartOver"_s << Language::English;
        QTest::newRow("see the counter") << u"orderNotConfirmedCounter"_s << Language::Chinese;
    }

    void aRefusedReadLetsTheGuestLeave()
    {
        QFETCH(QString, answer);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(150) && journey.orderToReview(language, false), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString orderNumber = *journey.serverOrder()->orderNumber;
        journey.pos().faults().set(u"GET /api/Order/"_s + orderId, possim::Fault{.kind = possim::FaultKind::Status404});
        const qsizetype mark = journey.mark();

        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(answer); }));
        QCOMPARE(text(journey, u"orderNotConfirmedTitle"_s), Translator::instance().text(u"orderNotConfirmed.title"_s));
        QCOMPARE(text(journey, u"orderNotConfirmedHint"_s), Translator::instance().text(u"orderNotConfirmed.hint"_s));
        QCOMPARE(text(journey, u"orderNotConfirmedNumber"_s), u"# "_s + orderNumber);
        QVERIFY(Translator::instance().text(u"orderNotConfirmed.title"_s) != u"orderNotConfirmed.title"_s);

        QVERIFY2(journey.endOnAttract(answer), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        const bool startedOver = answer == u"orderNotConfirmedStartOver"_s;
        QVERIFY(journey.ui().waitFor([&] {
            return journey.pos().orders().order(orderId)->orderStatus == (startedOver ? u"void"_s : u"open"_s);
        }));
        if (!startedOver)
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        QVERIFY(journey.pos().payments().sales().isEmpty());
        QVERIFY(!journey.callsSince(mark).contains(u"GET /api/Order/hold"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestPosOrderJourney)
#include "tst_posorderjourney.moc"
