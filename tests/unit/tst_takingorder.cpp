// The current order's line operations against a fake order service: the exact requests, what a
// reply of status 200 replaces and selects, and how refusals and failures show (log line, toast,
// answer) without ever reaching the screens as an exception.

#include "core/clock.h"
#include "support/testwait.h"
#include "tst_takingorder_support.h"

#include "services/messages/messagesink.h"
#include "services/rest/callfailure.h"
#include "ui/idleactions.h"
#include "ui/orderidleactions.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace orderfixture;
using Operation = std::function<QCoro::Task<>()>;
// QtTest carries table columns as QVariant values, so a type that is a column must be known to the
// meta-object system. These declarations let a row hold an operation of the provider as a
// callable, and a whole fake reply. The `_data` slots fill the rows with them, and the matching
// test slots take them out again with QFETCH under the same column names.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

class TestTakingOrder : public QObject
{
    Q_OBJECT

private:
    // One server object serves all test functions and is started and stopped around each of them.
    // The provider below is the process-wide single instance, so what one test leaves in it would
    // be met by the next; the tests count on beginning without an order, as
    // `emptyOrderBeforeAnyReply` checks.
    PosServer pos;
    TakingOrderProvider &provider = TakingOrderProvider::instance();

    // The provider holds `json` as its order (as the reply of an order start), with the line
    // `lineId` selected.
    void holdOrder(const rec::Json &json, const char *lineId = nullptr)
    {
        // The order comes in through a real opening, not by setting fields, so the provider is in
        // the same state as after a guest's start. The reply is queued for one request: a test
        // that opens a second order supplies its own reply for that.
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        QCOMPARE(provider.order().id, std::optional(kOrderId));
        if (lineId) {
            for (const auto &l : provider.order().seatList.front().detailsList) {
                // The ids are optional. A line without an id compares unequal to any text, so it
                // cannot be picked by mistake.
                if (l.id == QString::fromLatin1(lineId))
                    provider.setSelectedOrderDetails(l);
            }
            // Catches a misspelt `lineId`, or a fixture without that line, here in the set-up;
            // otherwise the operations under test would find no line and send nothing.
            QVERIFY(provider.selectedOrderDetails());
        }
        // Drops the opening's own request, so that the `flow()` a test compares begins with the
        // first request of the operation under test.
        pos.orders->clearRequests();
    }

    void selectComboLine(const char *id)
    {
        // Needs a selected order line, since the optional is dereferenced without a check: call
        // `holdOrder` with a line id first. When no combo line has the id, the earlier combo
        // selection stays as it was.
        for (const auto &c : provider.selectedOrderDetails()->comboDetailsList) {
            if (c.id == QString::fromLatin1(id))
                provider.setSelectedComboDetail(c);
        }
    }

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one, so
    // rows do not share requests or queued replies. When the start fails, the row is not run.
    void init()
    {
        QVERIFY(pos.start(100));
    }

    void cleanup()
    {
        // Runs after each row, also after one that failed halfway, so the next `init` can start
        // the server again.
        pos.stop();
    }

    void emptyOrderBeforeAnyReply()
    {
        const orderApiV2::Order &order = provider.order();
        QCOMPARE(order.orderType, std::optional<QString>(QString("")));
        // Before the first reply the seat list is null, which the list can tell apart from having
        // no seats. The tests that look at a forgotten order ask with `empty()` instead.
        QVERIFY(order.seatList.isNull());
        QVERIFY(!order.id);
        QVERIFY(!provider.selectedOrderDetails());
        QCOMPARE(provider.ccSurchargeAmount(), 0.0);
        QCOMPARE(provider.cashDiscountAmount(), 0.0);
    }

    void initOrder_data()
    {
        // The customer column holds three texts in a fixed order, id, name and phone, which the
        // test passes on as separate arguments.
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QStringList>("customer");
        QTest::addColumn<QByteArray>("target");
        // The first target has four query parameters: staff, order_type, guests and terminal. The
        // loyalty row adds three for the customer after them. Targets are compared in their
        // encoded form, so a space must be written as %20, and the order of the parameters counts
        // too.
        QTest::newRow("without a customer: four parameters")
            << "to go" << QStringList{"", "", ""}
            << QByteArray("/api/Order?staff=Self%20order&order_type=to%20go&guests=1&terminal=Kiosk%201");
        QTest::newRow("loyalty customer")
            << "stay" << QStringList{"c9", "Ann Lee", "555-0199"}
            << QByteArray("/api/Order?staff=Self%20order&order_type=stay&guests=1&terminal=Kiosk%201"
                          "&customer_id=c9&customer_name=Ann%20Lee&customer_phone=555-0199");
    }

    void initOrder()
    {
        QFETCH(QString, orderType);
        QFETCH(QStringList, customer);
        QFETCH(QByteArray, target);
        pos.orders->on("POST", "/api/Order", orderReply(order("open")));
        // The spy is set up before the call because the first signal comes while the opening is
        // being started, before there is any reply.
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        const orderApiV2::Order answer =
            QCoro::waitFor(provider.initOrder(orderType, customer[0], customer[1], customer[2]));

        // Comparing the whole flow also proves that exactly one request was sent, which the
        // `first()` on the next line relies on.
        QCOMPARE(pos.flow(), QList<QByteArray>{"POST " + target});
        QCOMPARE(*pos.orders->requests().first().header("pos_id"), kPos);
        // The opened order is both returned and kept: the caller's answer and the provider's held
        // order must have the same id.
        QCOMPARE(answer.id, std::optional<QString>(kOrderId));
        QCOMPARE(provider.order().id, std::optional<QString>(kOrderId));
        QVERIFY(provider.hasOpenOrder());
        // Once when the previous order is forgotten, once with the new one.
        QCOMPARE(changed.count(), 2);
    }

    // The next guest never meets the previous guest's order: the opening forgets it before it
    // sends, whatever the order service then answers.
    void initOrderForgetsThePreviousOrderFirst()
    {
        // The previous guest's state is made as full as it can be: an order, a selected line and
        // two non-zero amounts. Without these, the empty values checked further down would prove
        // nothing.
        holdOrder(order("open"), "L2");
        provider.setCashDiscountAmount(1.5);
        provider.setCcSurchargeAmount(0.6);
        // The server takes the request and stays silent, which holds the opening between sending
        // and answer for as long as the test wants to look at it.
        pos.orders->on("POST", "/api/Order", Reply{.noAnswer = true});
        ManualClock clock;

        bool done = false;
        // A coroutine lambda reads its captures from the closure object, not from its own frame.
        // The closure therefore has a name and lives to the end of the test; called as a
        // temporary, it would be gone when the coroutine resumes.
        const auto run = [&]() -> QCoro::Task<> {
            co_await provider.initOrder(QStringLiteral("to go"));
            done = true;
        };
        // A QCoro task runs at once up to its first suspension. The checks that follow therefore
        // see the state as the opening itself left it, with no event loop having run in between.
        auto task = run();
        QVERIFY(provider.opening());
        QVERIFY(!provider.order().id);
        QVERIFY(provider.order().seatList.empty());
        QVERIFY(!provider.selectedOrderDetails());
        QVERIFY(!provider.selectedMenuItem());
        QCOMPARE(provider.cashDiscountAmount(), 0.0);
        QCOMPARE(provider.ccSurchargeAmount(), 0.0);
        // The clock may move only once the request is under way; otherwise the jump could come
        // before the call has begun to wait for its reply.
        QVERIFY(pos.orders->waitForRequests(1));
        // Thirty seconds is how long a call waits for a reply. Moving the manual clock by that
        // much ends the call without the test really waiting.
        clock.advance(std::chrono::seconds(30));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        // A time-out leaves the provider without an order. It does not bring the previous one
        // back.
        QVERIFY(!provider.hasOpenOrder());
        QVERIFY(!provider.order().id);
    }

