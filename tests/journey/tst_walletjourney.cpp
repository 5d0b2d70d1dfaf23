// The guest's wallet payment through the real application against the POS simulator: an order
// reviewed and checked out to the payment method screen, the wallet's tile, the tip screen, the
// wallet's scanner with a code paid at once (or refused first and tried again), the receipt choice
// with an e-mail or a text receipt, and "done" back on the attract screen; or the scanner left alone
// until the order is given up. What the POS server and its vendor services received and the order's
// final state (paid, or void, and never left locked) are checked.

#include "guestjourney.h"

#include "orderservice.h"
#include "vendorservice.h"

#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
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
        if (!journey.start(175))
            return nullptr;
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        if (!journey.startOrder(u"to go"_s, GuestJourney::Language::Chinese))
            return nullptr;
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        if (!setting || !journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }))
            return nullptr;
        setting->acceptCashPmt = true;
        setting->acceptCitconPmt = true;
        setting->displayCustomerName = false;
        setting->receiptOptions = {};
        for (const rec::Json &entry : rec::parse(R"([{"receiptOption":0},{"receiptOption":1},{"receiptOption":2}])"))
            setting->receiptOptions.push_back(entry);
        const auto plain = journey.findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
        if (!plain || !journey.tapTile(*plain) || !journey.openReview()
            || !journey.checkOut(RouteNames::paymentMethod)
            || !journey.choosePayment(u"walletTile1"_s, RouteNames::tipInput) || !journey.chooseTip(1)
            || !journey.confirmTip(RouteNames::qrcodePay))
            return nullptr;
        QrcodePayState *qr = nullptr;
        if (!journey.ui().waitFor([&] { return (qr = journey.stateOf<QrcodePayState>(u"scanner"_s)) != nullptr; })
            || !journey.ui().waitFor([&] { return journey.ui().isShown(u"scanningView"_s); }))
            return nullptr;
        return qr;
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
        QrcodePayState *qr = toScanner(journey);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;

        // A refused code leaves the order open; "try again" goes back to the scanner.
        qsizetype mark = journey.mark();
        for (const QString &code : codes.mid(0, codes.size() - 1)) {
            journey.scan(code);
            QVERIFY(journey.ui().waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::InvalidBarcode); }));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgain"_s); }));
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
            QVERIFY(journey.ui().tap(u"tryAgain"_s));
            QVERIFY(journey.ui().waitFor([&] { return !journey.ui().isShown(u"processingDialog"_s); }));
            QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
        }
        QCOMPARE(journey.pos().vendor().messages().size(), 0);

        // The good code pays at once; the success notice stands for its delay on the kiosk's clock,
        // then the receipt choice.
        journey.scan(codes.last());
        QVERIFY(journey.ui().waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::Success); }));
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }));
        QCOMPARE(journey.route(), QString(RouteNames::qrcodePay));
        journey.clock().advance(QrcodePayState::kSuccessDelay);
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        // One pay per code, answered at once (no inquiry, no cancel); then the kitchen and the unlock.
        QStringList expected;
        for (qsizetype i = 0; i < codes.size(); ++i)
            expected << u"POST /payment/citcon/pay"_s;
        expected << u"GET /api/Order/lock/"_s + orderId << u"POST /api/Details/send/all"_s << u"GET /api/Order/unlock"_s;
        QCOMPARE(journey.allCallsSince(mark), expected);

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

        // "done": back on the attract screen in English, the order paid and free.
        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A refused code whose dialog nobody answers: the screen's own idle notice after its time, the
    // countdown, then the order is given up ("Customer left"), unlocked, and the kiosk is back on
    // the attract screen in English.
    void walletLeftToTimeOut()
    {
        GuestJourney journey;
        QrcodePayState *qr = toScanner(journey);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const qsizetype mark = journey.mark();
        journey.scan(u"BAD-9"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgain"_s); }));

        journey.clock().advance(QrcodePayState::kIdleTime);
        QVERIFY(journey.ui().waitFor([&] { return qr->showCountdown() && qr->secondsLeft() == QrcodePayState::kCountdownFrom; }));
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
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"void"_s; }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.mid(0, 2), QStringList({u"POST /payment/citcon/pay"_s, u"POST /api/Order/void"_s}));
        QVERIFY2(calls.contains(u"GET /api/Order/unlock"_s), qPrintable(calls.join(u", ")));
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
