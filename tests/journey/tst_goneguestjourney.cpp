// Nothing of a guest outlives the guest. Through the real application against the simulator: the
// guest taps the review's "+" once more, and the POS server never answers it; then the guest is
// gone, by each way a guest leaves (the menu's cancel, the idle time-out, "Start Over" on the
// tip screen, the counter's dialog after a failed cash order, the charged-card dialog, the wallet's
// "We could not confirm your payment").
// Once the attract screen shows, no request names that guest's order any more (but the void of
// the order itself), however long the kiosk runs on: the "+" that gives up later raises no doubt,
// and nothing reads the order back.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"

#include "pages/qrcodepaystate.h"
#include "pages/tipinputpagestate.h"
#include "route/routenames.h"
#include "services/cart/walletoutcome.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"
#include "ui/translator.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

enum class Leave { MenuCancel, IdleTimeOut, StartOver, CounterDialog, CardChargedDialog, WalletNotConfirmed };

} // namespace

Q_DECLARE_METATYPE(Leave)

class TestGoneGuestJourney : public QObject
{
    Q_OBJECT

    // From the review with its "+" unanswered, the guest leaves that way; true once the attract
    // screen shows.
    static bool leave(GuestJourney &journey, Leave how)
    {
        switch (how) {
        case Leave::MenuCancel:
            return journey.ui().tap(u"viewOrderBack"_s) && journey.waitForMenu() && journey.cancelOrder();
        case Leave::IdleTimeOut:
            journey.clock().advance(AppShell::kIdleTimeout);
            if (!journey.ui().waitFor([&] { return journey.ui().isShown(u"idleYes"_s); }))
                return false;
            journey.clock().advance(AppShell::kAnswerTimeout);
            return journey.waitForAttract();
        case Leave::StartOver: {
            // The store takes cards alone: the check-out goes straight to the card's tip screen,
            // which reads nothing.
            auto &setting = SettingsProvider::instance().selfOrderSetting;
            setting->acceptCashPmt = false;
            setting->acceptCitconPmt = false;
            return journey.checkOut(RouteNames::tipInput) && journey.ui().tap(u"newOrderButton"_s)
                   && journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmYes"_s); })
                   && journey.ui().tap(u"confirmYes"_s) && journey.waitForAttract();
        }
        case Leave::CounterDialog:
            // The cash order's hold fails: the order goes to the counter, printed.
            journey.pos().faults().set(u"GET /api/Order/hold"_s, possim::Fault{.kind = possim::FaultKind::Status500});
            return journey.checkOut(RouteNames::paymentMethod) && journey.paymentMethodReady()
                   && journey.ui().tap(u"cashTile"_s)
                   && journey.ui().waitFor([&] { return journey.ui().isShown(u"payAtCounterOk"_s); })
                   && journey.endOnAttract(u"payAtCounterOk"_s);
        case Leave::CardChargedDialog:
            // The terminal approves; the POS server records the sale neither time.
            journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s,
                                       possim::Fault{.kind = possim::FaultKind::Status500});
            if (!journey.checkOut(RouteNames::paymentMethod) || !journey.paymentMethodReady()
                || !journey.choosePayment(u"cardTile"_s, RouteNames::tipInput)
                || !journey.chooseTip(TipInputPageState::kNoTip) || !journey.confirmTip(RouteNames::ccSignature)
                || !journey.signAndPay())
                return false;
            return journey.runClockUntil([&] { return journey.ui().isShown(u"cardChargedOk"_s); },
                                         TakingOrderProvider::kCardRecordRetryDelay, 4)
                   && journey.endOnAttract(u"cardChargedOk"_s);
        case Leave::WalletNotConfirmed:
            // The wallet's relay never answers the pay, and the order does not show it: "We could
            // not confirm your payment".
            journey.pos().faults().set(u"POST /payment/citcon/pay"_s, possim::Fault{.kind = possim::FaultKind::NoAnswer});
            if (!journey.checkOut(RouteNames::paymentMethod) || !journey.paymentMethodReady()
                || !journey.choosePayment(u"walletTile1"_s, RouteNames::tipInput) || !journey.chooseTip(1)
                || !journey.confirmTip(RouteNames::qrcodePay)
                || !journey.ui().waitFor([&] { return journey.stateOf<QrcodePayState>(u"scanner"_s) != nullptr; }))
                return false;
            journey.scan(u"NOW-8"_s);
            return journey.runClockUntil([&] { return journey.ui().isShown(u"cardChargedOk"_s); }, WalletOutcome::kReadPause,
                                         120)
                   && journey.textShown(u"cardChargedTitle"_s)
                          == Translator::instance().text(u"ccProcessing.paymentUnconfirmed"_s)
                   && journey.endOnAttract(u"cardChargedOk"_s);
        }
        return false;
    }

private slots:
    void noRequestNamesAGoneGuestsOrder_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::addColumn<Language>("language");
        QTest::newRow("the menu's cancel") << Leave::MenuCancel << Language::English;
        QTest::newRow("the idle time-out") << Leave::IdleTimeOut << Language::Chinese;
        QTest::newRow("Start Over") << Leave::StartOver << Language::Chinese;
        QTest::newRow("the counter's dialog") << Leave::CounterDialog << Language::English;
        QTest::newRow("the charged-card dialog") << Leave::CardChargedDialog << Language::English;
        QTest::newRow("the wallet's could-not-confirm dialog") << Leave::WalletNotConfirmed << Language::Chinese;
    }
    void noRequestNamesAGoneGuestsOrder()
    {
        QFETCH(Leave, how);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(185), journey.failure());
        QVERIFY2(journey.orderToReview(language, false), journey.failure());
        const QString orderId = *journey.serverOrder()->id;

        // A "+" the server answers shows which request it is; the next one it never answers.
        qsizetype mark = journey.mark();
        QVERIFY(journey.ui().tap(u"linePlus"_s));
        QVERIFY(journey.waitForCalls(mark, 1));
        QVERIFY(journey.ui().waitFor([&] { return GuestJourney::dishesShown() == 2; }));
        const QString plus = journey.callsSince(mark).constFirst();
        journey.pos().faults().set(plus, possim::Fault{.kind = possim::FaultKind::NoAnswer, .times = 1});
        mark = journey.mark();
        QVERIFY(journey.ui().tap(u"linePlus"_s));
        QVERIFY(journey.waitForCalls(mark, 1));

        QVERIFY2(leave(journey, how), journey.failure());
        QVERIFY(journey.ui().isShown(u"tapToOrder"_s));
        mark = journey.mark();
        // Past the unanswered "+"'s limit and every pause of a read-back after it.
        QVERIFY2(journey.waitForRest(), journey.failure());
        journey.clock().advance(OrderApi::kTransferTimeout);
        for (int pause = 0; pause < 6; ++pause) {
            QVERIFY2(journey.waitForRest(), journey.failure());
            journey.clock().advance(TakingOrderProvider::kReadBackLongestPause);
        }
        QVERIFY2(journey.waitForRest(), journey.failure());
        for (const QString &call : journey.allCallsSince(mark)) {
            if (call.contains(orderId))
                QVERIFY2(call.startsWith(u"POST /api/Order/void"_s), qPrintable(journey.whereItIs(mark)));
        }
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestGoneGuestJourney)
#include "tst_goneguestjourney.moc"
