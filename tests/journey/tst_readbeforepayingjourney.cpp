// The read of the order before money moves, through the real application against the POS
// simulator, in both languages:
// - an order paid on the POS server behind the kiosk's back (at the counter) while the guest is on
//   the review, the tip screen or the wallet's scanner: nothing more is asked of the card or the
//   wallet, and the guest is told and goes on to the receipt choice;
// - an order voided on the POS server behind the kiosk's back while the guest is on the payment
//   method, the card's tip screen or the wallet's scanner: no money moves, and the guest is told the
//   order is no longer open and starts over or sees the counter;
// - an order the POS server refuses to read, or one whose every line was taken off there, when the
//   card's sale or the wallet's pay is to start: the guest who walks away from the dialog that says
//   so leaves the kiosk on the attract screen, the order unlocked for the counter and never voided;
// - a POS server that sends a balance of 0 for an order with nothing paid: the card asks the
//   order's total, once;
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
#include "services/order/openordermark.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "services/util/amounts.h"
#include "ui/appshell.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

constexpr int kFirstAddress = 195;

// Where the guest is when the order is paid behind the kiosk's back.
enum class PaidWhile { OnReview, OnCardTip, OnWalletTip, OnWalletScanner };
// Where the guest is when the order is voided behind the kiosk's back, and the money step that
// follows: the cash tile, the card's tip confirm, the wallet's scan.
enum class VoidedWhile { OnPaymentMethod, OnCardTip, OnWalletScanner };
// The store's one way to pay.
enum class OnlyWay { Cash, Card };
// What the read before the card's sale or the wallet's pay finds: the POS server refuses to read
// the order, or every line of it was taken off there.
enum class Unpayable { ReadRefused, NothingOnIt };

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
Q_DECLARE_METATYPE(VoidedWhile)
Q_DECLARE_METATYPE(OnlyWay)
Q_DECLARE_METATYPE(Unpayable)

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

    // The staff void the order on the POS server (its status "void", its balance as it was) while
    // the guest is on the payment method, the card's tip screen or the wallet's scanner. The money
    // step that follows reads it and moves nothing: no hold, no sale, no wallet pay, no record. The
    // guest is told in their words that the order is no longer open, with its number (that dialog
    // alone, no "updated" toast beside it), and starts over (English rows), sees the counter
    // (Chinese rows) or walks away (the idle time-out ends the dialog as its choices do); nothing
    // voids the order again or prints it, and the kiosk logs why the step did not start.
    void aVoidedOrderIsNotPaid_data()
    {
        QTest::addColumn<VoidedWhile>("voidedWhile");
        QTest::addColumn<bool>("leftAlone");
        QTest::addColumn<Language>("language");
        for (const bool leftAlone : {false, true}) {
            const auto name = [&](const char *where) {
                return QByteArray(where) + (leftAlone ? ", left to the idle time-out" : "");
            };
            GuestJourney::addRowsInBothLanguages(name("on the payment method, then cash").constData(), [=](QTestData &row) {
                row << VoidedWhile::OnPaymentMethod << leftAlone;
            });
            GuestJourney::addRowsInBothLanguages(name("on the card's tip screen").constData(),
                                                 [=](QTestData &row) { row << VoidedWhile::OnCardTip << leftAlone; });
            GuestJourney::addRowsInBothLanguages(name("on the wallet's scanner").constData(),
                                                 [=](QTestData &row) { row << VoidedWhile::OnWalletScanner << leftAlone; });
        }
    }

    void aVoidedOrderIsNotPaid()
    {
        QFETCH(VoidedWhile, voidedWhile);
        QFETCH(bool, leftAlone);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        // The application's idle time-out: the order screens' void.
        OrderIdleActions::install(journey.shell().idleActions());
        const auto voidNow = [&] {
            // The next read of the order comes after the staff voided it.
            journey.pos().faults().set(u"GET /api/Order/*"_s,
                                       possim::Fault{.kind = possim::FaultKind::VoidedBehind, .times = 1});
            return journey.mark();
        };
        qsizetype mark = 0;
        QString logPrefix;
        switch (voidedWhile) {
        case VoidedWhile::OnPaymentMethod:
            QVERIFY2(journey.orderToPaymentMethod(language, false), journey.failure());
            mark = voidNow();
            QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::paymentMethod), journey.failure());
            logPrefix = u"cash payment -- "_s;
            break;
        case VoidedWhile::OnCardTip:
            QVERIFY2(journey.orderToCardTip(language), journey.failure());
            mark = voidNow();
            QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
            logPrefix = u"credit card payment -- "_s;
            break;
        case VoidedWhile::OnWalletScanner:
            QVERIFY(journey.orderToWalletScanner(language));
            mark = voidNow();
            journey.scan(u"NOW-42"_s);
            logPrefix = u"citcon pay -- "_s;
            break;
        }
        const QString orderId = *journey.serverOrder()->id;
        const QString orderNumber = *journey.serverOrder()->orderNumber;
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"orderNotConfirmedTitle"_s); }));
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QCOMPARE(uitest::textOf(journey.ui().find(u"orderNotConfirmedTitle"_s)), words("orderVoided.title"));
        QCOMPARE(uitest::textOf(journey.ui().find(u"orderNotConfirmedHint"_s)), words("orderVoided.hint"));
        QCOMPARE(uitest::textOf(journey.ui().find(u"orderNotConfirmedNumber"_s)), u"# "_s + orderNumber);
        QVERIFY(words("orderVoided.title") != u"orderVoided.title"_s);

        QVERIFY2(!journey.toastsShown().contains(words("orderUpdated")), qPrintable(journey.toastsShown().join(u" | ")));

        const QString answer = language == Language::English ? u"orderNotConfirmedStartOver"_s : u"orderNotConfirmedCounter"_s;
        QVERIFY2(leftAlone ? journey.leaveAlone() : journey.endOnAttract(answer), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));
        QVERIFY(!OpenOrderMark::isSet(orderId));
        const QString logged = logPrefix + u"not started: the order is no longer open (status \"void\")"_s;
        QVERIFY2(journey.ui().waitFor([&] { return !journey.logsSince(mark).filter(logged).isEmpty(); }),
                 qPrintable(journey.logsSince(mark).join(u"\n")));
        // Past every pause of a void's tries.
        QVERIFY2(journey.waitForRest(), journey.failure());
        journey.clock().advance(3min);
        QVERIFY2(journey.waitForRest(), journey.failure());
        const QStringList calls = journey.allCallsSince(mark);
        for (const QString &none : {u"GET /api/Order/hold"_s, u"POST /api/pax/pay"_s, u"POST /payment/citcon/pay"_s,
                                    u"POST /v2/Payment/credit-card"_s, u"POST /api/Details/send/all"_s,
                                    u"POST /api/Order/void"_s})
            QVERIFY2(!calls.contains(none), qPrintable(calls.join(u", ")));
        QVERIFY(journey.pos().payments().sales().isEmpty());
        QVERIFY(journey.pos().vendor().wallets().isEmpty());
        QCOMPARE(journey.pos().payments().receiptsRendered(), 0);
        const orderApiV2::Order &voided = *journey.pos().orders().order(orderId);
        QCOMPARE(voided.orderStatus, u"void"_s);
        QVERIFY(voided.paymentList.empty());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The card's sale or the wallet's pay does not start: the POS server refuses to read the order,
    // or nothing is left on it. The card and wallet screens hold their own idle time-outs quiet by
    // then; a guest who walks away from the dialog still leaves the kiosk on the attract screen, and
    // the dialog ends as its counter's choice does: the order unlocked once, printed for the staff
    // when the POS server would not read it, and nothing else sent (no void, no payment).
    void anUnpayableOrderLeftAloneGoesToTheCounter_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<Unpayable>("unpayable");
        QTest::newRow("card, read refused") << true << Unpayable::ReadRefused;
        QTest::newRow("card, nothing on it") << true << Unpayable::NothingOnIt;
        QTest::newRow("wallet, read refused") << false << Unpayable::ReadRefused;
        QTest::newRow("wallet, nothing on it") << false << Unpayable::NothingOnIt;
    }

    void anUnpayableOrderLeftAloneGoesToTheCounter()
    {
        QFETCH(bool, card);
        QFETCH(Unpayable, unpayable);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        // The application's idle time-out: the order screens' void.
        OrderIdleActions::install(journey.shell().idleActions());
        if (card)
            QVERIFY2(journey.orderToCardTip(Language::English), journey.failure());
        else
            QVERIFY(journey.orderToWalletScanner(Language::English));
        const QString orderId = *journey.serverOrder()->id;
        const qsizetype mark = journey.mark();
        if (unpayable == Unpayable::ReadRefused)
            journey.pos().faults().set(u"GET /api/Order/"_s + orderId, possim::Fault{.kind = possim::FaultKind::Status404});
        else
            QVERIFY2(journey.takeEveryLineOffOnThePosServer(orderId), journey.failure());
        if (card)
            QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        else
            journey.scan(u"NOW-42"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"orderNotConfirmedTitle"_s); }));
        QCOMPARE(uitest::textOf(journey.ui().find(u"orderNotConfirmedTitle"_s)),
                 words(unpayable == Unpayable::ReadRefused ? "orderNotConfirmed.title" : "nothingToPay.title"));

        QVERIFY2(journey.leaveAlone(), journey.failure());
        QVERIFY(!journey.ui().isShown(u"orderNotConfirmedTitle"_s));
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        // Past every pause of a void's tries.
        QVERIFY2(journey.waitForRest(), journey.failure());
        journey.clock().advance(3min);
        QVERIFY2(journey.waitForRest(), journey.failure());
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"GET /api/Order/unlock"_s), 1);
        for (const QString &none : {u"POST /api/Order/void"_s, u"GET /api/Order/hold"_s, u"POST /api/pax/pay"_s,
                                    u"POST /payment/citcon/pay"_s, u"POST /v2/Payment/credit-card"_s,
                                    u"POST /api/Details/send/all"_s})
            QVERIFY2(!calls.contains(none), qPrintable(calls.join(u", ")));
        QCOMPARE(journey.pos().payments().receiptsRendered(), unpayable == Unpayable::ReadRefused ? 1 : 0);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QVERIFY(journey.pos().payments().sales().isEmpty());
        QVERIFY(journey.pos().vendor().wallets().isEmpty());
        QVERIFY(!OpenOrderMark::isSet(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A POS server that fills an order's balance in only once a payment comes answers 0 for an
    // order with nothing paid. The guest is asked the order's total, and the card sells it once:
    // the guest is never told there is nothing to pay.
    void anUnpaidOrderWhoseBalanceReadsZeroIsPaidInFull_data()
    {
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("card", [](QTestData &) {});
    }

    void anUnpaidOrderWhoseBalanceReadsZeroIsPaidInFull()
    {
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        journey.pos().faults().set(u"/*"_s, possim::Fault{.kind = possim::FaultKind::BalanceZeroUntilPaid});
        const qsizetype mark = journey.mark();
        QVERIFY2(journey.orderToCardTip(language), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const double total = *journey.pos().orders().order(orderId)->totalAmount;
        QVERIFY(total > 0);
        QCOMPARE(TakingOrderProvider::instance().order().balanceAmount, std::optional(0.0));
        auto *tip = journey.stateOf<TipInputPageState>(u"confirmButton"_s);
        QVERIFY(tip);
        QCOMPARE(tip->bannerTotal(), total + TakingOrderProvider::instance().ccSurchargeAmount());

        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        QCOMPARE(journey.pos().payments().sales().front().amount,
                 MathHelper::roundDouble(total + TakingOrderProvider::instance().ccSurchargeAmount()));
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
        QCOMPARE(journey.pos().orders().order(orderId)->paymentList.size(), 1u);
        QCOMPARE(journey.allCallsSince(mark).count(u"POST /api/pax/pay"_s), 1);
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        for (const char *key : {"alreadyPaid.toast", "orderUpdated"})
            QVERIFY2(!journey.toastsShown().contains(words(key)), qPrintable(journey.toastsShown().join(u" | ")));
        QVERIFY(!journey.ui().isShown(u"orderNotConfirmedTitle"_s));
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
