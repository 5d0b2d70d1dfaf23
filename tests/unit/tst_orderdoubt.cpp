// An order in doubt: a change whose outcome the kiosk does not know (no reply in time, a success that
// reads as no order) may still be applied by the POS server. The order is read back by its id until a
// read succeeds, the order read replaces the one held (the guest told when it differs), and no
// payment starts from an order that has not been read since: against a fake order service, on the
// kiosk's clock.

#include "core/clock.h"
#include "services/order/orderasshown.h"
#include "services/store/settingsprovider.h"
#include "support/testwait.h"
#include "tst_takingorder_support.h"

#include "services/rest/orderapi.h"
#include "route/navigator.h"
#include "ui/appshell.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace orderfixture;
using Check = TakingOrderProvider::OrderCheck;
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {

const QByteArray kReadBack = "/api/Order/" + kOrderId.toUtf8();

// The open order with its line L2 at this quantity (2 in the fixture).
rec::Json withQuantity(qint64 quantity)
{
    rec::Json json = order("open");
    line(json, "L2")["quantity"] = quantity;
    json["totalAmount"] = 10.0 * double(quantity);
    return json;
}

enum class Payment { Card, Cash };

// Why a money step does not start after a read that came to this.
PaymentHalt haltFor(TakingOrderProvider::OrderCheck check)
{
    using Check = TakingOrderProvider::OrderCheck;
    return check == Check::Updated   ? PaymentHalt::OrderChanged
           : check == Check::Refused ? PaymentHalt::OrderRefused
           : check == Check::Unknown ? PaymentHalt::OrderNotRead
                                     : PaymentHalt::None;
}

} // namespace

Q_DECLARE_METATYPE(Payment)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(std::function<void(rec::Json &)>)

class TestOrderDoubt : public QObject
{
    Q_OBJECT

    PosServer pos;
    TakingOrderProvider &provider = TakingOrderProvider::instance();

    void holdOrder()
    {
        pos.orders->enqueue("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        QCOMPARE(provider.order().id, std::optional(kOrderId));
        for (const auto &l : provider.order().seatList.front().detailsList) {
            if (l.id == QStringLiteral("L2"))
                provider.setSelectedOrderDetails(l);
        }
        pos.orders->clearRequests();
    }

    int readBacks() const { return pos.count(kReadBack); }

    // The line L2 of the order held.
    const orderApiV2::OrderDetail &lineL2() const
    {
        for (const auto &l : provider.order().seatList.front().detailsList) {
            if (l.id == QStringLiteral("L2"))
                return l;
        }
        qFatal("no line L2");
    }

    // A quantity tap whose reply never comes: the kiosk gives up after its limit, and the order is
    // in doubt. The first read back is then on its way.
    bool quantityTimesOut(ManualClock &clock)
    {
        pos.orders->enqueue("POST", "/api/Details/quantity", Reply{.noAnswer = true});
        auto tap = provider.setQuantity(3);
        if (!pos.orders->waitForRequests(1))
            return false;
        clock.advance(OrderApi::kTransferTimeout);
        return waitUntil([&] { return readBacks() == 1; }) && provider.orderInDoubt();
    }

private slots:
    void init()
    {
        QVERIFY(pos.start(120));
    }

    void cleanup()
    {
        provider.letGoOfOrder();
        pos.stop();
    }

    // Whatever the server did with the change, the order read back is what the screens show.
    void anUnknownOutcomeIsReadBack_data()
    {
        QTest::addColumn<Reply>("change");
        QTest::addColumn<Reply>("read");
        QTest::addColumn<qint64>("quantity"); // of the line once the order has been read
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("changes");

        QTest::newRow("no reply in time, applied late")
            << Reply{.noAnswer = true} << orderReply(withQuantity(3)) << qint64(3) << "orderUpdated" << 1;
        QTest::newRow("no reply in time, never applied")
            << Reply{.noAnswer = true} << orderReply(order("open")) << qint64(2) << "callFailure.noReply" << 0;
        QTest::newRow("a success that reads as no order")
            << Reply::json("[]") << orderReply(withQuantity(3)) << qint64(3) << "orderUpdated" << 1;
    }

    void anUnknownOutcomeIsReadBack()
    {
        QFETCH(Reply, change);
        QFETCH(Reply, read);
        QFETCH(qint64, quantity);
        QFETCH(QString, toast);
        QFETCH(int, changes);
        ManualClock clock;
        holdOrder();
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);
        pos.orders->enqueue("POST", "/api/Details/quantity", change);
        pos.orders->enqueue("GET", kReadBack, read);

        auto tap = provider.setQuantity(3);
        QVERIFY(pos.orders->waitForRequests(1));
        // Only a change left unanswered runs out of time; an answer must be taken as it is.
        if (change.noAnswer)
            clock.advance(OrderApi::kTransferTimeout);
        QVERIFY(waitUntil([&] { return !provider.orderInDoubt() && tap.isReady(); }));
        QVERIFY(pos.waitForRest());

        QCOMPARE(pos.flow(), (QList<QByteArray>{"POST /api/Details/quantity?detail_id=L2&quantity=3", "GET " + kReadBack}));
        QCOMPARE(lineL2().quantity, std::optional(quantity));
        QCOMPARE(provider.selectedOrderDetails()->quantity, std::optional(quantity));
        QCOMPARE(changed.count(), changes);
        QCOMPARE(LoadingView::instance().toastText(), toast);
        const QStringList logs = pos.waitForLogs(2);
        QCOMPARE(logs.filter(QStringLiteral("set quantity -- the outcome is unknown: the order is read back")).size(), 1);
        QCOMPARE(logs.filter(QStringLiteral("info: read back order -- ")).size(), 1);
        // Once read, nothing more is read.
        clock.advance(TakingOrderProvider::kReadBackLongestPause * 2);
        QVERIFY(pos.waitForRest());
        QCOMPARE(readBacks(), 1);
    }

