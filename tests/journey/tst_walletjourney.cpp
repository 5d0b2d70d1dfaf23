// The guest's wallet payment through the real application against the POS simulator: an order
// reviewed and checked out to the payment method screen, the wallet's tile, the tip screen, the
// wallet's scanner with a code paid at once (or refused first and tried again), the receipt choice
// with an e-mail or a text receipt, and "done" back on the attract screen; or the scanner left alone
// until the order is given up. What the POS server and its vendor services received and the order's
// final state (paid, or void, and never left locked) are checked.

#include "guestjourney.h"
#include "support/kioskrest.h"
#include "services/cart/walletoutcome.h"
#include "tst_possimulator_support.h"

#include "orderservice.h"
#include "vendorservice.h"

#include "pages/qrcodepaystate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/cart/citconpaymentprovider.h"
#include "services/order/takingorderprovider.h"
#include "ui/appshell.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "support/faultproxy.h"
#include "ui/translator.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestWalletJourney : public QObject
{
    Q_OBJECT

    // An order with one item, reviewed and checked out; the wallet's tile, a preset tip, and the
    // scanner waiting for a code. Every receipt kind offered, no customer name asked.
    static QrcodePayState *toScanner(GuestJourney &journey)
    {
        return journey.start(175) ? journey.orderToWalletScanner(GuestJourney::Language::Chinese) : nullptr;
    }

    // The scanner reached (toScanner) and the order it pays; no scanner when the way there failed.
    struct Scanner
    {
        QrcodePayState *qr = nullptr;
        QString orderId;
    };
    static Scanner onScanner(GuestJourney &journey)
    {
        QrcodePayState *qr = toScanner(journey);
        return qr ? Scanner{qr, *journey.serverOrder()->id} : Scanner{};
    }

    // The amount the scanner's banner shows, without the "total" label before it.
    static QString bannerAmount(GuestJourney &journey)
    {
        QQuickItem *banner = journey.ui().find(u"totalBanner"_s);
        auto *text = banner ? banner->findChild<QQuickItem *>(u"totalText"_s) : nullptr;
        if (!text)
            return QString();
        const QString shown = text->property("text").toString();
        return shown.mid(shown.indexOf(u'$'));
    }

private slots:
    void walletPaymentAndReceipt_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentTo"); // as shown: the phone number with its dashes
        QTest::newRow("paid at once, an e-mail receipt")
            << QStringList{u"NOW-1"_s} << u"email"_s << u"lin@example.com"_s << u"lin@example.com"_s;
        QTest::newRow("refused, tried again, paid, a text receipt")
            << QStringList{u"BAD-1"_s, u"NOW-2"_s} << u"text"_s << u"4155550123"_s << u"415-555-0123"_s;
    }

    void walletPaymentAndReceipt()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, receipt);
        QFETCH(QString, typed);
        QFETCH(QString, sentTo);
        GuestJourney journey;
        const Scanner at = onScanner(journey);
        QVERIFY2(at.qr, journey.failure());
        const QString banner = bannerAmount(journey);

        // A refused code leaves the order open; "try again" goes back to the scanner.
        qsizetype mark = journey.mark();
        for (const QString &code : codes.mid(0, codes.size() - 1)) {
            journey.scan(code);
            QVERIFY(journey.ui().waitFor([&] { return at.qr->paymentStatus() == int(QrcodePayState::InvalidBarcode); }));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgain"_s); }));
            QCOMPARE(journey.pos().orders().order(at.orderId)->orderStatus, u"open"_s);
            QVERIFY(journey.ui().tap(u"tryAgain"_s));
            QVERIFY(journey.ui().waitFor([&] { return !journey.ui().isShown(u"processingDialog"_s); }));
            QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
        }
        QCOMPARE(journey.pos().vendor().messages().size(), 0);

        // The good code pays at once; the success notice stands for its delay on the kiosk's clock,
        // then the receipt choice.
        journey.scan(codes.last());
        QVERIFY(journey.ui().waitFor([&] { return at.qr->paymentStatus() == int(QrcodePayState::Success); }));
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(at.orderId)->orderStatus == u"paid"_s; }));
        QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
        journey.clock().advance(QrcodePayState::kSuccessDelay);
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(at.orderId); }));
        // One pay per code, each after a read of the order, answered at once (no inquiry, no
        // cancel); then the order read back, with nothing left to pay: the kitchen and the unlock.
        QStringList expected;
        for (qsizetype i = 0; i < codes.size(); ++i)
            expected << u"GET /api/Order/"_s + at.orderId << u"POST /payment/citcon/pay"_s;
        expected << u"GET /api/Order/"_s + at.orderId << u"GET /api/Order/lock/"_s + at.orderId
                 << u"POST /api/Details/send/all"_s << u"GET /api/Order/unlock"_s;
        QCOMPARE(journey.allCallsSince(mark), expected);
        // The banner showed what the wallet was charged: the order's total and the tip.
        const orderApiV2::Order &paid = *journey.pos().orders().order(at.orderId);
        QVERIFY(paid.tipsAmount.value_or(0) > 0);
        QCOMPARE(journey.pos().vendor().wallets().last().total, *paid.totalAmount);
        QCOMPARE(banner, u"$"_s + QString::number(*paid.totalAmount, 'f', 2));

        // The receipt: the phone number on the number pad, or the address on the keyboard; then the
        // message call.
        mark = journey.mark();
        const QString option = receipt == u"email"_s ? u"emailOption"_s : u"textOption"_s;
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(option); }));
        QVERIFY(journey.ui().tap(option));
        QVERIFY2(journey.waitForRoute(RouteNames::textOrEmail), journey.failure());
        TextOrEmailState *entry = nullptr;
        QVERIFY(journey.ui().waitFor([&] { return (entry = journey.stateOf<TextOrEmailState>(u"entryField"_s)) != nullptr; }));
        if (receipt == u"email"_s) {
            QVERIFY(journey.ui().isShown(u"keyboard"_s));
            QVERIFY(!journey.ui().isShown(u"numberPad"_s));
            for (const QChar c : typed)
                entry->keyPress(QString(c), QString(c), false, -1);
        } else {
            QVERIFY(journey.ui().isShown(u"numberPad"_s));
            QVERIFY(!journey.ui().isShown(u"keyboard"_s));
            for (const QChar digit : typed)
                QVERIFY(journey.ui().tap(u"numberKey_"_s + digit));
            QCOMPARE(entry->phoneText(), u"415-555-0123"_s);
        }
        QVERIFY(journey.ui().tap(u"confirmButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::ccPaymentComplete), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().vendor().messages().size() == 1; }));
        QCOMPARE(journey.pos().vendor().messages().front().to, std::optional(sentTo));
        QCOMPARE(journey.pos().vendor().messages().front().type, std::optional(receipt));
        QCOMPARE(journey.allCallsSince(mark), QStringList{u"POST /messages/"_s});
        // The receipt is made from the paid order as read back: the tip and the total charged.
        const QString message = journey.pos().vendor().messages().front().message.value_or(QString());
        QVERIFY2(message.contains(u"Tips: $ "_s + QString::number(*paid.tipsAmount, 'f', 2) + u" \n Total: $ "_s
                                  + QString::number(*paid.totalAmount, 'f', 2)),
                 qPrintable(message));

        // "done": back on the attract screen in English, the order paid and free.
        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(journey.pos().orders().order(at.orderId)->orderStatus, u"paid"_s);
        QVERIFY(!journey.pos().orders().lockOf(at.orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The guest stands still on the scanner for more than a minute, then pays, and walks away from
    // the receipt choice: the idle question comes a minute later all the same, and the kiosk ends on
    // the attract screen in English with nothing of that guest's left to reach.
    void walletPaidLateThenWalkAway()
    {
        GuestJourney journey;
        const Scanner at = onScanner(journey);
        QVERIFY2(at.qr, journey.failure());
        // The tip screen's confirm was the last touch.
        journey.clock().advance(AppShell::kIdleTimeout + std::chrono::seconds(5));
        journey.ui().settle();
        QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
        QVERIFY(!journey.shell().askingIfIdle());

        journey.scan(u"NOW-7"_s);
        QVERIFY(journey.ui().waitFor([&] { return at.qr->paymentStatus() == int(QrcodePayState::Success); }));
        journey.clock().advance(QrcodePayState::kSuccessDelay);
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(at.orderId); }));

        // The minute runs from the receipt choice's arrival, not from the last touch.
        journey.clock().advance(AppShell::kIdleTimeout - std::chrono::milliseconds(1));
        journey.ui().settle();
        QVERIFY(!journey.shell().askingIfIdle());
        journey.clock().advance(std::chrono::milliseconds(1));
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"idleBox"_s); }));
        QVERIFY(journey.shell().askingIfIdle());
        journey.clock().advance(AppShell::kAnswerTimeout);
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tapToOrder"_s); }));
        QCOMPARE(Translator::instance().localeCode(), u"en_US"_s);
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(journey.pos().orders().order(at.orderId)->orderStatus, u"paid"_s);
        QCOMPARE(journey.pos().vendor().messages().size(), 0);

        // The next guest starts afresh: another order, nothing of the paid one's to reach.
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());
        QVERIFY(journey.ui().waitFor([&] {
            const orderApiV2::Order *opened = journey.serverOrder();
            return opened && opened->id != at.orderId && TakingOrderProvider::instance().order().id == opened->id;
        }));
        const orderApiV2::Order &next = TakingOrderProvider::instance().order();
        QVERIFY(!next.customerPhone || next.customerPhone->isEmpty());
        QVERIFY(!next.customerEmail || next.customerEmail->isEmpty());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A pay whose outcome the kiosk cannot know (the relay took it and answered too late, or never,
    // or its answer was lost on the way: the connection closed once the relay had paid, or went
    // silent; or a server error after it paid) is no decline, and the relay is never asked again:
    // the POS server's order settles it. An order that shows the payment goes the paid way (the
    // kitchen, the thank-you, the receipt choice); one that does not, after the kiosk's reads, sends
    // the guest to the counter with the order's number, told not to pay again, the order unlocked
    // and never voided.
    void walletOutcomeUnknownIsSettledByThePosOrder_data()
    {
        QTest::addColumn<int>("fault"); // of the simulator
        QTest::addColumn<FaultProxy::Fault>("networkFault"); // of a proxy in front of it
        QTest::addColumn<bool>("paid"); // the order shows the payment when the kiosk reads it
        QTest::addColumn<QString>("endStatus");
        // Settled by the relay ten seconds after the kiosk gave up: after its reads.
        QTest::newRow("slow: paid after the kiosk gave up")
            << int(possim::FaultKind::Slow) << FaultProxy::Fault::None << false << u"paid"_s;
        QTest::newRow("no answer") << int(possim::FaultKind::NoAnswer) << FaultProxy::Fault::None << false << u"open"_s;
        QTest::newRow("paid, then the connection closed")
            << int(possim::FaultKind::None) << FaultProxy::Fault::ForwardThenClose << true << u"paid"_s;
        QTest::newRow("paid, then silence")
            << int(possim::FaultKind::None) << FaultProxy::Fault::ForwardThenSilence << true << u"paid"_s;
        QTest::newRow("a server error, nothing paid")
            << int(possim::FaultKind::Status500) << FaultProxy::Fault::None << false << u"open"_s;
    }

    void walletOutcomeUnknownIsSettledByThePosOrder()
    {
        QFETCH(int, fault);
        QFETCH(FaultProxy::Fault, networkFault);
        QFETCH(bool, paid);
        QFETCH(QString, endStatus);
        GuestJourney journey;
        const Scanner at = onScanner(journey);
        QVERIFY2(at.qr, journey.failure());
        const QString number = journey.serverOrder()->orderNumber.value_or(QString());
        possim::Fault late;
        late.kind = possim::FaultKind(fault);
        late.delay = CitconPaymentProvider::kPayTimeout + std::chrono::seconds(10);
        journey.pos().faults().set(u"POST /payment/citcon/pay"_s, late);
        FaultProxy proxy;
        QVERIFY(simtest::putProxyInFront(proxy, journey.pos(), 200));
        proxy.addRule({"POST", "/payment/citcon/pay", networkFault});
        const qsizetype mark = journey.mark();

        journey.scan(u"NOW-8"_s);
        const auto atTheCounter = [&] { return journey.ui().isShown(u"cardChargedPanel"_s); };
        const auto paidOnScreen = [&] { return at.qr->paymentStatus() == int(QrcodePayState::Success); };
        const auto ended = [&] { return atTheCounter() || paidOnScreen(); };
        const auto held = [&] { return journey.pos().heldRequests() + proxy.held(); };
        // The pay's own limit while a fault holds it, then the pauses between the reads of the
        // order: the clock moves only while the kiosk waits on it.
        bool payGivenUp = false;
        while (!ended()) {
            QVERIFY(waitForRest(held));
            if (ended())
                break;
            const bool payHeld = !held().isEmpty() && !payGivenUp;
            payGivenUp = payGivenUp || payHeld;
            journey.clock().advance(payHeld ? CitconPaymentProvider::kPayTimeout : WalletOutcome::kReadPause);
        }
        // The line is on its way to the POS's log; it must be there before the clock runs on past
        // that call's own deadline.
        QVERIFY(journey.ui().waitFor([&] {
            const QStringList logs = journey.logsSince(mark);
            return std::any_of(logs.begin(), logs.end(), [&](const QString &l) {
                return l.startsWith(u"error: citcon payment outcome unknown -- order "_s + at.orderId + u", transaction none"_s);
            });
        }));
        const QString read = u"GET /api/Order/"_s + at.orderId;
        if (paid) {
            QVERIFY(paidOnScreen());
            journey.clock().advance(QrcodePayState::kSuccessDelay);
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
            // Read once, found paid, sent to the kitchen.
            QCOMPARE(journey.allCallsSince(mark).count(read), 2);
            QVERIFY(journey.allCallsSince(mark).contains(u"POST /api/Details/send/all"_s));
        } else {
            QVERIFY(atTheCounter());
            QVERIFY(!at.qr->dialogOpen());
            QCOMPARE(journey.ui().find(u"cardChargedTitle"_s)->property("text").toString(),
                     Translator::instance().text(u"ccProcessing.paymentUnconfirmed"_s));
            QCOMPARE(journey.ui().find(u"cardChargedNumber"_s)->property("text").toString(), u"# "_s + number);
            // The money step's own read, then the reads after the pay.
            QCOMPARE(journey.allCallsSince(mark).count(read), 1 + WalletOutcome::kReads);
            QVERIFY(!journey.allCallsSince(mark).contains(u"POST /api/Details/send/all"_s));
            journey.clock().advance(std::chrono::seconds(10));
            journey.ui().settle();
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(at.orderId)->orderStatus == endStatus; }));
            QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
            QCOMPARE(journey.nav().depth(), 1);
        }
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(at.orderId); }));
        // Nothing later gives the order up or pays it again: the scanner's own countdown is gone or
        // stopped.
        journey.clock().advance(std::chrono::seconds(120));
        journey.ui().settle();
        QCOMPARE(journey.pos().orders().order(at.orderId)->orderStatus, endStatus);
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /payment/citcon/pay"_s), 1);
        QCOMPARE(proxy.count("POST", "/payment/citcon/pay"), 1);
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QVERIFY2(calls.contains(u"GET /api/Order/unlock"_s), qPrintable(calls.join(u", ")));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A refused code whose dialog nobody answers: the screen's own idle notice after its time, the
    // countdown, then the order is given up ("Customer left"), unlocked, and the kiosk is back on
    // the attract screen in English.
    void walletLeftToTimeOut()
    {
        GuestJourney journey;
        const Scanner at = onScanner(journey);
        QVERIFY2(at.qr, journey.failure());
        const qsizetype mark = journey.mark();
        journey.scan(u"BAD-9"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgain"_s); }));

        journey.clock().advance(QrcodePayState::kIdleTime);
        QVERIFY(journey.ui().waitFor([&] { return at.qr->showCountdown() && at.qr->secondsLeft() == QrcodePayState::kCountdownFrom; }));
        QVERIFY(journey.ui().isShown(u"countdown"_s));
        for (int tick = 0; tick <= QrcodePayState::kCountdownFrom; ++tick) {
            QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
            journey.clock().advance(QrcodePayState::kTick);
            journey.ui().settle();
        }
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tapToOrder"_s); }));
        QCOMPARE(Translator::instance().localeCode(), u"en_US"_s);
        QCOMPARE(journey.nav().depth(), 1);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(at.orderId)->orderStatus == u"void"_s; }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(at.orderId); }));
        const QStringList calls = journey.allCallsSince(mark);
        QVERIFY2(calls.size() >= 3 && calls.mid(0, 2) == QStringList({u"GET /api/Order/"_s + at.orderId, u"POST /payment/citcon/pay"_s})
                     && calls.contains(u"POST /api/Order/void"_s),
                 qPrintable(calls.join(u", ")));
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
        QVERIFY(journey.ui().waitFor([&] {
            const QStringList logs = journey.logsSince(mark);
            return logs.contains(u"info: inactivity at: qrcode payment screen"_s) && logs.contains(u"info: delete inactivity order"_s);
        }));
        QCOMPARE(journey.pos().vendor().messages().size(), 0);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestWalletJourney)
#include "tst_walletjourney.moc"
