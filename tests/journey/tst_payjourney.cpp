// The guest's payment through the real application against the POS simulator: an order reviewed and
// checked out, then each way an order ends at the kiosk — cash at the counter, a card approved with a
// 15 % tip and a signature (with a printed receipt), a card declined three times, a card charged
// whose payment the POS server did not record, and a sale whose reply was lost on the way — each
// back on the attract screen in English, with what the POS server received and the order's final
// state (paid or held, never left locked).

#include "guestjourney.h"
#include "tst_possimulator_support.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"

#include "pages/ccprocessingpagestate.h"
#include "pages/menupagestate.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/tipinputpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/pendingcardsale.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/cardterminalapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "support/faultproxy.h"
#include "support/kioskrest.h"
#include "ui/translator.h"

#include <QSet>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The simulator's card terminal answers by the amount's cents: .51 to .54 are refusals.
int centsOf(double amount)
{
    return int(std::llround(amount * 100) % 100);
}

QString textOf(GuestJourney &journey, const QString &item)
{
    QQuickItem *found = journey.ui().find(item);
    return found ? found->property("text").toString() : u"(no %1)"_s.arg(item);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestPayJourney : public QObject
{
    Q_OBJECT

    // Cards on (the simulator's terminal), cash as given, no customer name asked; different items
    // from the menu, then the review.
    static bool toReview(GuestJourney &journey, bool acceptCash,
                         GuestJourney::Language language = GuestJourney::Language::Chinese)
    {
        if (!journey.start(160))
            return false;
        journey.useSimulatedCardTerminal();
        if (!journey.startOrder(u"to go"_s, language))
            return false;
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        if (!setting)
            return false;
        setting->acceptCashPmt = acceptCash;
        setting->displayCustomerName = false;
        // Enough for the tip screen's presets in percent.
        const double threshold = currentInitData()->tipsSetting->tipsThreshold.value_or(0);
        QSet<qint64> taken;
        while (journey.serverOrder()->seatList.empty() || journey.serverOrder()->subtotalAmount.value_or(0) < threshold) {
            const auto tile = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
                return !MenuPageState::opensOptions(link) && !taken.contains(link.menuItemID.value_or(0));
            });
            if (!tile || !journey.tapTile(*tile))
                return false;
            taken.insert(tile->menuItemId);
        }
        return journey.openReview();
    }

    // The terminal judges the sale's amount without the tip: the store's fixed card surcharge makes
    // it end in .51, which the simulated terminal refuses.
    static void declineCardSales(GuestJourney &journey)
    {
        auto &tips = *currentInitData().edit().tipsSetting;
        tips.paymentAdjustmentType = 0;
        tips.ccSurchargeFlag = 1;
        tips.ccSurchargeValue = (51 - centsOf(*journey.serverOrder()->totalAmount) + 100) % 100 / 100.0 + 1;
    }

    // The page of the route on top ("TipInputPage.qml").
    static QString topPage(GuestJourney &journey)
    {
        const auto top = journey.nav().top();
        return top ? top->source.fileName() : QString();
    }

    // Taps the button of the screen on top and waits until `page` is on top.
    static bool tapUntilOnTop(GuestJourney &journey, const QString &button, const QString &page)
    {
        return journey.ui().waitFor([&] { return journey.ui().isShown(button); }) && journey.ui().tap(button)
               && journey.ui().waitFor([&] { return topPage(journey) == page; });
    }

    static TipInputPageState *tipState(GuestJourney &journey)
    {
        TipInputPageState *tip = nullptr;
        journey.ui().waitFor([&] { return (tip = journey.stateOf<TipInputPageState>(u"confirmButton"_s)) != nullptr; });
        return tip;
    }

    // Card and cash offered: the review checked out, the card's tile and "no tip" chosen for an
    // amount the terminal approves; the tip's confirm is the caller's. Empty, or why not.
    static QByteArray toApprovedCardSale(GuestJourney &journey)
    {
        if (!toReview(journey, true) || !journey.checkOut(RouteNames::paymentMethod)
            || !journey.choosePayment(u"cardTile"_s, RouteNames::tipInput))
            return journey.failure();
        TipInputPageState *tip = tipState(journey);
        if (!tip)
            return "the tip screen did not show";
        if (!journey.chooseTip(TipInputPageState::kNoTip))
            return journey.failure();
        if (centsOf(tip->bannerTotal()) >= 51 && centsOf(tip->bannerTotal()) <= 54)
            return "the order's amount is one the terminal refuses";
        return {};
    }

