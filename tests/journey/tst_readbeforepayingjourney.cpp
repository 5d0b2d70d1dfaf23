// The read of the order before money moves, through the real application against the POS
// simulator, in both languages:
// - an order paid on the POS server behind the kiosk's back (at the counter) while the guest is on
//   the review, the tip screen or the wallet's scanner: nothing more is asked of the card or the
//   wallet, and the guest is told and goes on to the receipt choice;
// - a POS server that lists an order's lines newest first: the order read is the one shown, and
//   nothing stops the payment.
// Each is checked against what the simulator received and the order it holds in the end.

#include "guestjourney.h"

#include "orderservice.h"
#include "paymentservice.h"
#include "vendorservice.h"

#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/tipinputpagestate.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "ui/translator.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

namespace {

constexpr int kFirstAddress = 195;

// Where the guest is when the order is paid behind the kiosk's back.
enum class PaidWhile { OnReview, OnCardTip, OnWalletTip, OnWalletScanner };
// The store's one way to pay.
enum class OnlyWay { Cash, Card };

QString words(const char *key)
{
    return Translator::instance().text(QString::fromLatin1(key));
}

QStringList lineIds(const orderApiV2::Order &order)
{
    QStringList ids;
    if (!order.seatList.empty()) {
        for (const auto &line : order.seatList.front().detailsList)
            ids << line.id.value_or(QString());
    }
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(PaidWhile)
Q_DECLARE_METATYPE(OnlyWay)

class TestReadBeforePayingJourney : public QObject
{
    Q_OBJECT

private slots:
    // The order is paid on the POS server while the guest is on the review, the tip screen or the
    // wallet's scanner. The next money step reads it: nothing is asked of the card or the wallet,
    // the guest is told the order is paid, in their language, and goes on to the receipt choice; the
    // order is unlocked and sent nowhere (its kitchen is whoever paid it).
    void anOrderPaidMeanwhileIsNotPaidAgain_data()
    {
        QTest::addColumn<PaidWhile>("paidWhile");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("on the review, then the payment method",
                                             [](QTestData &row) { row << PaidWhile::OnReview; });
        GuestJourney::addRowsInBothLanguages("on the card's tip screen", [](QTestData &row) { row << PaidWhile::OnCardTip; });
        GuestJourney::addRowsInBothLanguages("on the wallet's tip screen", [](QTestData &row) { row << PaidWhile::OnWalletTip; });
        GuestJourney::addRowsInBothLanguages("on the wallet's scanner", [](QTestData &row) { row << PaidWhile::OnWalletScanner; });
    }

    void anOrderPaidMeanwhileIsNotPaidAgain()
    {
        QFETCH(PaidWhile, paidWhile);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToReview(language, false), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        qsizetype mark = 0;
        const auto paidNow = [&] {
            mark = journey.mark();
            return journey.payOnThePosServer(orderId);
        };

        if (paidWhile == PaidWhile::OnReview) {
            QVERIFY2(paidNow(), journey.failure());
            QVERIFY2(journey.checkOut(RouteNames::receipt), journey.failure());
        } else {
            const bool card = paidWhile == PaidWhile::OnCardTip;
            QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
            QVERIFY2(journey.choosePayment(card ? u"cardTile"_s : u"walletTile1"_s, RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(card ? TipInputPageState::kNoTip : 1), journey.failure());
            if (card) {
                QVERIFY2(paidNow(), journey.failure());
                QVERIFY2(journey.confirmTip(RouteNames::receipt), journey.failure());
            } else {
                if (paidWhile == PaidWhile::OnWalletTip)
                    QVERIFY2(paidNow(), journey.failure());
                QVERIFY2(journey.confirmTip(RouteNames::qrcodePay), journey.failure());
                QVERIFY(journey.ui().waitFor([&] { return journey.stateOf<QrcodePayState>(u"scanner"_s) != nullptr; }));
                QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"scanningView"_s); }));
                if (paidWhile == PaidWhile::OnWalletScanner)
                    QVERIFY2(paidNow(), journey.failure());
                journey.scan(u"NOW-42"_s);
                QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            }
        }
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QVERIFY2(journey.toastsShown().contains(words("alreadyPaid.toast")), qPrintable(journey.toastsShown().join(u" | ")));
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
        const QStringList calls = journey.allCallsSince(mark);
        for (const QString &none : {u"POST /api/pax/pay"_s, u"POST /payment/citcon/pay"_s, u"POST /v2/Payment/credit-card"_s,
                                    u"POST /api/Details/send/all"_s, u"POST /api/Order/void"_s})
            QVERIFY2(!calls.contains(none), qPrintable(calls.join(u", ")));
        QVERIFY(journey.pos().payments().sales().isEmpty());
        QVERIFY(journey.pos().vendor().wallets().isEmpty());
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.orderStatus, u"paid"_s);
        QCOMPARE(paid.paymentList.size(), 1u);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The POS server lists an order's lines newest first; the kiosk shows them as added. The read
    // before the money moves finds the same order, only in another order of lines: a cash-only
    // store's check-out places the order on its first tap, and a cards-only store's sale goes on the
    // tip's first confirm. The guest is never told the order was updated.
    void linesListedNewestFirstStopNothing_data()
    {
        QTest::addColumn<OnlyWay>("onlyWay");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("cash only, the review's check-out", [](QTestData &row) { row << OnlyWay::Cash; });
        GuestJourney::addRowsInBothLanguages("cards only, the tip's confirm", [](QTestData &row) { row << OnlyWay::Card; });
    }

    void linesListedNewestFirstStopNothing()
    {
        QFETCH(OnlyWay, onlyWay);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        journey.pos().setLinesNewestFirst(true);
        journey.useSimulatedCardTerminal();
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, onlyWay == OnlyWay::Card);
        QVERIFY2(journey.startOrder(u"to go"_s, language), journey.failure());
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        QVERIFY(setting);
        setting->acceptCashPmt = onlyWay == OnlyWay::Cash;
        setting->acceptCitconPmt = false;
        setting->displayCustomerName = false;
        QSet<qint64> taken;
        for (int dish = 0; dish < 3; ++dish) {
            const auto tile = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
                return !MenuPageState::opensOptions(link) && !taken.contains(link.menuItemID.value_or(0));
            });
            QVERIFY(tile);
            QVERIFY2(journey.tapTile(*tile), journey.failure());
            taken.insert(tile->menuItemId);
        }
        QVERIFY2(journey.openReview(), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        // The kiosk shows the lines as added, as the POS server keeps them; its answers list them the
        // other way round.
        const QStringList shown = lineIds(TakingOrderProvider::instance().order());
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown, lineIds(*journey.serverOrder()));

        const qsizetype mark = journey.mark();
        if (onlyWay == OnlyWay::Cash) {
            QVERIFY2(journey.checkOut(RouteNames::cashPaymentComplete), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
            QCOMPARE(journey.allCallsSince(mark).count(u"GET /api/Order/hold"_s), 1);
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
        } else {
            QVERIFY2(journey.checkOut(RouteNames::tipInput), journey.failure());
            QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
            QCOMPARE(journey.pos().payments().sales().size(), 1);
            QVERIFY2(journey.signAndPay(), journey.failure());
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
            QCOMPARE(journey.pos().orders().order(orderId)->paymentList.size(), 1u);
        }
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QVERIFY2(!journey.toastsShown().contains(words("orderUpdated")), qPrintable(journey.toastsShown().join(u" | ")));
        QVERIFY(journey.logsSince(mark).filter(u"the order differs from the one shown"_s).isEmpty());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestReadBeforePayingJourney)
#include "tst_readbeforepayingjourney.moc"
