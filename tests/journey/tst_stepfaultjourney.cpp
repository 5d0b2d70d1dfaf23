// Each step of a guest's order that waits for the order service, through the real screens, when the
// service answers status 500 or never answers: while it waits the screen shows the busy ring; then
// the step ends in its failure path (the guest told, the order as it was, or the order sent to the
// counter), the screen takes taps again, and the same step goes through once the service is well.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"

#include "kit/busysign.h"
#include "pages/menupagestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/callfailure.h"
#include "services/rest/orderapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "ui/loadingview.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using possim::FaultKind;

namespace {

enum class Step {
    AddLine, // a plain item's tile on the menu
    OptionAdd, // an item with choices: its line, then its option screen
    Remove, // the review's remove, "yes"
    Quantity, // the review's plus
    Promotion, // the review's promotion code, apply
    CashHold, // the payment method's cash tile
};

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(FaultKind)

class TestStepFaultJourney : public QObject
{
    Q_OBJECT

    GuestJourney::Tile m_tile;

    // The kiosk on the step's screen, its order holding what the step needs.
    bool reach(GuestJourney &journey, Step step)
    {
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        if (!journey.startOrder(u"to go"_s, GuestJourney::Language::English))
            return false;
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        if (!setting || !journey.ui().waitFor([] { return TakingOrderProvider::instance().hasOpenOrder(); }))
            return false;
        setting->acceptCashPmt = true;
        setting->directSendKitchen = false;
        const bool options = step == Step::OptionAdd;
        if (options && !journey.hasScreen(RouteNames::option))
            return false;
        const auto tile = journey.findTile(
            [options](const localApi::MapperMenuMenuItem &link) { return MenuPageState::opensOptions(link) == options; });
        if (!tile)
            return false;
        m_tile = *tile;
        if (step == Step::AddLine || step == Step::OptionAdd)
            return true;
        if (!journey.tapTile(m_tile) || !journey.openReview())
            return false;
        if (step == Step::CashHold)
            return journey.checkOut(RouteNames::paymentMethod) && journey.paymentMethodReady();
        if (step == Step::Promotion)
            review(journey)->promotion()->setCode(u"SAVE10"_s);
        return true;
    }

    static ViewOrderPageState *review(GuestJourney &journey)
    {
        return journey.stateOf<ViewOrderPageState>(u"reviewTitle"_s);
    }

    static qsizetype lineCount(GuestJourney &journey)
    {
        const orderApiV2::Order *order = journey.serverOrder();
        return order && !order->seatList.empty() ? qsizetype(order->seatList[0].detailsList.size()) : 0;
    }

    static qint64 firstQuantity(GuestJourney &journey)
    {
        return lineCount(journey) > 0 ? journey.serverOrder()->seatList[0].detailsList[0].quantity.value_or(0) : 0;
    }

    // The request the step waits for, as the simulator's faults name it.
    static QString request(Step step)
    {
        switch (step) {
        case Step::AddLine:
        case Step::OptionAdd:
            return u"POST /api/Details"_s;
        case Step::Remove:
            return u"DELETE /api/Details"_s;
        case Step::Quantity:
            return u"POST /api/Details/quantity"_s;
        case Step::Promotion:
            return u"POST /v2/Promotion"_s;
        case Step::CashHold:
            return u"GET /api/Order/hold"_s;
        }
        return {};
    }

    // The ring the step's screen shows while it waits.
    static QString ring(Step step)
    {
        switch (step) {
        case Step::AddLine:
        case Step::OptionAdd:
            return u"menuLoading"_s;
        case Step::CashHold:
            return u"loadingIndicator"_s;
        default:
            return u"reviewBusy"_s;
        }
    }

    // The guest's taps that start the step.
    bool act(GuestJourney &journey, Step step)
    {
        switch (step) {
        case Step::AddLine:
        case Step::OptionAdd:
            return journey.ui().tap(u"itemCell_%1"_s.arg(m_tile.row));
        case Step::Remove:
            return journey.ui().tap(u"lineRemove"_s) && journey.ui().waitFor([&] { return journey.ui().isShown(u"yesNoYes"_s); })
                   && journey.ui().tap(u"yesNoYes"_s);
        case Step::Quantity:
            return journey.ui().tap(u"linePlus"_s);
        case Step::Promotion:
            return journey.ui().tap(u"promoAction"_s);
        case Step::CashHold:
            return journey.ui().tap(u"cashTile"_s);
        }
        return false;
    }

    // Whether the step has done what it does for a well service.
    static bool done(GuestJourney &journey, Step step, qint64 quantityBefore)
    {
        switch (step) {
        case Step::AddLine:
            return lineCount(journey) == 1 && journey.route() == RouteNames::menu;
        case Step::OptionAdd:
            return lineCount(journey) == 1 && journey.route() == RouteNames::option;
        case Step::Remove:
            return lineCount(journey) == 0;
        case Step::Quantity:
            return firstQuantity(journey) == quantityBefore + 1;
        case Step::Promotion:
            return review(journey) && review(journey)->promotion()->applied();
        case Step::CashHold:
            return journey.route() == RouteNames::cashPaymentComplete;
        }
        return false;
    }

private slots:
    void aStepThatFailsLeavesTheGuestAbleToGoOn_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<FaultKind>("fault");
        const std::pair<const char *, Step> steps[] = {
            {"add a line", Step::AddLine}, {"add a line with choices", Step::OptionAdd},
            {"remove a line", Step::Remove}, {"one more of a line", Step::Quantity},
            {"apply a promotion code", Step::Promotion}, {"hold a cash order", Step::CashHold},
        };
        for (const auto &[name, step] : steps) {
            QTest::addRow("%s, status 500", name) << step << FaultKind::Status500;
            QTest::addRow("%s, no answer", name) << step << FaultKind::NoAnswer;
        }
    }