    // A server that does not answer the read either is asked again, after a pause that doubles,
    // until it answers; each read has the order service's limit.
    void aFailedReadIsTriedAgainUntilOneSucceeds()
    {
        ManualClock clock;
        holdOrder();
        pos.orders->enqueue("GET", kReadBack, Reply::text("busy", 503));
        pos.orders->enqueue("GET", kReadBack, Reply{.noAnswer = true});
        pos.orders->enqueue("GET", kReadBack, orderReply(withQuantity(3)));
        QVERIFY(quantityTimesOut(clock));
        QVERIFY(pos.waitForRest());

        const auto pause = TakingOrderProvider::kReadBackPause;
        clock.advance(pause - std::chrono::milliseconds(1));
        QVERIFY(pos.waitForRest());
        QCOMPARE(readBacks(), 1);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return readBacks() == 2; }));
        QVERIFY(pos.waitForRest());
        clock.advance(OrderApi::kTransferTimeout);
        QVERIFY(pos.waitForRest());
        clock.advance(2 * pause - std::chrono::milliseconds(1));
        QVERIFY(pos.waitForRest());
        QCOMPARE(readBacks(), 2);
        QVERIFY(provider.orderInDoubt());
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return !provider.orderInDoubt(); }));

        QCOMPARE(lineL2().quantity, std::optional<qint64>(3));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("orderUpdated"));
        clock.advance(TakingOrderProvider::kReadBackLongestPause * 2);
        QVERIFY(pos.waitForRest());
        QCOMPARE(readBacks(), 3);
    }

    // A payment step that needs the order while a read is under way waits for that read; none is
    // sent twice, and once the order is read the step goes on at once.
    void aStepThatNeedsTheOrderJoinsTheReadUnderWay()
    {
        ManualClock clock;
        holdOrder();
        Reply late = orderReply(withQuantity(3));
        late.delay = std::chrono::seconds(1);
        pos.orders->enqueue("GET", kReadBack, late);
        QVERIFY(quantityTimesOut(clock));

        std::optional<Check> first;
        std::optional<Check> second;
        const auto confirm = [&](std::optional<Check> &into) -> QCoro::Task<> { into = co_await provider.confirmOrder(); };
        auto a = confirm(first);
        auto b = confirm(second);
        QVERIFY(pos.waitForRest());
        QVERIFY(!first && !second);
        clock.advance(std::chrono::seconds(1));
        QVERIFY(waitUntil([&] { return first && second; }));

        QCOMPARE(*first, Check::Updated);
        QCOMPARE(*second, Check::Updated);
        QCOMPARE(QCoro::waitFor(provider.confirmOrder()), Check::Same);
        QCOMPARE(readBacks(), 1);
    }

    // A read sent before a later change's outcome became unknown says nothing of that change: the
    // order stays in doubt and is read once more.
    void aReadSentBeforeALaterUnknownOutcomeDoesNotClearIt()
    {
        ManualClock clock;
        holdOrder();
        Reply late = orderReply(withQuantity(3));
        late.delay = std::chrono::seconds(1);
        pos.orders->enqueue("GET", kReadBack, late);
        rec::Json noted = withQuantity(3);
        line(noted, "L2")["note"] = "no ice";
        pos.orders->enqueue("GET", kReadBack, orderReply(noted));
        QVERIFY(quantityTimesOut(clock));

        // The note's success reads as no order while the first read is still out.
        pos.orders->enqueue("POST", "/api/Details/note", Reply::json("[]"));
        QCoro::waitFor(provider.setNote(QStringLiteral("no ice")));
        clock.advance(std::chrono::seconds(1));
        QVERIFY(waitUntil([&] { return !provider.orderInDoubt(); }));
        QVERIFY(pos.waitForRest());

        QCOMPARE(readBacks(), 2);
        QCOMPARE(lineL2().note, std::optional<QString>(QStringLiteral("no ice")));
    }

    // An order the guest gave up is no longer the screens' to follow: a pause ends without a read,
    // a read under way without effect.
    void lettingGoEndsTheReads_data()
    {
        QTest::addColumn<Reply>("read");
        Reply late = orderReply(withQuantity(3));
        late.delay = std::chrono::seconds(1);
        QTest::newRow("during a pause after a failed read") << Reply::text("busy", 503);
        QTest::newRow("during a read") << late;
    }

    void lettingGoEndsTheReads()
    {
        QFETCH(Reply, read);
        ManualClock clock;
        holdOrder();
        pos.orders->enqueue("GET", kReadBack, read);
        QVERIFY(quantityTimesOut(clock));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        provider.letGoOfOrder();
        QVERIFY(!provider.orderInDoubt());
        clock.advance(TakingOrderProvider::kReadBackLongestPause * 2);
        QVERIFY(pos.waitForRest());

        QCOMPARE(readBacks(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(lineL2().quantity, std::optional<qint64>(2));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("callFailure.noReply"));
    }

    // The idle time-out's return to the start lets the order go too, also on a screen whose time-out
    // voids nothing: the receipt screens a paid order ends on (by card or by the wallet).
    void theIdleReturnLetsGo_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("the receipt choice") << QStringLiteral("/receipt");
        QTest::newRow("the text or e-mail receipt") << QStringLiteral("/textOrEmail");
        QTest::newRow("the card payment's completion") << QStringLiteral("/ccPaymentComplete");
    }
    void theIdleReturnLetsGo()
    {
        QFETCH(QString, route);
        ManualClock clock;
        holdOrder();
        pos.orders->enqueue("GET", kReadBack, Reply::text("busy", 503));
        QVERIFY(quantityTimesOut(clock));
        AppShell shell;
        shell.navigator().pushNamed(route);
        shell.initializeTimer();

        clock.advance(AppShell::kIdleTimeout + AppShell::kAnswerTimeout);
        QCOMPARE(shell.currentRoute(), QStringLiteral("/"));
        QVERIFY(!provider.orderInDoubt());
        // The reads went on while the screen waited for the guest; after the return none follows.
        QVERIFY(pos.waitForRest());
        const int read = readBacks();
        clock.advance(TakingOrderProvider::kReadBackLongestPause * 2);
        QVERIFY(pos.waitForRest());
        QCOMPARE(readBacks(), read);
    }

    // No payment starts from an order in doubt: it is read first; an order that reads otherwise
    // than shown, or cannot be read, is not paid (the guest sees it first), one that reads as shown is.
    void aPaymentWaitsForTheOrderRead_data()
    {
        QTest::addColumn<Payment>("payment");
        QTest::addColumn<Reply>("read");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Check>("check");
        rec::Json another = order("open");
        another["id"] = "another order";
        for (const auto &[name, payment] : {std::pair{"card sale", Payment::Card}, std::pair{"cash hold", Payment::Cash}}) {
            QTest::addRow("%s, the order reads otherwise", name)
                << payment << orderReply(withQuantity(3)) << false << "orderUpdated" << Check::Updated;
            QTest::addRow("%s, the order cannot be read", name)
                << payment << Reply::text("busy", 503) << false << "callFailure.refused" << Check::Unknown;
            // The server does not know the order: reading again will not help.
            QTest::addRow("%s, the order's read is refused", name)
                << payment << Reply::text("no such order", 404) << false << "callFailure.refused" << Check::Refused;
            QTest::addRow("%s, the read answers another order", name)
                << payment << orderReply(another) << false << "callFailure.unreadable" << Check::Unknown;
            QTest::addRow("%s, the order reads as shown", name)
                << payment << orderReply(order("open")) << true << "" << Check::Same;
        }
    }

    void aPaymentWaitsForTheOrderRead()
    {
        QFETCH(Payment, payment);
        QFETCH(Reply, read);
        QFETCH(bool, paid);
        QFETCH(QString, message);
        QFETCH(Check, check);
        ManualClock clock;
        holdOrder();
        currentInitData() = localApi::InitData::fromJson(rec::parse(R"({"tipsSetting":{"paymentAdjustmentType":2}})"));
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SpUtil::putString(SettingsKeys::terminalIp, QStringLiteral("10.0.0.9"));
        provider.setTip(TipSelection{0.0, 0.0, 0});
        pos.payments->on("POST", "/api/pax/pay", Reply::json(R"({"message":"Approved","statusID":5,"ecrRefNum":"R1"})"));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        pos.payments->on("POST", "/api/printv2/order/image", Reply::text("printer offline", 503));
        // The read after the doubt fails; the one the payment asks for answers `read`.
        pos.orders->enqueue("GET", kReadBack, Reply::text("busy", 503));
        pos.orders->enqueue("GET", kReadBack, read);
        pos.orders->on("GET", kReadBack, orderReply(order("open")));
        QVERIFY(quantityTimesOut(clock));
        QVERIFY(pos.waitForRest());

        bool paymentSent = false;
        QString answered;
        if (payment == Payment::Card) {
            const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());
            QCOMPARE(result.succeeded(), paid);
            answered = result.message.value_or(QString());
            paymentSent = !pos.payments->requests().isEmpty();
            QCOMPARE(result.halt, haltFor(check));
        } else {
            PaymentCheck checked;
            QCOMPARE(QCoro::waitFor(provider.makeCashPayment(false, &checked)), paid);
            paymentSent = pos.count("/api/Order/hold") == 1;
            answered = checked.message;
            QCOMPARE(checked.halt, haltFor(check));
        }

        QCOMPARE(paymentSent, paid);
        QCOMPARE(answered, message);
        QCOMPARE(readBacks() >= 2, true);
        if (!paid && !message.isEmpty())
            QVERIFY(waitUntil([&] { return !pos.logs().filter(QStringLiteral("not started")).isEmpty(); }));
    }

    // A read does not end the doubt for good: a server that was stopped may answer it before the
    // change it still holds, and apply the change after. Every money step reads the order itself
    // when it starts, whatever the doubt, and pays nothing for an order that has changed since.
    void aMoneyStepReadsTheOrderWhateverTheDoubt_data()
    {
        QTest::addColumn<Payment>("payment");
        QTest::newRow("card sale") << Payment::Card;
        QTest::newRow("cash hold") << Payment::Cash;
    }

    void aMoneyStepReadsTheOrderWhateverTheDoubt()
    {
        QFETCH(Payment, payment);
        ManualClock clock;
        holdOrder();
        currentInitData() = localApi::InitData::fromJson(rec::parse(R"({"tipsSetting":{"paymentAdjustmentType":2}})"));
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        provider.setTip(TipSelection{0.0, 0.0, 0});
        pos.payments->on("POST", "/api/pax/pay", Reply::json(R"({"message":"Approved","statusID":5})"));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        // The read after the time-out finds the order as shown: the change is still held.
        pos.orders->enqueue("GET", kReadBack, orderReply(order("open")));
        QVERIFY(quantityTimesOut(clock));
        QVERIFY(waitUntil([&] { return !provider.orderInDoubt(); }));
        QVERIFY(pos.waitForRest());
        // Then the server applies it.
        pos.orders->on("GET", kReadBack, orderReply(withQuantity(3)));

        TakingOrderProvider::PaymentCheck check;
        if (payment == Payment::Card) {
            const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());
            QCOMPARE(result.halt, PaymentHalt::OrderChanged);
            QVERIFY(pos.payments->requests().isEmpty());
        } else {
            QVERIFY(!QCoro::waitFor(provider.makeCashPayment(false, &check)));
            QCOMPARE(check.halt, PaymentHalt::OrderChanged);
            QCOMPARE(pos.count("/api/Order/hold"), 0);
        }
        QCOMPARE(readBacks(), 2);
        // The guest sees the order the server holds, and is told.
        QCOMPARE(lineL2().quantity, std::optional<qint64>(3));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("orderUpdated"));
    }

    // What decides whether the order read is "the same" is what the guest sees: each line found by
    // its id wherever the server lists it, never the server's own bookkeeping.
    void whatTheGuestSeesDecidesAChange_data()
    {
        using Edit = std::function<void(rec::Json &)>;
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("same");
        const auto reverse = [](rec::Json &list) {
            rec::Json reversed = rec::Json::array();
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                reversed.push_back(*it);
            list = reversed;
        };
        QTest::newRow("lines listed newest first")
            << Edit([=](rec::Json &o) { reverse(o["seatList"][0]["detailsList"]); }) << true;
        QTest::newRow("a line's modifiers in another order")
            << Edit([=](rec::Json &o) { reverse(line(o, "L2")["modifierList"]); }) << true;
        QTest::newRow("times and counters") << Edit([](rec::Json &o) {
            o["created"] = "2024-03-01T12:30:00";
            line(o, "L1")["addedTime"] = "2024-03-01T12:31:00";
        }) << true;
        QTest::newRow("a quantity, lines reordered") << Edit([=](rec::Json &o) {
            reverse(o["seatList"][0]["detailsList"]);
            line(o, "L1")["quantity"] = 2;
        }) << false;
        QTest::newRow("a line gone") << Edit([](rec::Json &o) { o["seatList"][0]["detailsList"].erase(1); }) << false;
        QTest::newRow("a line another, same place and item") << Edit([](rec::Json &o) { line(o, "L1")["id"] = "L9"; }) << false;
        QTest::newRow("a modifier more") << Edit([](rec::Json &o) {
            line(o, "L2")["modifierList"].push_back(rec::parse(R"({"id":"M3","detailsID":"L2","modifierItemID":7})"));
        }) << false;
        QTest::newRow("the balance") << Edit([](rec::Json &o) { o["balanceAmount"] = 11.5; }) << false;
    }

    void whatTheGuestSeesDecidesAChange()
    {
        using Edit = std::function<void(rec::Json &)>;
        QFETCH(Edit, edit);
        QFETCH(bool, same);
        rec::Json read = order("open");
        edit(read);
        const auto shown = orderApiV2::Order::fromJson(order("open"));
        QCOMPARE(OrderAsShown::same(shown, orderApiV2::Order::fromJson(read)), same);
        QCOMPARE(OrderAsShown::same(orderApiV2::Order::fromJson(read), shown), same);
    }

    // A POS server that lists the lines newest first does not stop the money: the card sale goes
    // on the first time.
    void linesInAnotherOrderLetTheMoneyMove()
    {
        holdOrder();
        currentInitData() = localApi::InitData::fromJson(rec::parse(R"({"tipsSetting":{"paymentAdjustmentType":2}})"));
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        provider.setTip(TipSelection{0.0, 0.0, 0});
        pos.payments->on("POST", "/api/pax/pay", Reply::json(R"({"message":"Approved","statusID":5})"));
        rec::Json newestFirst = order("open");
        rec::Json &lines = newestFirst["seatList"][0]["detailsList"];
        lines = rec::Json::array({lines[1], lines[0]});
        pos.orders->on("GET", kReadBack, orderReply(newestFirst));

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QCOMPARE(pos.payments->requests().size(), 1);
    }
};

QTEST_MAIN(TestOrderDoubt)
#include "tst_orderdoubt.moc"