    void initOrderThatOpensNothing_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QString>("toast");
        // A refusal is logged with the server's text and shows no toast from here. A status-200
        // reply that opens nothing gives the unreadable toast instead.
        QTest::newRow("refused") << Reply::text("no active staff member", 400)
                                 << QStringList{"error: create order -- no active staff member"} << QString();
        QTest::newRow("status 500") << Reply::text("boom", 500) << QStringList{"error: create order -- boom"}
                                    << QString();
        QTest::newRow("no order in the reply") << Reply::json("[]") << QStringList() << "callFailure.unreadable";
        // The reply reads as an order and even says it is open, but without an id it does not
        // count as an opening. This row expects a log line of its own besides the toast, unlike
        // the row before it.
        QTest::newRow("an order without an id") << Reply::json(R"({"orderType":"to go","orderStatus":"open"})")
                                                << QStringList{"error: create order -- the opened order has no id"}
                                                << "callFailure.unreadable";
    }

    // After an opening that opened nothing, nothing is sent that the order service would apply to
    // the order it opened before (the previous guest's): no line, no cash hold.
    void initOrderThatOpensNothing()
    {
        QFETCH(Reply, reply);
        QFETCH(QStringList, logs);
        QFETCH(QString, toast);
        // A full order is opened first, so there is something that later requests could wrongly
        // reach. Its queued reply is used up here, and the row's reply answers the second opening.
        holdOrder(order("open"), "L2");
        pos.orders->on("POST", "/api/Order", reply);

        const orderApiV2::Order answer = QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));

        QVERIFY(!answer.id);
        QVERIFY(!provider.hasOpenOrder());
        QVERIFY(!provider.order().id);
        // Read before the item and the payment are tried, so the toast can only come from the
        // opening.
        QCOMPARE(LoadingView::instance().toastText(), toast);

        const localApi::MapperMenuMenuItem entry{.menuID = 3, .menuItemID = 42};
        // Both operations answer without a value and add a log line each, but send nothing: the
        // flow below still holds the one opening request.
        QVERIFY(!QCoro::waitFor(provider.addItem(entry, 3)));
        QVERIFY(!QCoro::waitFor(provider.makeCashPayment(true)));
        QCOMPARE(pos.flow(),
                 QList<QByteArray>{"POST /api/Order?staff=Self%20order&order_type=to%20go&guests=1&terminal=Kiosk%201"});
        // The two refused operations add their lines to those of the row, so a row with one line
        // expects three in all. The lines are compared sorted, which makes the order they are
        // written in irrelevant.
        logs << "error: add item to order -- no open order" << "error: cash payment exception error -- no open order";
        QCOMPARE(pos.waitForLogs(int(logs.size())), sorted(logs));
    }

    // A tap on a tile while the order is still being opened is sent once the order is open, so it
    // reaches this guest's order.
    void addItemWaitsForTheOpening()
    {
        // The opening's delay of two seconds runs on this clock, so the order stays in the opening
        // state until the test moves it.
        ManualClock clock;
        Reply slow = orderReply(order("open"));
        slow.delay = std::chrono::seconds(2);
        pos.orders->on("POST", "/api/Order", slow);
        pos.orders->on("POST", "/api/Details", orderReply(order("open")));
        // The opening is started and not awaited, so the tap below really comes while it is under
        // way.
        auto opening = provider.initOrder(QStringLiteral("to go"));
        std::optional<orderApiV2::OrderDetail> added;
        bool done = false;
        const auto tap = [&]() -> QCoro::Task<> {
            added = co_await provider.addItem(localApi::MapperMenuMenuItem{.menuID = 3, .menuItemID = 42}, 3);
            done = true;
        };
        auto task = tap();
        QVERIFY(pos.orders->waitForRequests(1));
        settle();
        // The opening's request has arrived but its reply is still held back by the clock. A
        // details request seen now would be one that had not waited for the order.
        QCOMPARE(pos.count("/api/Details"), 0);
        clock.advance(std::chrono::seconds(2));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        QVERIFY(added);
        // Two requests, the opening first and the item last: the waiting tap was sent once,
        // neither lost nor repeated.
        QCOMPARE(pos.flow().size(), 2);
        QVERIFY(pos.flow().last().startsWith("POST /api/Details?"));
    }

    void initOrderWithoutTheKiosksStaffSendsWhatItCan()
    {
        // Without the staff record the `staff` parameter drops out of the query while order_type,
        // guests and terminal remain. The opening still goes ahead and yields an order.
        selfOrderStaff().reset();
        pos.orders->on("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        QCOMPARE(pos.flow(), QList<QByteArray>{"POST /api/Order?order_type=to%20go&guests=1&terminal=Kiosk%201"});
        QCOMPARE(provider.order().id, std::optional<QString>(kOrderId));
    }

    void addItemSelectsTheNewestLine()
    {
        // No order is opened in this test: the reply to the added item is itself the first order
        // the provider gets to hold.
        pos.orders->on("POST", "/api/Details", orderReply(order("open")));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);
        const localApi::MapperMenuMenuItem entry{.menuID = 3, .menuItemID = 42};

        const auto line = QCoro::waitFor(provider.addItem(entry, 3));

        QCOMPARE(pos.flow(), QList<QByteArray>{"POST /api/Details?staff=Self%20order&menu_id=3&item_id=42&Seat=0"});
        QVERIFY(line);
        // The reply holds two lines, L1 and L2. The answer must be the one just added, L2, and the
        // provider's selection must be that same line.
        QCOMPARE(line->id, std::optional<QString>(QStringLiteral("L2")));
        QCOMPARE(provider.selectedOrderDetails(), line);
        QCOMPARE(provider.selectedMenuItem(), std::optional(entry));
        // The stored seat is sorted oldest first, so the new line is the last one.
        const auto &lines = provider.order().seatList.front().detailsList;
        // The fixture lists L2 before L1, which is why `selectedLineGoneAfterAReply` removes index
        // 0 to drop L2. Seeing L1 first here proves the lines were sorted and not kept as
        // received.
        QCOMPARE(lines[0].id, std::optional<QString>(QStringLiteral("L1")));
        QCOMPARE(lines[1].id, std::optional<QString>(QStringLiteral("L2")));
        // Taking the order, selecting its newest line and selecting the menu entry are announced
        // together by one signal, so a listener does not see a half-updated state.
        QCOMPARE(changed.count(), 1);
    }

    void addItemRefusedStillSelectsTheEntry()
    {
        pos.orders->on("POST", "/api/Details", Reply::text("item is sold out", 409));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);
        const localApi::MapperMenuMenuItem entry{.menuID = 3, .menuItemID = 42};

        QVERIFY(!QCoro::waitFor(provider.addItem(entry, 3)));

        // The tapped entry is remembered even though the server refused it, while order and line
        // stay unset. No `changed` is sent for it, so listeners are not told of this selection.
        QCOMPARE(provider.selectedMenuItem(), std::optional(entry));
        QVERIFY(!provider.order().id);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pos.waitForLogs(1), QStringList{"error: add item to order -- item is sold out"});
    }

    // The standard steps of every plain line operation: status 200 replaces the order and finds the
    // selected line again; another status is logged; a reply that is no order is toasted.
    void standardSteps_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("body"); // "" for none
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("selectedAfter"); // "" for none

        // The rows run after this slot has returned. The lambdas capture a reference to the single
        // instance, not to a local object, so they stay valid until then.
        auto &p = TakingOrderProvider::instance();
        // The requests carry the quantity to be reached, worked out from the line held. L2 has
        // modifier 6 twice and modifier 5 once, so raising 6 sends 3 and lowering it sends 1.
        // Lowering 5 would give 0, so a DELETE is sent and the log prefix changes with it.
        // Modifier 9 is not on the line and starts at 1.
        const struct
        {
            const char *name;
            Operation operation;
            QByteArray request;
            QString body;
            QString prefix;
            QString selectedAfter;
        } operations[] = {
            {"size", [&p] { return p.setVariant(7); }, "POST /api/Details/variant?detail_id=L2&variant_id=7", "",
             "set variant -- ", "L2"},
            {"quantity", [&p] { return p.setQuantity(3); }, "POST /api/Details/quantity?detail_id=L2&quantity=3", "",
             "set quantity -- ", "L2"},
            {"note", [&p] { return p.setNote(QStringLiteral("no ice, well done")); },
             "POST /api/Details/note?detail_id=L2&note=no%20ice%2C%20well%20done", "", "set note -- ", "L2"},
            {"empty note sends only the line", [&p] { return p.setNote(QString("")); },
             "POST /api/Details/note?detail_id=L2", "", "set note -- ", "L2"},
            {"modifier quantity raised", [&p] { return p.setModifierQty(6, QStringLiteral("add")); },
             "POST /api/Modifier/quantity?detail_id=L2&modifier_id=6&is_combo=false&quantity=3", "",
             "set modifier quantity -- ", "L2"},
            {"modifier the line lacks, raised to 1", [&p] { return p.setModifierQty(9, QStringLiteral("add")); },
             "POST /api/Modifier/quantity?detail_id=L2&modifier_id=9&is_combo=false&quantity=1", "",
             "set modifier quantity -- ", "L2"},
            {"modifier quantity lowered", [&p] { return p.setModifierQty(6, QStringLiteral("minus")); },
             "POST /api/Modifier/quantity?detail_id=L2&modifier_id=6&is_combo=false&quantity=1", "",
             "set modifier quantity -- ", "L2"},
            {"modifier of quantity 1 lowered is deleted", [&p] { return p.setModifierQty(5, QStringLiteral("minus")); },
             "DELETE /api/Modifier?detail_id=L2&modifier_id=5&is_combo=false", "", "delete modifier -- ", "L2"},
            {"line deleted", [&p] { return p.deleteItem(); }, "DELETE /api/Details",
             R"({"detailIDs":["L2"],"deleteBy":"Self order","deleteReason":"Not a right one"})", "delete item -- ", ""},
        };
        // Only the deletion expects no selection afterwards; the other rows expect L2 to be found
        // again in the new order.
        for (const auto &o : operations)
            QTest::newRow(o.name) << o.operation << o.request << o.body << o.prefix << o.selectedAfter;
    }

    // Runs the same operation three times on one held order: refused, answered with something
    // unreadable, then accepted. The first two must leave the order alone, because the third works
    // out its request from it. Had the lowered modifier dropped to 1 early, the next call would be
    // a DELETE on another path and miss its queued reply.
    void standardSteps()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, request);
        QFETCH(QString, body);
        QFETCH(QString, prefix);
        QFETCH(QString, selectedAfter);
        // A row writes its request as method, space, target. Splitting at the space and cutting
        // the target at the question mark gives the method and bare path under which the fake
        // server files its replies; the query is checked through the flow.
        const QList<QByteArray> words = request.split(' ');
        const QByteArray path = words[1].split('?').first();
        holdOrder(order("open"), "L2");
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        // Refused: logged and told, nothing changes.
        pos.orders->enqueue(words[0], path, Reply::text("no such line", 404));
        QCoro::waitFor(operation());
        QCOMPARE(pos.flow(), QList<QByteArray>{request});
        QCOMPARE(*pos.orders->requests().first().header("pos_id"), kPos);
        // The rows with an empty body expect that really nothing is sent in it, since their values
        // travel in the query. The deletion carries its line ids and reason in the body instead.
        QCOMPARE(pos.orders->requests().first().bodyText(), body);
        QCOMPARE(pos.waitForLogs(1), QStringList{"error: " + prefix + "no such line"});
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("callFailure.refused"));
        QCOMPARE(changed.count(), 0);
        // The line still has the fixture's quantity of 2, so the refused value was not shown in
        // advance.
        QCOMPARE(provider.selectedOrderDetails()->quantity, std::optional<qint64>(2));

        // A status-200 reply that is no order: a toast, and the order read back, since the server
        // said it took the change. It reads as shown: nothing changes.
        pos.orders->enqueue(words[0], path, Reply::json(R"({"id":5})"));
        // The read-back needs a reply of its own. It returns the same order as the one held, which
        // is what lets the doubt be settled without a change.
        pos.orders->enqueue("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        QCoro::waitFor(operation());
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("callFailure.unreadable"));
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Top);
        // The operation may have returned while the read-back is still going on, so the calls must
        // come to rest before the flow and the doubt are looked at.
        QVERIFY(pos.waitForRest());
        // Index 0 is the refused request and index 1 the one with the unreadable reply. From index
        // 2 on there must be the read-back and nothing else.
        QCOMPARE(pos.flow().mid(2), QList<QByteArray>{"GET /api/Order/" + kOrderId.toUtf8()});
        QVERIFY(!provider.orderInDoubt());
        // The order read back equals the one shown, so listeners are not told to draw it again.
        QCOMPARE(changed.count(), 0);

        // Replaced: the selected line is the one of the new order.
        rec::Json next = order("open");
        // The reply says 5 whatever the row asked for; the quantity row, for instance, asks for 3.
        // Finding 5 afterwards proves that the order is taken from the reply and not worked out on
        // the kiosk.
        line(next, "L2")["quantity"] = 5;
        pos.orders->enqueue(words[0], path, orderReply(next));
        QCoro::waitFor(operation());
        QCOMPARE(changed.count(), 1);
        // The fixture's reply still contains L2 even for the deletion. The selection is therefore
        // cleared by the deletion itself and not because the line could not be found.
        if (selectedAfter.isEmpty()) {
            QVERIFY(!provider.selectedOrderDetails());
        } else {
            QCOMPARE(provider.selectedOrderDetails()->id, std::optional(selectedAfter));
            QCOMPARE(provider.selectedOrderDetails()->quantity, std::optional<qint64>(5));
        }
        // One line comes from the refusal and two from the unreadable reply with its read-back.
        // The accepted call adds none.
        QCOMPARE(pos.waitForLogs(3), sorted({"error: " + prefix + "no such line",
                                             "error: " + prefix + "the outcome is unknown: the order is read back",
                                             "info: read back order -- the order is as shown"}));
    }

    void selectedLineGoneAfterAReply()
    {
        holdOrder(order("open"), "L2");
        rec::Json next = order("open");
        // Index 0 of the fixture's lines is L2, the selected one, so the reply leaves only L1. The
        // selection must become empty: it may neither move to the remaining line nor keep a copy
        // of the lost one.
        next["seatList"][0]["detailsList"].erase(0);
        pos.orders->on("POST", "/api/Details/quantity", orderReply(next));
        QCoro::waitFor(provider.setQuantity(2));
        QVERIFY(!provider.selectedOrderDetails());
        QCOMPARE(provider.order().seatList.front().detailsList.size(), 1u);
    }

    void withoutASelectedLineNothingIsSent()
    {
        // Both calls return without a request, since there is no line id to send. Callers need no
        // check of their own before calling them.
        QCoro::waitFor(provider.setQuantity(2));
        QCoro::waitFor(provider.deleteItem());
        QVERIFY(pos.flow().isEmpty());
    }

    void transportFailureIsAToast()
    {
        // The manual clock is in place before the order is opened, so the later call is timed by
        // it and can be brought to its time-out at will.
        ManualClock clock;
        holdOrder(order("open"), "L2");
        pos.orders->on("POST", "/api/Details/note", Reply{.noAnswer = true});
        bool done = false;
        const auto run = [&]() -> QCoro::Task<> {
            co_await provider.setNote(QStringLiteral("x"));
            done = true;
        };
        auto task = run();
        QVERIFY(pos.orders->waitForRequests(1));
        clock.advance(std::chrono::seconds(30));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        // A missing reply has its own toast key, different from the one for a refusal and the one
        // for an unreadable reply. At this moment nothing has been logged.
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("callFailure.noReply"));
        QVERIFY(pos.logs().isEmpty());
    }

    // ---- replies under way together ------------------------------------------------------------

    // Two quantity taps under way at once. The order service handles them in the order they were
    // sent, but their replies can come the other way round: a reply older than the last one taken
    // is dropped (logged, no toast), so the order held is never older than one already shown.
    void repliesAreTakenInTheOrderSent_data()
    {
        QTest::addColumn<Reply>("first"); // the reply to quantity 3
        QTest::addColumn<Reply>("second"); // the reply to quantity 4
        QTest::addColumn<qint64>("quantity"); // the line's quantity in the end
        QTest::addColumn<int>("changes");
        QTest::addColumn<QStringList>("logs");

        rec::Json three = order("open");
        line(three, "L2")["quantity"] = 3;
        rec::Json four = order("open");
        line(four, "L2")["quantity"] = 4;
        // The reply is taken by value, so setting the delay changes a copy, and the same base
        // reply can be used with different delays in several rows.
        const auto after = [](Reply reply, int seconds) {
            reply.delay = std::chrono::seconds(seconds);
            return reply;
        };
        const QStringList dropped{
            "info: set quantity -- a stale reply was dropped: the order was replaced after its request was sent"};
        // The delays are always 1 and 2 seconds in one order or the other, so that one reply falls
        // due per clock step. Answered in turn, 3 and then 4 are both shown, which is two changes.
        // Answered the other way round, 4 is shown first and the 3 is dropped, which is one
        // change.
        QTest::newRow("answered in the order sent")
            << after(orderReply(three), 1) << after(orderReply(four), 2) << qint64(4) << 2 << QStringList();
        QTest::newRow("the first answered last")
            << after(orderReply(three), 2) << after(orderReply(four), 1) << qint64(4) << 1 << dropped;
        QTest::newRow("the first's refusal answered last")
            << after(Reply::text("no such line", 404), 2) << after(orderReply(four), 1) << qint64(4) << 1 << dropped;
        QTest::newRow("the first's unreadable reply answered last: no toast")
            << after(Reply::json("[]"), 2) << after(orderReply(four), 1) << qint64(4) << 1 << dropped;
        // A refusal replaces nothing, so an older reply after it is still the newest order.
        QTest::newRow("the second refused, the first answered last")
            << after(orderReply(three), 2) << after(Reply::text("no such line", 404), 1) << qint64(3) << 1
            << QStringList{"error: set quantity -- no such line"};
    }

    void repliesAreTakenInTheOrderSent()
    {
        QFETCH(Reply, first);
        QFETCH(Reply, second);
        QFETCH(qint64, quantity);
        QFETCH(int, changes);
        QFETCH(QStringList, logs);
        ManualClock clock;
        holdOrder(order("open"), "L2");
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);
        // Queued replies are handed out in the order the requests arrive, which ties `first` to
        // quantity 3 and `second` to quantity 4.
        pos.orders->enqueue("POST", "/api/Details/quantity", first);
        pos.orders->enqueue("POST", "/api/Details/quantity", second);
        int done = 0;
        // `to` is a by-value parameter, so the coroutine keeps its own copy, and the two taps
        // under way together do not share it.
        const auto tap = [&](qint64 to) -> QCoro::Task<> {
            co_await provider.setQuantity(to);
            ++done;
        };

        // The second is sent once the first has arrived, so each takes its own reply.
        auto three = tap(3);
        QVERIFY(pos.orders->waitForRequests(1));
        auto four = tap(4);
        QVERIFY(pos.orders->waitForRequests(2));
        // The clock stands still until both requests have been taken in, so both delays count from
        // the same moment and the row's seconds decide which reply comes first.
        QVERIFY(pos.waitForRest());
        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());
        // Exactly one tap has ended after the first second. Were it none or both, the replies
        // would not have come apart and the row would not test their order.
        QCOMPARE(done, 1);
        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());
        // A tap whose reply was dropped must still come to its end; the dropping may not leave its
        // caller waiting.
        QCOMPARE(done, 2);

        QCOMPARE(provider.order().seatList.front().detailsList.size(), 2u);
        QCOMPARE(provider.selectedOrderDetails()->quantity, std::optional(quantity));
        QCOMPARE(changed.count(), changes);
        QCOMPARE(pos.waitForLogs(int(logs.size())), logs);
        // Only a refusal taken is told; a stale reply, refused or not, says nothing.
        const bool refusalTaken = logs.filter(QStringLiteral("no such line")).size() == 1;
        QCOMPARE(LoadingView::instance().toastText(), refusalTaken ? QStringLiteral("callFailure.refused") : QString());
    }

    // A reply still on its way when the guest leaves (a reset, or the next guest's opening) is about
    // the previous guest's order: it never replaces the order held now.
    void aLateReplyOfThePreviousGuestIsDropped_data()
    {
        // Both ways of leaving an order behind are covered: one ends with no order at all, the
        // other with a new order that the late reply could overwrite.
        QTest::addColumn<bool>("nextOpening");
        QTest::newRow("after a reset") << false;
        QTest::newRow("after the next guest's opening") << true;
    }

    void aLateReplyOfThePreviousGuestIsDropped()
    {
        QFETCH(bool, nextOpening);
        ManualClock clock;
        holdOrder(order("open"), "L2");
        rec::Json three = order("open");
        line(three, "L2")["quantity"] = 3;
        Reply late = orderReply(three);
        // Keeps the reply back until the clock moves, which gives the test time to end the guest's
        // visit in between.
        late.delay = std::chrono::seconds(1);
        pos.orders->enqueue("POST", "/api/Details/quantity", late);
        bool done = false;
        const auto tap = [&]() -> QCoro::Task<> {
            co_await provider.setQuantity(3);
            done = true;
        };
        auto task = tap();
        QVERIFY(pos.orders->waitForRequests(1));
        if (nextOpening) {
            // The next guest gets the combo order, whose single line is L3. The late reply has L1
            // and L2, so a wrong replacement would show at once in the number and ids of the
            // lines.
            pos.orders->enqueue("POST", "/api/Order", orderReply(order("combo")));
            QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
            QVERIFY(provider.hasOpenOrder());
        } else {
            provider.reset();
        }
        // Set up only after the reset or the opening, so that it counts nothing but what the late
        // reply causes.
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());
        QVERIFY(done);
        QCOMPARE(changed.count(), 0);
        // The late reply contains the line that used to be selected. It must not bring that
        // selection back.
        QVERIFY(!provider.selectedOrderDetails());
        if (nextOpening) {
            QCOMPARE(provider.order().seatList.front().detailsList.size(), 1u);
            QCOMPARE(provider.order().seatList.front().detailsList[0].id, std::optional(QStringLiteral("L3")));
        } else {
            QVERIFY(!provider.order().id);
            QVERIFY(provider.order().seatList.empty());
        }
        QCOMPARE(pos.waitForLogs(1), QStringList{"info: set quantity -- a stale reply was dropped: the order was "
                                                 "replaced after its request was sent"});
    }

    void setModifier_data()
    {
        QTest::addColumn<qint64>("modifier");
        QTest::addColumn<bool>("allowSameOption");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("logs");
        // The answer is true only when a toggle was sent and accepted. Here the line already has
        // modifier 5 and the group lets it be taken again, so the toggle, which would remove it,
        // is not sent and the answer is false.
        QTest::newRow("the line has it, the group allows it again: nothing sent")
            << qint64(5) << true << 200 << false << false << QStringList{};
        // The two log lines show the course of a toggle: the first names the modifier asked for,
        // before the reply; the second lists the modifiers the line has according to the reply,
        // here 6 and 7, with 5 gone.
        QTest::newRow("the line has it, the group does not allow it again: toggled")
            << qint64(5) << false << 200 << true << true
            << QStringList{"info: set modifier: modifier id 5, with item Burger",
                           "info: set modifier success: 6, 7, with item Burger"};
        QTest::newRow("a new modifier") << qint64(7) << true << 200 << true << true
                                        << QStringList{"info: set modifier: modifier id 7, with item Burger",
                                                       "info: set modifier success: 6, 7, with item Burger"};
        // The request is announced in the log before it is sent, so a refusal leaves that line and
        // the error, but no success line.
        QTest::newRow("refused") << qint64(7) << false << 409 << false << true
                                 << QStringList{"error: set modifier -- refused",
                                                "info: set modifier: modifier id 7, with item Burger"};
    }

    void setModifier()
    {
        QFETCH(qint64, modifier);
        QFETCH(bool, allowSameOption);
        QFETCH(int, status);
        QFETCH(bool, answer);
        QFETCH(bool, sent);
        QFETCH(QStringList, logs);
        holdOrder(order("open"), "L2");
        rec::Json next = order("open");
        // Both successful rows get this same reply. It is put together by hand because the fake
        // server does not toggle anything itself.
        line(next, "L2")["modifierList"] = rec::parse(R"([{"modifierItemID":6,"quantity":2},{"modifierItemID":7,"quantity":1}])");
        pos.orders->on("POST", "/api/Modifier/toggle", status == 200 ? orderReply(next) : Reply::text("refused", status));

        QCOMPARE(QCoro::waitFor(provider.setModifier(modifier, allowSameOption)), answer);

        // An empty flow in the row that sends nothing proves the decision was made from the held
        // line alone.
        QCOMPARE(pos.flow(), sent ? QList<QByteArray>{"POST /api/Modifier/toggle?detail_id=L2&modifier_id="
                                                      + QByteArray::number(modifier) + "&is_combo=false"}
                                  : QList<QByteArray>{});
        QCOMPARE(pos.waitForLogs(logs.size()), sorted(logs));
    }

    void setModifierFailureIsAToastAndFalse()
    {
        holdOrder(order("open"), "L2");
        // Status 200 alone is not success: a reply that cannot be read as an order must also
        // answer false, so a caller does not take the modifier as set.
        pos.orders->on("POST", "/api/Modifier/toggle", Reply::json("[]"));
        QVERIFY(!QCoro::waitFor(provider.setModifier(7, false)));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("callFailure.unreadable"));
    }

    // ---- combo lines ---------------------------------------------------------------------------

    void addComboItem_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("selected"); // the combo line selected afterwards, "" for none
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QString>("toast");

        rec::Json withPick = order("combo");
        // The added combo line matches the pick made in the test by section S2 and item 82. Its
        // id, C3, is new to the kiosk, so the line can be found only by section and item.
        line(withPick, "L3")["comboDetailsList"].push_back(
            rec::parse(R"({"id":"C3","comboSectionID":"S2","menuItemID":82,"price":1.5,"modifierList":[]})"));
        // The answer says whether the picked line is in the new order, not merely whether the call
        // succeeded. A readable order without the pick therefore answers false and leaves no combo
        // line selected.
        QTest::newRow("the pick is in the reply") << text(withPick) << 200 << true << "C3" << QStringList{} << "";
        QTest::newRow("the reply lacks the pick") << text(order("combo")) << 200 << false << "" << QStringList{} << "";
        // A refused pick answers false, not what the previous pick answered.
        QTest::newRow("refused") << QByteArray("section is full") << 409 << false << "C1"
                                 << QStringList{"error: add combo item -- section is full"} << "callFailure.refused";
        // The server said it took the pick: the order is read back.
        QTest::newRow("not an order") << QByteArray("[]") << 200 << false << "C1"
                                      << QStringList{"error: add combo item -- the outcome is unknown: the order is read back",
                                                     "info: read back order -- the order is as shown"}
                                      << "callFailure.unreadable";
    }

    void addComboItem()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, answer);
        QFETCH(QString, selected);
        QFETCH(QStringList, logs);
        QFETCH(QString, toast);
        holdOrder(order("combo"), "L3");
        // C1 is selected beforehand so that the outcomes can be told apart: C3 when the pick is
        // found, none when the new order lacks it, and still C1 when no new order was taken.
        selectComboLine("C1");
        pos.orders->on("POST", "/api/ComboDetail",
                       status == 200 ? Reply::json(reply) : Reply::text(reply, status));
        // Needed by the row with the unreadable reply, which reads the order back. It returns the
        // order as held, so C1 stays selected.
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("combo")));

        const localApi::ComboItem item{.sectionId = QStringLiteral("S2"), .menuItemId = 82, .price = 1.5};
        QCOMPARE(QCoro::waitFor(provider.addComboItem(item, item.price)), answer);
        QVERIFY(pos.waitForRest());

        // Only the first request is compared, because the unreadable row sends a read-back after
        // it.
        QCOMPARE(pos.flow().first(), "POST /api/ComboDetail?detail_id=L3&combo_section_id=S2&item_id=82&item_value=1.5");
        if (selected.isEmpty())
            QVERIFY(!provider.selectedComboDetail());
        else
            QCOMPARE(provider.selectedComboDetail()->id, std::optional(selected));
        QCOMPARE(pos.waitForLogs(logs.size()), logs);
        QCOMPARE(LoadingView::instance().toastText(), toast);
    }

    // A pick whose reply comes after the reply to a change sent while it was under way: that later
    // order has the pick already, and the pick's combo line is selected in it.
    void aComboPickAnsweredLateStillSelectsItsLine()
    {
        ManualClock clock;
        holdOrder(order("combo"), "L3");
        rec::Json withPick = order("combo");
        line(withPick, "L3")["comboDetailsList"].push_back(
            rec::parse(R"({"id":"C3","comboSectionID":"S2","menuItemID":82,"price":1.5,"modifierList":[]})"));
        Reply pick = orderReply(withPick);
        pick.delay = std::chrono::seconds(1);
        pos.orders->on("POST", "/api/ComboDetail", pick);
        // The order service handled the pick before the quantity, so its reply to the quantity
        // already contains C3. Building this order from `withPick` keeps that sequence.
        rec::Json twice = withPick;
        line(twice, "L3")["quantity"] = 2;
        pos.orders->on("POST", "/api/Details/quantity", orderReply(twice));

        std::optional<bool> picked;
        const auto run = [&]() -> QCoro::Task<> {
            const localApi::ComboItem item{.sectionId = QStringLiteral("S2"), .menuItemId = 82, .price = 1.5};
            picked = co_await provider.addComboItem(item, item.price);
        };
        auto task = run();
        QVERIFY(pos.orders->waitForRequests(1));
        // This call is sent second and finishes first. From here on the pick's own reply is older
        // than the order held.
        QCoro::waitFor(provider.setQuantity(2));
        // Counts from after the quantity reply, so the zero below says that the late reply of the
        // pick causes no signal.
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);
        clock.advance(std::chrono::seconds(1));
        QVERIFY(pos.waitForRest());

        // The pick answers true although its reply was too old to be taken, because its line is
        // looked for in the order held. The quantity must still be 2: taking the late reply would
        // have put it back.
        QCOMPARE(picked, std::optional(true));
        QCOMPARE(provider.selectedComboDetail()->id, std::optional(QStringLiteral("C3")));
        QCOMPARE(provider.selectedOrderDetails()->quantity, std::optional<qint64>(2));
        QCOMPARE(changed.count(), 0);
    }

    void deleteComboItemLeavesTheComboSelection()
    {
        holdOrder(order("combo"), "L3");
        // The selected combo line, C2, is deliberately not the one deleted, so that a selection
        // that was cleared or moved would show.
        selectComboLine("C2");
        rec::Json next = order("combo");
        line(next, "L3")["comboDetailsList"].erase(0);
        pos.orders->on("DELETE", "/api/ComboDetail", orderReply(next));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        // The caller knows only the section and the item. The provider has to find the combo line
        // for S1 and 80 in the selected line and send its id, C1.
        const localApi::ComboItem item{.sectionId = QStringLiteral("S1"), .menuItemId = 80};
        QCoro::waitFor(provider.deleteComboItem(item));

        QCOMPARE(pos.flow(), QList<QByteArray>{"DELETE /api/ComboDetail?detail_id=L3&combo_detail_id=C1"});
        QCOMPARE(provider.selectedOrderDetails()->comboDetailsList.size(), 1u);
        QCOMPARE(provider.selectedComboDetail()->id, std::optional<QString>(QStringLiteral("C2")));
        QCOMPARE(changed.count(), 1);
    }

    void comboOperations_data()
    {
        // An operation here returns nothing, while several combo methods answer a bool. Those rows
        // wrap the call in a coroutine that awaits it and lets the answer go; the answers are
        // checked in tests of their own.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("logs");

        auto &p = TakingOrderProvider::instance();
        QTest::newRow("size of the combo line")
            << Operation([&p] { return p.setComboItemVariant(localApi::ComboItemPrice{.variantId = 4}); })
            << QByteArray("POST /api/ComboDetail/variant?detail_id=L3&combo_detail_id=C1&variant_id=4") << ""
            << QStringList{};
        QTest::newRow("a modifier the combo line lacks")
            << Operation([&p]() -> QCoro::Task<> { co_await p.updateComboItemModifier(9, false); })
            << QByteArray("POST /api/ComboDetail/modifier?detail_id=L3&combo_detail_id=C1&modifier_id=9") << ""
            << QStringList{"info: set combo item modifier: modifier id 9, with item Cola"};
        // C1 has modifier 6 once. Allowed again, it goes to 2 through the quantity request; not
        // allowed again, it is removed. In both requests `detail_id` is the combo line's id, C1,
        // and `is_combo=true` says so; the requests for sizes and new modifiers name L3 and C1
        // separately.
        QTest::newRow("a modifier it has, the group allows it again: one more")
            << Operation([&p]() -> QCoro::Task<> { co_await p.updateComboItemModifier(6, true); })
            << QByteArray("POST /api/Modifier/quantity?detail_id=C1&modifier_id=6&is_combo=true&quantity=2") << ""
            << QStringList{};
        QTest::newRow("a modifier it has, the group does not allow it again: removed")
            << Operation([&p]() -> QCoro::Task<> { co_await p.updateComboItemModifier(6, false); })
            << QByteArray("DELETE /api/Modifier?detail_id=C1&modifier_id=6&is_combo=true") << ""
            << QStringList{"info: remove combo item modifier: modifier id 6, in item Cola"};
        // Lowering from 1 would give 0, so the modifier is deleted instead, as on a plain line.
        // This request carries everything in its body, with the modifier id written as text.
        QTest::newRow("a combo modifier of quantity 1 lowered: deleted through the second version")
            << Operation([&p]() -> QCoro::Task<> { co_await p.setComboItemModifierQty(6, QStringLiteral("minus")); })
            << QByteArray("DELETE /v2/Order/delete/items")
            << R"([{"itemID":"6","itemType":"combo_modifier","detailParentID":"C1","deletedBy":"","deleteReason":""}])"
            << QStringList{};
    }

    // Every combo operation finds the combo line again after a reply: the same section and item, or
    // an empty combo line when the reply has none.
    void comboOperations()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, request);
        QFETCH(QString, body);
        QFETCH(QStringList, logs);
        const QList<QByteArray> words = request.split(' ');
        const QByteArray path = words[1].split('?').first();
        holdOrder(order("combo"), "L3");
        selectComboLine("C1");
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        rec::Json next = order("combo");
        // The note marks the combo line of the reply. Finding it in the selection proves that the
        // selection was renewed from the reply and is not the old copy with the same id.
        line(next, "L3")["comboDetailsList"][0]["note"] = "changed";
        pos.orders->enqueue(words[0], path, orderReply(next));
        QCoro::waitFor(operation());
        QCOMPARE(pos.flow(), QList<QByteArray>{request});
        QCOMPARE(pos.last(path)->bodyText(), body);
        QCOMPARE(provider.selectedComboDetail()->note, std::optional<QString>(QStringLiteral("changed")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(pos.waitForLogs(logs.size()), logs);

        // The reply no longer has the combo line: an empty combo line is selected.
        selectComboLine("C1");
        rec::Json without = order("combo");
        line(without, "L3")["comboDetailsList"].erase(0);
        pos.orders->enqueue(words[0], path, orderReply(without));
        QCoro::waitFor(operation());
        // The selection still has a value, but an empty one, which differs from having none.
        // `emptyComboLineSendsNothing` shows what the operations do with it.
        QCOMPARE(*provider.selectedComboDetail(), orderApiV2::ComboOrderDetail{});
        // Two replies gave two signals. Selecting C1 by hand in between gave none.
        QCOMPARE(changed.count(), 2);
    }

    void raisingAComboModifierPassesOnTheOutcome()
    {
        holdOrder(order("combo"), "L3");
        selectComboLine("C1");
        // `updateComboItemModifier` hands a raise on to the quantity operation. Its refusal must
        // come back as false, and the log line has the prefix of the quantity operation, not that
        // of the method called here.
        pos.orders->on("POST", "/api/Modifier/quantity", Reply::text("limit reached", 409));
        QVERIFY(!QCoro::waitFor(provider.updateComboItemModifier(6, true)));
        QCOMPARE(pos.waitForLogs(1), QStringList{"error: set combo item modifier quantity -- limit reached"});
    }

    void comboReplyWithoutTheSelectedLineStillNotifies()
    {
        holdOrder(order("combo"), "L3");
        selectComboLine("C1");
        rec::Json next = order("combo");
        // Renaming L3 to L9 makes the whole selected line disappear from the reply, not just its
        // combo line.
        line(next, "L3")["id"] = "L9";
        pos.orders->on("POST", "/api/ComboDetail/modifier", orderReply(next));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        // The server accepted the change and the new order is taken, but the answer is false
        // because the line it was meant for is no longer there.
        QVERIFY(!QCoro::waitFor(provider.updateComboItemModifier(9, false)));

        QCOMPARE(provider.order().seatList.front().detailsList.front().id, std::optional<QString>(QStringLiteral("L9")));
        QCOMPARE(changed.count(), 1);
        // Without its order line a combo line has no place, so both selections become empty. Here
        // the combo selection has no value at all, unlike the empty combo line left when only the
        // combo line is missing.
        QVERIFY(!provider.selectedOrderDetails());
        QVERIFY(!provider.selectedComboDetail());
        // Without the translation tables, a key is its own text.
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("lineGone"));
    }

    void emptyComboLineSendsNothing()
    {
        holdOrder(order("combo"), "L3");
        // An empty combo line has no id to put into a request, so it counts as no selection,
        // although the optional has a value.
        provider.setSelectedComboDetail(orderApiV2::ComboOrderDetail{});
        QVERIFY(!QCoro::waitFor(provider.updateComboItemModifier(6, false)));
        QVERIFY(!QCoro::waitFor(provider.setComboItemModifierQty(6, QStringLiteral("add"))));
        QVERIFY(pos.flow().isEmpty());
        QCOMPARE(pos.waitForLogs(2), (QStringList{"error: set combo item modifier -- no combo line is selected",
                                                  "error: set combo item modifier quantity -- no combo line is selected"}));
    }

    // ---- promotion code and validity -----------------------------------------------------------

    void promotionCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("logs");
        rec::Json promoted = order("open");
        promoted["promotionCode"] = "SAVE10";
        QTest::newRow("applied") << 200 << text(promoted) << true << "Promotion code applied" << "" << QStringList{};
        // The server's own text serves as both the message and the toast, and nothing is logged: a
        // refused code is an ordinary answer, not a fault of the call.
        QTest::newRow("refused") << 400 << QByteArray("Code expired") << false << "Code expired" << "Code expired"
                                 << QStringList{};
        // An empty body with status 200 is told apart from a body that cannot be read: the code
        // does not count as applied, but there is neither a message nor a log line.
        QTest::newRow("status 200 without an order")
            << 200 << QByteArray("") << false << "" << "" << QStringList{};
        // The guest reads why in their words; the technical text goes to the log.
        QTest::newRow("a reply that is not an order")
            << 200 << QByteArray(R"({"id":1})") << false << Messages::failureText(CallFailure::Unreadable) << ""
            << QStringList{"error: set promo code -- id: expected text, got number"};
    }

    void promotionCode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        QFETCH(QStringList, logs);
        pos.orders->on("POST", "/v2/Promotion", status == 200 ? Reply::json(reply, 200) : Reply::text(reply, status));

        const auto answer = QCoro::waitFor(provider.setPromoCode(QStringLiteral("save10")));

        // The code is typed in small letters and sent in capitals.
        QCOMPARE(pos.flow(), QList<QByteArray>{"POST /v2/Promotion?code=SAVE10"});
        QCOMPARE(answer.result, result);
        QCOMPARE(answer.message, message);
        QCOMPARE(LoadingView::instance().toastText(), toast);
        QCOMPARE(pos.waitForLogs(logs.size()), logs);
        if (result)
            QCOMPARE(provider.order().promotionCode, std::optional<QString>(QStringLiteral("SAVE10")));
    }

    void removePromotionCode()
    {
        // The replies are used up in turn: the first removal brings an order, the second is
        // refused. This shows the true and the false answer on the same path.
        pos.orders->enqueue("DELETE", "/v2/Promotion", orderReply(order("open")));
        pos.orders->enqueue("DELETE", "/v2/Promotion", Reply::text("no code applied", 404));
        QVERIFY(QCoro::waitFor(provider.removePromoCode()));
        // The reply to a removal replaces the held order like any other; no order was held before
        // it.
        QCOMPARE(provider.order().id, std::optional<QString>(kOrderId));
        QVERIFY(!QCoro::waitFor(provider.removePromoCode()));
        QCOMPARE(pos.flow(), (QList<QByteArray>{"DELETE /v2/Promotion", "DELETE /v2/Promotion"}));
        QCOMPARE(pos.waitForLogs(1), QStringList{"error: remove promo code -- no code applied"});
    }

    void validity_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("toast");
        // Only 204 means valid. Status 200 counts as not valid and its body gives the reason, so
        // the usual test for success would be wrong here.
        QTest::newRow("204 is valid") << 204 << QByteArray() << true << "";
        QTest::newRow("200 is not valid") << 200 << QByteArray(R"({"reason":"Choose a size"})") << false << "Choose a size";
        QTest::newRow("refused with a reason") << 400 << QByteArray(R"({"reason":"Pick a drink"})") << false << "Pick a drink";
        // Without a readable reason there is no toast, but the answer is still false and the order
        // is still logged as invalid.
        QTest::newRow("refused without a readable reason") << 500 << QByteArray("oops") << false << "";
    }

    void validity()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(QString, toast);
        holdOrder(order("open"));
        // A 204 reply has no body, so it is built differently from the others.
        pos.orders->on("GET", "/api/Order/is-valid",
                       status == 204 ? Reply::empty(204) : Reply::json(reply, status));

        QCOMPARE(QCoro::waitFor(provider.isValidOrder()), valid);

        QCOMPARE(pos.flow(), QList<QByteArray>{"GET /api/Order/is-valid"});
        QCOMPARE(LoadingView::instance().toastText(), toast);
        // The position says something only when a toast was shown. The reason appears in the
        // centre, while the toast for an unreadable reply appears at the top.
        if (!toast.isEmpty())
            QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
        QCOMPARE(pos.waitForLogs(valid ? 0 : 1),
                 valid ? QStringList{} : QStringList{"error: invalid order: " + kOrderId});
    }
    // ---- idle time-out -------------------------------------------------------------------------

    void idleVoid_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<QStringList>("logs");
        // The id is written out in its place in the encoded query; it is the fixture's order id.
        const QByteArray voided = "POST /api/Order/void?order_id=0123456789ABCDEF-7&void_by=Self%20order&void_reason=Customer%20left";
        QTest::newRow("voided, then unlocked") << true << 200 << QList<QByteArray>{voided, "GET /api/Order/unlock"}
                                               << QStringList{"info: delete inactivity order"};
        // A refused void is an answer all the same, so the unlock follows it.
        // `idleVoidWithoutAReplyDoesNotUnlock` has the opposite case, where there was no answer.
        QTest::newRow("refused, still unlocked")
            << true << 409 << QList<QByteArray>{voided, "GET /api/Order/unlock"}
            << QStringList{"error: delete inactivity order error -- already paid"};
        // The void goes out without `void_by` rather than not at all. The missing name is logged
        // as an error beside the ordinary success line.
        QTest::newRow("without the kiosk's staff the void goes without it")
            << false << 200
            << QList<QByteArray>{"POST /api/Order/void?order_id=0123456789ABCDEF-7&void_reason=Customer%20left",
                                 "GET /api/Order/unlock"}
            << QStringList{"info: delete inactivity order",
                           "error: void order " + kOrderId + " -- no staff nicknamed \"Self order\", sent without void_by"};
    }

    void idleVoid()
    {
        QFETCH(bool, staff);
        QFETCH(int, status);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(QStringList, logs);
        holdOrder(order("open"));
        // Done after `holdOrder`, so that the order is opened with the staff present and only the
        // void meets its absence.
        if (!staff)
            selfOrderStaff().reset();
        pos.orders->on("POST", "/api/Order/void", Reply::text("already paid", status));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        IdleActions actions;
        OrderIdleActions::install(actions);
        // The void is started and not awaited: the kiosk returns to the attract screen meanwhile.
        QCoro::waitFor(actions.run(QStringLiteral("/viewOrder")));

        // Polls instead of comparing once, because `run` returns while the void and the unlock are
        // still to come. The comparison holds only when both have been sent, in this order.
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow(), flow, kPatienceMs);
        QCOMPARE(pos.last("/api/Order/void")->header("pos_id"), std::optional(kPos));
        QCOMPARE(pos.waitForLogs(int(logs.size())), sorted(logs));
    }

    void idleVoidWithoutAReplyDoesNotUnlock()
    {
        ManualClock clock;
        holdOrder(order("open"));
        pos.orders->on("POST", "/api/Order/void", Reply{.noAnswer = true});
        bool done = false;
        const auto run = [&]() -> QCoro::Task<> {
            // Calls the void directly and awaits it. Through `IdleActions` it would only be
            // started, and the test could not tell when it had ended.
            co_await OrderIdleActions::voidOrder();
            done = true;
        };
        auto task = run();
        QVERIFY(pos.orders->waitForRequests(1));
        clock.advance(std::chrono::seconds(30));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        // The void is tried again later (OrderVoids, tst_ordervoids); nothing is unlocked meanwhile.
        QCOMPARE(pos.waitForLogs(2), sorted({"error: delete inactivity order error",
                                             "error: void order " + kOrderId
                                                 + " -- try 1 of 6: no answer (no reply within 30 seconds); tried again in 2 s"}));
        // Only the void itself was sent. The next try is due 2 seconds later, and the clock has
        // not been moved that far.
        QCOMPARE(pos.flow().size(), 1);
    }

    void idleWithoutAnOrderSendsNothing()
    {
        // Having no open order is an ordinary case here: it is logged as information, and neither
        // a void nor an unlock is sent.
        QCoro::waitFor(OrderIdleActions::voidOrder());
        QVERIFY(pos.flow().isEmpty());
        QCOMPARE(pos.waitForLogs(1), QStringList{"info: delete inactivity order -- no open order"});
    }

    void idleOnTheSignatureScreenCompletesTheCardPayment()
    {
        ManualClock clock;
        // An open order is needed for the unlock at the end, but no card sale is approved for it,
        // so the recording has nothing it could succeed with.
        holdOrder(order("open"));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        IdleActions actions;
        OrderIdleActions::install(actions);
        // No card sale was approved: nothing to record, the order stays unpaid and is unlocked.
        bool done = false;
        // Unlike the void, this action is awaited by `run`, so `done` becomes true only after the
        // recording has been given up.
        const auto run = [&]() -> QCoro::Task<> {
            co_await actions.run(QStringLiteral("/ccSignature"));
            done = true;
        };
        auto task = run();
        QVERIFY(!done); // the record's retry waits
        // The delay is taken from the provider's constant, so this test follows when that value is
        // changed.
        clock.advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        // The unlock is the only request: neither a payment nor a void is sent for the unpaid
        // order.
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow(), QList<QByteArray>{"GET /api/Order/unlock"}, kPatienceMs);
        QCOMPARE(pos.waitForLogs(1), QStringList{"info: complete credit card payment false"});
    }
};

// Creates a core application without a GUI, which is enough for the event loop that timers,
// sockets and coroutines need. The included moc file must stay, since the class with `Q_OBJECT` is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTakingOrder)
#include "tst_takingorder.moc"