    void aStepThatFailsLeavesTheGuestAbleToGoOn()
    {
        QFETCH(Step, step);
        QFETCH(FaultKind, fault);
        GuestJourney journey;
        QVERIFY2(journey.start(240), journey.failure());
        if (step == Step::OptionAdd && !journey.hasScreen(RouteNames::option))
            QSKIP("no option screen");
        QVERIFY2(reach(journey, step), journey.failure());
        const QString route = journey.route();
        const QString orderId = *journey.serverOrder()->id;
        const qsizetype lines = lineCount(journey);
        const qint64 quantity = firstQuantity(journey);

        journey.pos().faults().set(request(step), possim::Fault{.kind = fault, .times = 1});
        const qsizetype mark = journey.mark();
        QVERIFY(act(journey, step));
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(request(step)); }));
        if (fault == FaultKind::NoAnswer) {
            // Waiting: the ring shows once the wait has lasted a moment.
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().size() == 1; }));
            journey.clock().advance(BusySign::kDelay);
            QVERIFY2(journey.ui().waitFor([&] { return journey.ui().isShown(ring(step)); }), qPrintable(ring(step)));
            journey.clock().advance(OrderApi::kTransferTimeout);
        }

        // The failure path: the attempt over (the promotion entry no longer busy; a time-out told
        // to the guest, a refusal logged), the ring gone, the order as it was (or, for a cash order,
        // the guest sent to the counter with it), never given up.
        const QString timedOut = Messages::failureText(CallFailure::TimedOut);
        if (step == Step::Promotion)
            QVERIFY(journey.ui().waitFor([&] { return !review(journey)->promotion()->busy(); }));
        else if (fault == FaultKind::NoAnswer && step != Step::CashHold)
            QVERIFY(journey.ui().waitFor([&] { return LoadingView::instance().toastText() == timedOut; }));
        else if (step != Step::CashHold)
            QVERIFY(journey.ui().waitFor([&] { return !journey.logsSince(mark).isEmpty(); }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.ui().isShown(ring(step)); }));
        if (step == Step::CashHold) {
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"payAtCounterPanel"_s); }));
            QVERIFY2(journey.endOnAttract(u"payAtCounterOk"_s), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
            QVERIFY(!journey.callsSince(mark).contains(u"POST /api/Order/void"_s));
            QCOMPARE(journey.ui().warnings(), QStringList());
            return;
        }
        if (step == Step::Promotion) {
            // The entry says why, in the guest's words: the server's refusal, or the failure's kind.
            if (fault == FaultKind::NoAnswer)
                QCOMPARE(review(journey)->promotion()->message(), timedOut);
            else
                QVERIFY(!review(journey)->promotion()->message().isEmpty());
        }
        journey.ui().settle();
        QCOMPARE(journey.route(), route);
        QCOMPARE(lineCount(journey), lines);
        QCOMPARE(firstQuantity(journey), quantity);
        if (step == Step::Promotion)
            QVERIFY(!review(journey)->promotion()->applied());
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);

        // The screen takes the same tap again, and the step goes through.
        journey.clock().advance(LoadingView::kMessageDuration);
        journey.ui().settle();
        QVERIFY(act(journey, step));
        QVERIFY2(journey.ui().waitFor([&] { return done(journey, step, quantity); }), qPrintable(journey.route()));
        QVERIFY(!journey.ui().isShown(ring(step)));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The order service carried the change out and then answered with a server error or a
    // redirection: no clear refusal, so the kiosk does not take the change for undone. It reads the
    // order back, and the screen shows what the POS server holds (the guest would otherwise pay for
    // a line the screen said was never added, or see a line that is gone).
    void aStepCarriedOutThenAnsweredWithAnErrorShowsWhatThePosHolds_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("status");
        const std::pair<const char *, Step> steps[] = {
            {"add a line", Step::AddLine}, {"remove a line", Step::Remove}, {"one more of a line", Step::Quantity},
        };
        for (const auto &[name, step] : steps) {
            QTest::addRow("%s, status 500", name) << step << 500;
            QTest::addRow("%s, status 302", name) << step << 302;
        }
    }

    void aStepCarriedOutThenAnsweredWithAnErrorShowsWhatThePosHolds()
    {
        QFETCH(Step, step);
        QFETCH(int, status);
        GuestJourney journey;
        QVERIFY2(journey.start(240), journey.failure());
        QVERIFY2(reach(journey, step), journey.failure());
        const QString route = journey.route();
        const QString orderId = *journey.serverOrder()->id;
        const qint64 shownBefore = GuestJourney::dishesShown();

        journey.pos().faults().set(request(step),
                                   possim::Fault{.kind = FaultKind::ActedStatus, .times = 1, .status = status});
        const qsizetype mark = journey.mark();
        QVERIFY(act(journey, step));
        QVERIFY(journey.ui().waitFor([&] { return journey.callsSince(mark).contains(request(step)); }));
        QVERIFY(GuestJourney::dishes(journey.serverOrder()) != shownBefore);

        QVERIFY2(journey.ui().waitFor([&] {
                     return journey.callsSince(mark).contains(u"GET /api/Order/"_s + orderId)
                            && GuestJourney::dishesShown() == GuestJourney::dishes(journey.serverOrder());
                 }),
                 journey.whereItIs(mark).constData());
        QVERIFY(journey.ui().waitFor([&] { return !journey.ui().isShown(ring(step)); }));
        journey.ui().settle();
        QCOMPARE(journey.route(), route);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QVERIFY(!journey.callsSince(mark).contains(u"POST /api/Order/void"_s));
    }
};

QTEST_MAIN(TestStepFaultJourney)
#include "tst_stepfaultjourney.moc"
