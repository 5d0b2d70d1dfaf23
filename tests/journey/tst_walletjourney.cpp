// The guest's wallet payment through the real application against the POS simulator: an order with
// one item, the tip screen, the wallet's scanner with a code paid at once (or refused first and
// tried again), the receipt choice and an e-mail receipt, and "done" back on the attract screen,
// with what the POS server and its vendor services received and the order paid and unlocked.

#include "guestjourney.h"

#include "orderservice.h"
#include "vendorservice.h"

#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/textoremailstate.h"
#include "pages/tipinputpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/store/settingsprovider.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The state object of the page that shows the named item.
template<typename State>
State *stateOf(GuestJourney &journey, const QString &itemOnPage)
{
    for (QQuickItem *item = journey.ui().find(itemOnPage); item; item = item->parentItem())
        if (auto *state = item->findChild<State *>(QString(), Qt::FindDirectChildrenOnly))
            return state;
    return nullptr;
}

// Every request since the mark on any of the simulator's services, log lines left out, as
// "METHOD /path".
QStringList allCallsSince(GuestJourney &journey, qsizetype from)
{
    QStringList list;
    const auto &log = journey.pos().requests();
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log[i].target->startsWith(QLatin1String("/api/Log/")))
            continue;
        list.append(*log[i].method + QLatin1Char(' ') + log[i].target->section(QLatin1Char('?'), 0, 0));
    }
    return list;
}

// The scanner types the code as keys, then Return, into the field that holds the focus.
void scan(GuestJourney &journey, const QString &code)
{
    for (const QChar c : code)
        QTest::keyClick(&journey.ui().view(), c.toLatin1());
    QTest::keyClick(&journey.ui().view(), Qt::Key_Return);
    journey.ui().settle();
}

} // namespace

class TestWalletJourney : public QObject
{
    Q_OBJECT

private slots:
    void walletPaymentAndEmailReceipt_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("paid at once") << QStringList{u"NOW-1"_s};
        QTest::newRow("refused, tried again, paid") << QStringList{u"BAD-1"_s, u"NOW-2"_s};
    }

    void walletPaymentAndEmailReceipt()
    {
        QFETCH(QStringList, codes);
        GuestJourney journey;
        QVERIFY2(journey.start(175), journey.failure());
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::Chinese), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }));
        const auto plain = journey.findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
        QVERIFY(plain);
        QVERIFY2(journey.tapTile(*plain), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY(SettingsProvider::instance().selfOrderSetting);
        SettingsProvider::instance().selfOrderSetting->displayCustomerName = false;
        SettingsProvider::instance().selfOrderSetting->receiptOptions = {};
        for (const rec::Json &entry : rec::parse(R"([{"receiptOption":0},{"receiptOption":1},{"receiptOption":2}])"))
            SettingsProvider::instance().selfOrderSetting->receiptOptions.push_back(entry);

        // The tip screen for the wallet: a preset tip, then the wallet's scanner.
        journey.nav().pushNamed(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kQrcode));
        QVERIFY2(journey.waitForRoute(RouteNames::tipInput), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmButton"_s); }));
        QVERIFY(journey.ui().tap(u"preset_1"_s));
        QVERIFY(journey.ui().tap(u"confirmButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::qrcodePay), journey.failure());
        QrcodePayState *qr = nullptr;
        QVERIFY(journey.ui().waitFor([&] { return (qr = stateOf<QrcodePayState>(journey, u"scanner"_s)) != nullptr; }));
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"scanningView"_s); }));

        // A refused code leaves the order open; "try again" goes back to the scanner.
        qsizetype mark = journey.mark();
        for (const QString &code : codes.mid(0, codes.size() - 1)) {
            scan(journey, code);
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
        scan(journey, codes.last());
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
        QCOMPARE(allCallsSince(journey, mark), expected);

        // The e-mail receipt: the address on the keyboard, then the message call.
        mark = journey.mark();
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"emailOption"_s); }));
        QVERIFY(journey.ui().tap(u"emailOption"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::textOrEmail), journey.failure());
        TextOrEmailState *entry = nullptr;
        QVERIFY(journey.ui().waitFor([&] { return (entry = stateOf<TextOrEmailState>(journey, u"entryField"_s)) != nullptr; }));
        QVERIFY(journey.ui().isShown(u"keyboard"_s));
        for (const QChar c : u"lin@example.com"_s)
            entry->keyPress(QString(c), QString(c), false, -1);
        QVERIFY(journey.ui().tap(u"confirmButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::ccPaymentComplete), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().vendor().messages().size() == 1; }));
        QCOMPARE(journey.pos().vendor().messages().front().to, std::optional(u"lin@example.com"_s));
        QCOMPARE(journey.pos().vendor().messages().front().type, std::optional(u"email"_s));
        QCOMPARE(allCallsSince(journey, mark), QStringList{u"POST /messages/"_s});

        // "done": back on the attract screen in English, the order paid and free.
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"doneButton"_s); }));
        QVERIFY(journey.ui().tap(u"doneButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), u"en_US"_s);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestWalletJourney)
#include "tst_walletjourney.moc"