private slots:
    // Card and cash offered: the payment method screen, cash, the order held for the counter.
    void cashAtTheCounter()
    {
        GuestJourney journey;
        QVERIFY2(toReview(journey, true, GuestJourney::Language::English), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY(journey.ui().isShown(u"cardTile"_s));
        QVERIFY(journey.ui().isShown(u"walletTile1"_s));
        // The screen's own read of the order is over before the cash tile's requests are counted.
        QVERIFY2(journey.paymentMethodReady(), journey.failure());

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.choosePayment(u"cashTile"_s, RouteNames::cashPaymentComplete), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
        // Read, held, read back, printed and unlocked; the printing and the unlock run side by side.
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).size() >= 5; }));
        const QStringList calls = sorted(journey.allCallsSince(mark));
        QVERIFY2(calls == sorted({u"GET /api/Order/"_s + orderId, u"GET /api/Order/hold"_s, u"GET /api/Order/"_s + orderId,
                                  u"GET /api/Order/unlock"_s, u"POST /api/printv2/order/image"_s}),
                 qPrintable(calls.join(u", ")));

        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // Cards only: check-out goes straight to the tip; 15 %, the sale, the signature, a printed
    // receipt and the completion.
    void cardWithTipSignatureAndPrintedReceipt()
    {
        GuestJourney journey;
        QVERIFY2(toReview(journey, false), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY2(journey.checkOut(RouteNames::tipInput), journey.failure());
        TipInputPageState *tip = tipState(journey);
        QVERIFY(tip);
        QCOMPARE(tip->presets().value(1).toMap().value(u"percent"_s).toString(), u"15%"_s);
        QVERIFY2(journey.chooseTip(1), journey.failure());
        const double subtotal = *journey.serverOrder()->subtotalAmount;
        const double tipAmount = tip->selectionTip();
        QVERIFY(std::abs(tipAmount - subtotal * 0.15) < 0.006);
        const double charged = tip->bannerTotal();
        QVERIFY2(centsOf(charged) < 51 || centsOf(charged) > 54, "the order's amount is one the terminal refuses");

        const qsizetype mark = journey.mark();
        // The card screen runs the sale at once and, approved, goes on to the signature.
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        const orderApiV2::Order *paid = journey.pos().orders().order(orderId);
        QCOMPARE(paid->orderStatus, u"paid"_s);
        QCOMPARE(paid->tipsAmount, std::optional(tipAmount));
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        // One sale on the terminal for what the guest confirmed, recorded with its signature.
        const auto &sales = journey.pos().payments().sales();
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.front().amount + sales.front().tip, charged);
        // The order read, the sale, its record, the kitchen, the unlock.
        QCOMPARE(journey.allCallsSince(mark),
                 QStringList({u"GET /api/Order/"_s + orderId, u"POST /api/pax/pay"_s, u"POST /v2/Payment/credit-card"_s,
                              u"GET /api/Order/lock/"_s + orderId, u"POST /api/Details/send/all"_s,
                              u"GET /api/Order/unlock"_s}));
        // The record carries the drawn signature as a PNG.
        const auto record = std::find_if(journey.pos().requests().begin(), journey.pos().requests().end(),
                                         [&](const possim::LoggedRequest &r) {
                                             return r.target->startsWith(u"/v2/Payment/credit-card"_s);
                                         });
        QVERIFY(record != journey.pos().requests().end());
        const rec::Json body = rec::parse(record->body->toStdString());
        const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(body.value("signature", std::string())));
        QVERIFY(png.startsWith("\x89PNG"));
        QCOMPARE(journey.pos().orders().order(orderId)->paymentList.size(), 1u);

        // The printed receipt: printing starts, the completion shows at once.
        const int printed = journey.pos().payments().receiptsRendered();
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"printOption"_s); }));
        QVERIFY(journey.ui().tap(u"printOption"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::ccPaymentComplete), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == printed + 1; }));

        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The terminal declines: the failure, "try again" twice, and the third refusal prints the order
    // and sends the guest to the counter with its number.
    void cardDeclinedThreeTimes()
    {
        GuestJourney journey;
        QVERIFY2(toReview(journey, true), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        declineCardSales(journey);
        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
        TipInputPageState *tip = tipState(journey);
        QVERIFY(tip);
        // A tip of the guest's own: $2.50 on the key pad.
        QVERIFY2(journey.typeTip(250), journey.failure());
        QCOMPARE(tip->selectionTip(), 2.5);
        QCOMPARE(centsOf(tip->bannerTotal() - 2.5), 51);

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        for (int refusal = 1; refusal <= 2; ++refusal) {
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"cardFailureOk"_s); }));
            QCOMPARE(journey.ui().find(u"cardFailureMessage"_s)->property("text").toString(),
                     Translator::instance().text(u"ccProcessing.somthingWrong"_s));
            QVERIFY(journey.ui().tap(u"cardFailureOk"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"tryAgainButton"_s); }));
            QCOMPARE(journey.pos().payments().sales().size(), refusal);
            QVERIFY(journey.ui().tap(u"tryAgainButton"_s));
        }
        // The third refusal: printed, and the counter's dialog with the order's number.
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"payAtCounterOk"_s); }));
        QCOMPARE(journey.pos().payments().sales().size(), 3);
        QCOMPARE(textOf(journey, u"payAtCounterTitle"_s), Translator::instance().text(u"ccProcessing.paymentFailed"_s));
        QCOMPARE(textOf(journey, u"payAtCounterHint"_s), Translator::instance().text(u"ccProcessing.proceedToCashier"_s));
        QCOMPARE(journey.ui().find(u"payAtCounterNumber"_s)->property("text").toString(),
                 u"# "_s + *journey.pos().orders().order(orderId)->orderNumber);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        // The line goes to the POS server on a call of its own, which may come after the receipt.
        QVERIFY(journey.ui().waitFor([&] {
            return journey.logsSince(mark).contains(u"info: "_s + QLatin1String(CcProcessingPageState::kSwitchToCashLog));
        }));

        // Each sale after a read of the order.
        const QString read = u"GET /api/Order/"_s + orderId;
        QCOMPARE(journey.allCallsSince(mark), QStringList({read, u"POST /api/pax/pay"_s, read, u"POST /api/pax/pay"_s, read,
                                                           u"POST /api/pax/pay"_s, u"POST /api/printv2/order/image"_s}));

        // "ok": the order unlocked for the counter, the kiosk back on the attract screen.
        const qsizetype ok = journey.mark();
        QVERIFY2(journey.endOnAttract(u"payAtCounterOk"_s), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QCOMPARE(journey.callsSince(ok).value(0), u"GET /api/Order/unlock"_s);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The terminal approves, the POS server fails to record the payment twice: the guest is told
    // the card was charged and to show the printed order at the counter.
    void cardChargedButNotRecorded()
    {
        GuestJourney journey;
        const QByteArray notThere = toApprovedCardSale(journey);
        QVERIFY2(notThere.isEmpty(), notThere.constData());
        const QString orderId = *journey.serverOrder()->id;
        journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s, possim::Fault{possim::FaultKind::Status500, {}, 2});

        const qsizetype mark = journey.mark();
        // The card screen runs the sale at once and, approved, goes on to the signature.
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        // The kiosk reads the order, which lacks the sale, and asks once more after its delay;
        // then reads it again and gives up.
        const QString read = u"GET /api/Order/"_s + orderId;
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).count(read) == 2; }));
        QVERIFY(waitForRest());
        journey.clock().advance(TakingOrderProvider::kCardRecordRetryDelay);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"cardChargedOk"_s); }));
        QCOMPARE(textOf(journey, u"cardChargedTitle"_s), Translator::instance().text(u"signature.cardCharged"_s));
        QCOMPARE(textOf(journey, u"cardChargedHint"_s), Translator::instance().text(u"signature.showReceipt"_s));
        QCOMPARE(journey.ui().find(u"cardChargedNumber"_s)->property("text").toString(),
                 u"# "_s + *journey.pos().orders().order(orderId)->orderNumber);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        QCOMPARE(journey.pos().payments().sales().size(), 1);

        // The sale and its record tried twice, each answer checked against the order; then the
        // order is printed for the counter and unlocked, side by side.
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).size() >= 8; }));
        const QStringList calls = journey.allCallsSince(mark);
        const QString record = u"POST /v2/Payment/credit-card"_s;
        QCOMPARE(calls.mid(0, 6), QStringList({read, u"POST /api/pax/pay"_s, record, read, record, read}));
        QCOMPARE(sorted(calls.mid(6)), QStringList({u"GET /api/Order/unlock"_s, u"POST /api/printv2/order/image"_s}));
        // The sale stays kept until it is recorded or reported at the next start.
        QCOMPARE(PendingCardSale::kept().size(), 1);
        QVERIFY(journey.ui().waitFor([&] {
            return journey.logsSince(mark).filter(u"error: card sale approved but not recorded -- order "_s + orderId).size() == 1;
        }));

        // "ok": the order unlocked, the kiosk back on the attract screen.
        QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QVERIFY(journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s));
        // The order is not paid on the POS server: the counter settles it with the receipt.
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The terminal approves and the kiosk stops dead on the signature screen (the approved sale is
    // all it leaves behind, in its settings store). The application started again on the same
    // settings records the sale during its first login check: the order ends paid, once.
    void cardSaleSurvivesARestart()
    {
        GuestJourney journey;
        const QByteArray notThere = toApprovedCardSale(journey);
        QVERIFY2(notThere.isEmpty(), notThere.constData());
        const QString orderId = *journey.serverOrder()->id;
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QCOMPARE(journey.pos().payments().sales().size(), 1);

        // What the kiosk keeps of the sale: references and amounts, no card-holder data.
        const QString settingsFile = SpUtil::fileName();
        const QString kept = SpUtil::getString(SettingsKeys::pendingCardSales);
        QVERIFY(kept.contains(orderId));
        for (const char *cardholderData : {"1111", "DEMO", "GUEST", "1229", "cardNum", "nameOnCard", "expDate"})
            QVERIFY2(!kept.contains(QLatin1String(cardholderData)), qPrintable(kept));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);

        const qsizetype mark = journey.mark();
        const auto stillKept = [&] { return QSettings(settingsFile, QSettings::IniFormat).contains(SettingsKeys::pendingCardSales); };
        // The kept sale leaves the disk before the kitchen is told; the unlock ends the settling. Its
        // line goes to the POS server on a call of its own, which may come after the unlock.
        const QString recorded = u"card sale left over -- recorded: order "_s + orderId;
        QVERIFY2(journey.restartUntil([&] {
            return !stillKept() && journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s)
                   && journey.logsSince(mark).join(u'\n').contains(recorded);
        }),
                 journey.failure());

        const orderApiV2::Order *paid = journey.pos().orders().order(orderId);
        QCOMPARE(paid->orderStatus, u"paid"_s);
        QCOMPARE(paid->paymentList.size(), 1u);
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        const QStringList calls = journey.callsSince(mark);
        QCOMPARE(calls.count(u"POST /v2/Payment/credit-card"_s), 1);
        QVERIFY2(calls.contains(u"POST /api/Details/send/all"_s), qPrintable(calls.join(u", ")));
    }

    // The terminal approves, but its answer never reaches the kiosk: the connection closes once the
    // sale is made, or the reply never comes. The card may have been charged, so nothing is sold
    // again: the order is printed, the guest is sent to the counter with its number and told not to
    // pay again, and the order is unlocked and never voided. The terminal saw the sale once.
    void cardSaleWhoseReplyIsLost_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::newRow("closed after the sale") << FaultProxy::Fault::ForwardThenClose;
        QTest::newRow("no reply") << FaultProxy::Fault::ForwardThenSilence;
    }

    void cardSaleWhoseReplyIsLost()
    {
        QFETCH(FaultProxy::Fault, fault);
        GuestJourney journey;
        const QByteArray notThere = toApprovedCardSale(journey);
        QVERIFY2(notThere.isEmpty(), notThere.constData());
        const QString orderId = *journey.serverOrder()->id;
        FaultProxy proxy;
        QVERIFY(simtest::putProxyInFront(proxy, journey.pos(), 200));
        proxy.addRule({"POST", "/api/pax/pay", fault});

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().sales().size() == 1; }));
        // Without a reply the sale gives up at its reply limit, which runs once the kiosk knows the
        // request is out (on a loaded machine that can come after the terminal has it).
        if (fault == FaultProxy::Fault::ForwardThenSilence) {
            QVERIFY(journey.ui().waitFor([] { return requestOut(u"/api/pax/pay"_s); }));
            journey.clock().advance(CardTerminalApi::kReceiveTimeout);
        }
        const auto atTheCounter = [&] { return journey.ui().isShown(u"cardChargedOk"_s); };
        QVERIFY(journey.ui().waitFor(atTheCounter));
        QCOMPARE(textOf(journey, u"cardChargedTitle"_s), Translator::instance().text(u"ccProcessing.paymentUnconfirmed"_s));
        QCOMPARE(textOf(journey, u"cardChargedHint"_s), Translator::instance().text(u"ccProcessing.seeCounterNotPayAgain"_s));
        QCOMPARE(textOf(journey, u"cardChargedNumber"_s), u"# "_s + *journey.pos().orders().order(orderId)->orderNumber);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        QVERIFY(journey.ui().waitFor([&] {
            return !journey.logsSince(mark).filter(u"error: card outcome unknown -- ecrRefNum "_s).isEmpty();
        }));

        QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        // Nothing later sells again or gives the order up.
        journey.clock().advance(std::chrono::minutes(3));
        journey.ui().settle();
        QCOMPARE(proxy.count("POST", "/api/pax/pay"), 1);
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /api/pax/pay"_s), 1);
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // Card and cash offered: card, and back from the tip brings the payment method screen the guest
    // left on top again. It takes taps again, one action per tap.
    void paymentMethodTakesTapsWhenBackOnTop()
    {
        GuestJourney journey;
        QVERIFY2(toReview(journey, true, GuestJourney::Language::English), journey.failure());
        QVERIFY2(journey.checkOut(RouteNames::paymentMethod), journey.failure());
        const int methodRoute = journey.nav().top()->id;
        QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
        QVERIFY(tapUntilOnTop(journey, u"backButton"_s, u"PaymentMethodPage.qml"_s));
        QCOMPARE(journey.nav().top()->id, methodRoute);

        auto *method = journey.stateOf<PaymentMethodPageState>(u"cardTile"_s);
        QVERIFY(method);
        const int depth = journey.nav().depth();
        method->creditCardClick();
        method->creditCardClick();
        method->backClick();
        QCOMPARE(journey.nav().depth(), depth + 1);
        QCOMPARE(topPage(journey), u"TipInputPage.qml"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmButton"_s); }));

        // Back on it once more, it takes a tap on its own back button.
        QVERIFY(tapUntilOnTop(journey, u"backButton"_s, u"PaymentMethodPage.qml"_s));
        QVERIFY(tapUntilOnTop(journey, u"backButton"_s, u"ViewOrderPage.qml"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // Cards only: a declined sale, and back from the card screen brings the tip screen the guest
    // left on top again; its confirm starts a new sale, once.
    void tipTakesTapsWhenBackOnTop()
    {
        GuestJourney journey;
        QVERIFY2(toReview(journey, false), journey.failure());
        declineCardSales(journey);
        QVERIFY2(journey.checkOut(RouteNames::tipInput), journey.failure());
        const int tipRoute = journey.nav().top()->id;
        QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        QVERIFY(tapUntilOnTop(journey, u"cardFailureOk"_s, u"CreditCardProcessingPage.qml"_s));
        QVERIFY(tapUntilOnTop(journey, u"backButton"_s, u"TipInputPage.qml"_s));
        QCOMPARE(journey.nav().top()->id, tipRoute);

        TipInputPageState *tip = tipState(journey);
        QVERIFY(tip);
        const int depth = journey.nav().depth();
        tip->confirmClick();
        tip->confirmClick();
        tip->backClick();
        QCOMPARE(journey.nav().depth(), depth + 1);
        QCOMPARE(topPage(journey), u"CreditCardProcessingPage.qml"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"cardFailureOk"_s); }));
        QCOMPARE(journey.pos().payments().sales().size(), 2);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestPayJourney)
#include "tst_payjourney.moc"
