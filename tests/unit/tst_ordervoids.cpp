// The voids of the orders the kiosk gives up, tried again until the order service answers, and the
// open orders a kiosk that stopped voids at its next start (OrderVoids, OpenOrderMark).

#include "core/clock.h"
#include "services/order/openordermark.h"
#include "services/order/ordervoids.h"
#include "services/order/pendingcardsale.h"
#include "services/rest/jsonconvert.h"
#include "services/rest/orderapi.h"
#include "tst_takingorder_support.h"

#include <QCoroTask>
#include <QTest>

using namespace orderfixture;
using namespace std::chrono_literals;

namespace {

// Method and target joined by a space, the form in which the fake POS server lists its requests,
// so whole sequences can be compared as lists of such strings.
const QByteArray kVoid = "POST /api/Order/void?order_id=" + kOrderId.toUtf8()
                         + "&void_by=Self%20order&void_reason=Customer%20left";
const QByteArray kRead = "GET /api/Order/" + kOrderId.toUtf8();
const QByteArray kUnlock = "GET /api/Order/unlock";
const QString kServerError = QStringLiteral("simulated server error");

// The fixture's open order with only its status changed. Its id and other fields stay the same, so
// a difference in behaviour comes from the status alone.
rec::Json withStatus(const char *status)
{
    rec::Json json = order("open");
    json["orderStatus"] = status;
    return json;
}

} // namespace

// The fake POS server is given its answers in advance, an order is opened through the real
// provider, and then either OrderVoids gives it up or OpenOrderMark settles it as at a start. What
// counts afterwards is the requests sent, whether the order is still marked as open, and the log.
// The mark links the two halves: a void that is given up leaves it set, and settle() acts on it
// later.
class TestOrderVoids : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    // One instance serves the whole process, so its state is not tied to a single row. Each test
    // opens its own order before relying on it.
    TakingOrderProvider &provider = TakingOrderProvider::instance();

    // The provider opens `json` as the guest's order.
    void open(const rec::Json &json)
    {
        // The reply is queued for this one opening. The retry test later adds a standing reply to
        // the same route for the next guest's order.
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        // A failed check here returns from this helper only, not from the test that called it,
        // which then goes on with whatever order the provider has.
        QCOMPARE(provider.order().id, std::optional(QString::fromStdString(json["id"].get<std::string>())));
        // Forgets the opening request, so the counts and flows checked later start from the moment
        // the guest has an order.
        pos.orders->clearRequests();
    }

private slots:
    void init()
    {
        // Stops the row at once when the fake server cannot start; otherwise the waits below would
        // run out one after another.
        QVERIFY(pos.start(220));
    }

    void cleanup()
    {
        pos.stop();
    }

    // The menu's cancel, answered by each try in turn (0: no answer; 302 comes with a Location).
    // The cancel waits for the first try only; the others follow after pauses of 2, 4, 8, 16 and
    // 32 s. Only a 200 or a 4xx ends the tries: any other answer may come before or after the
    // order service voided the order.
    void aVoidIsTriedAgainUntilAnswered_data()
    {
        // One entry per try, so the length of the list is also the number of void requests
        // expected.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("openedBeforeTheLastTry"); // by the next guest
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("stillMarked");
        QTest::addColumn<QStringList>("logs");

        const QString order = "void order " + kOrderId + " -- ";
        const QString noAnswer = QStringLiteral("no answer (no reply within 30 seconds)");
        const QString serverError = "status 500 (" + kServerError + ")";
        // The line logged after a try that settled nothing. The pause is the one still to come:
        // tried(1, ..., 2) announces the second try in 2 s.
        const auto tried = [&](int n, const QString &what, int pause) {
            return "error: " + order + QStringLiteral("try %1 of 6: %2; tried again in %3 s").arg(n).arg(what).arg(pause);
        };
        // Six tries, answered as said, the pause doubling from 2 s.
        const auto givenUp = [&](const QString &first, const QStringList &answers) {
            // The first line comes from the cancel itself and is worded differently, so it is
            // passed in. For six answers the list has seven lines: that one, five for the tries
            // that were followed by another, and the final one.
            QStringList lines{first};
            // Stops before the last answer, which goes into the closing line instead. For n from 1
            // to 5, 1 << n gives pauses of 2, 4, 8, 16 and 32 s.
            for (int n = 1; n < answers.size(); ++n)
                lines << tried(n, answers[n - 1], 1 << n);
            return lines << "error: " + order + "given up after 6 tries, the last: " + answers.last()
                                + "; it is voided at the next start";
        };
        QTest::newRow("voided at once") << QList<int>{200} << false << true << false << QStringList{"info: delete order"};
        // A 4xx is a definite answer: the order needs no further void, so the mark is cleared and
        // the kiosk unlocks, though the line is logged as an error.
        QTest::newRow("void or paid already: not tried again")
            << QList<int>{409} << false << true << false << QStringList{"error: delete order error -- order is void"};
        // A first try that fails logs twice, once with the cancel's own text and once with the
        // retry notice. The later success is an info line that tells which try worked.
        QTest::newRow("a server error, then voided")
            << QList<int>{500, 200} << false << true << false
            << QStringList{"error: delete order error -- " + kServerError, tried(1, serverError, 2),
                           "info: " + order + "voided on try 2 of 6"};
        // With no reply there is no text to quote, so the cancel's line ends without the "--"
        // part. The retry notice gives the time-out as the reason.
        QTest::newRow("no answer, then voided")
            << QList<int>{0, 200} << false << true << false
            << QStringList{"error: delete order error", tried(1, noAnswer, 2), "info: " + order + "voided on try 2 of 6"};
        // A redirection is never followed, and says nothing of what the order service did.
        QTest::newRow("a redirection to elsewhere, then refused as void already")
            << QList<int>{302, 409} << false << true << false
            << QStringList{"error: delete order error -- moved", tried(1, "status 302 (moved)", 2),
                           "error: " + order + "try 2 of 6: status 409 (order is void); not tried again"};
        // A 303 takes the default branch when the replies are built, so it has the server error
        // text as its body and no Location header.
        QTest::newRow("a redirection without a place to go, then voided")
            << QList<int>{303, 200} << false << true << false
            << QStringList{"error: delete order error -- " + kServerError, tried(1, "status 303 (" + kServerError + ")", 2),
                           "info: " + order + "voided on try 2 of 6"};
        // An interim status carries no body.
        QTest::newRow("an interim status as the answer, then voided")
            << QList<int>{102, 200} << false << true << false
            << QStringList{"error: delete order error -- ", tried(1, "status 102 ()", 2), "info: " + order + "voided on try 2 of 6"};
        QTest::newRow("a server error, then refused as void already")
            << QList<int>{500, 409} << false << true << false
            << QStringList{"error: delete order error -- " + kServerError, tried(1, serverError, 2),
                           "error: " + order + "try 2 of 6: status 409 (order is void); not tried again"};
        // The sixth try was answered, if only with a 500, so the unlock is sent. The order is
        // still not known to be void, so the mark stays. The next row differs in having no answer
        // at all, and there no unlock follows.
        QTest::newRow("given up after six tries, the last answered: kept for the next start")
            << QList<int>{500, 0, 500, 0, 500, 500} << false << true << true
            << givenUp("error: delete order error -- " + kServerError,
                       {serverError, noAnswer, serverError, noAnswer, serverError, serverError});
        QTest::newRow("never answered: not unlocked, kept for the next start")
            << QList<int>{0, 0, 0, 0, 0, 0} << false << false << true
            << givenUp(QStringLiteral("error: delete order error"), QStringList(6, noAnswer));
        // The unlock names no order: it would unlock the next guest's.
        QTest::newRow("voided after the next guest's order opened: not unlocked")
            << QList<int>{500, 200} << true << false << false
            << QStringList{"error: delete order error -- " + kServerError, tried(1, serverError, 2),
                           "info: " + order + "voided on try 2 of 6",
                           "info: " + order + "not unlocked: the kiosk has opened another order since"};
    }

    void aVoidIsTriedAgainUntilAnswered()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, openedBeforeTheLastTry);
        QFETCH(bool, unlocked);
        QFETCH(bool, stillMarked);
        QFETCH(QStringList, logs);
        // Time in the retries moves only when the test advances this clock, so pauses of up to 32
        // s and the transfer time-out cost no real waiting. It exists before the cancel starts, so
        // no wait begins on real time.
        ManualClock clock;
        open(order("open"));
        // Opening the order sets the mark. Without this check, a row that expects it cleared could
        // pass because it was never set.
        QVERIFY(OpenOrderMark::isSet(kOrderId));
        // Queues one reply per try, in order, so the n-th void request gets the n-th answer. A 0
        // becomes a reply that never comes; 500, 303 and 102 share the last branch and keep their
        // status.
        for (int answer : answers) {
            Reply reply = answer == 0     ? Reply{.noAnswer = true}
                          : answer == 200 ? orderReply(withStatus("void"))
                          : answer == 409 ? Reply::text("order is void", 409)
                          : answer == 302 ? Reply::text("moved", 302)
                                          : Reply::text(kServerError.toUtf8(), answer);
            // Points to a path that nothing else asks for, so a single request there would show
            // that the redirection had been followed.
            if (answer == 302)
                reply.headers.append(std::pair<QByteArray, QByteArray>("Location", "/elsewhere"));
            pos.orders->enqueue("POST", "/api/Order/void", reply);
        }
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        rec::Json next = order("open");
        // The different id is how the kiosk can tell that the order now open is not the one being
        // voided.
        next["id"] = "NEXT-GUEST";
        pos.orders->on("POST", "/api/Order", orderReply(next));

        bool firstTryHandled = false;
        // The lambda has a name because a coroutine finds its captures through the lambda object:
        // called on a temporary, it would use them after they were gone.
        const auto cancel = [&]() -> QCoro::Task<> {
            co_await OrderVoids::voidGuestOrder(OrderVoids::cancelTexts());
            firstTryHandled = true;
        };
        // A QCoro task starts running when it is called, so the first void is already under way
        // here. It is not awaited, because the test has to move the clock while the cancel is
        // waiting.
        auto task = cancel();
        std::chrono::milliseconds pause = OrderVoids::kFirstPause;
        // With {500, 200}: the first void arrives, the clock stops 1 ms short of 2 s with the
        // count still 1, the last millisecond brings the second void, and the loop ends there. The
        // expected pause doubles each round.
        for (qsizetype i = 0; i < answers.size(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/void"), int(i + 1), kPatienceMs);
            // An unanswered try ends only when its transfer time-out has passed on the manual
            // clock; without this step the flag below would never be set.
            if (answers[i] == 0)
                clock.advance(OrderApi::kTransferTimeout);
            // The guest is let go after the first try, whatever follows.
            QTRY_VERIFY_WITH_TIMEOUT(firstTryHandled, kPatienceMs);
            if (i + 1 == answers.size())
                break;
            // Lets the answer be handled and the pause begin before the clock moves. Advancing
            // earlier would use up time that the pause has not started to count.
            QVERIFY(pos.waitForRest());
            // True in the round before the final one. With {500, 200} that is i = 0, so the next
            // guest's order opens during the only pause.
            if (openedBeforeTheLastTry && i + 2 == answers.size())
                QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
            // Tests the pause from both sides: one millisecond short of it nothing new may be
            // sent, and with that millisecond the next try must come.
            clock.advance(pause - 1ms);
            QVERIFY(pos.waitForRest());
            QCOMPARE(pos.count("/api/Order/void"), int(i + 1));
            clock.advance(1ms);
            pause *= 2;
        }
        QVERIFY(pos.waitForRest());
        // Far longer than 64 s, the pause that another doubling would give, so a try too many
        // would have been sent by now and would show in the count.
        clock.advance(std::chrono::minutes(10));
        QVERIFY(pos.waitForRest());

        QCOMPARE(pos.count("/api/Order/void"), int(answers.size()));
        QCOMPARE(pos.count("/elsewhere"), 0);
        // Looks at the last void, as the retries must go on naming the first order even when the
        // provider has moved on to NEXT-GUEST.
        QCOMPARE(pos.last("/api/Order/void")->method + ' ' + pos.last("/api/Order/void")->target, kVoid);
        QCOMPARE(pos.count("/api/Order/unlock"), unlocked ? 1 : 0);
        QCOMPARE(OpenOrderMark::isSet(kOrderId), stillMarked);
        // Both sides are in sorted order, so the test does not depend on the order in which
        // separate log requests arrive.
        QCOMPARE(pos.waitForLogs(int(logs.size())), sorted(logs));
    }

    // The staff voided the order on the POS server, and a read brought it so: the guest who gives
    // it up (here the idle time-out) sends no second void, which would only be refused. The order
    // is left as it stands, unmarked and unlocked, as the voided order's dialog leaves it.
    void anOrderReadVoidIsNotVoidedAgain()
    {
        open(order("open"));
        QVERIFY(OpenOrderMark::isSet(kOrderId));
        // The status reads "Voided" here and "void" in the other tests; both must be taken as an
        // order that is void already.
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(withStatus("Voided")));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        // The reload is what tells the provider about the void. Up to this point it holds the
        // order as open, and giving it up would send the request.
        QVERIFY(QCoro::waitFor(provider.reloadOrder(QStringLiteral("read"))));
        pos.orders->clearRequests();

        QCoro::waitFor(OrderVoids::voidGuestOrder(OrderVoids::idleTexts()));
        QVERIFY(pos.waitForRest());

        // The whole flow is compared, so this one line proves both that the unlock was sent and
        // that no void was.
        QCOMPARE(pos.flow(), QList<QByteArray>{kUnlock});
        QVERIFY(!OpenOrderMark::isSet(kOrderId));
        QVERIFY(pos.waitForLog("info: void order " + kOrderId + " -- not sent: the order is void already (status \"Voided\")"));
    }

    // What a start does with an order marked open when the kiosk stopped, by what the order
    // service answers for it.
    void aMarkedOrderIsSettledAtStart_data()
    {
        // A status other than 200 is answered with plain text, so those rows leave the order
        // status empty.
        QTest::addColumn<int>("readStatus");
        QTest::addColumn<QByteArray>("orderStatus");
        QTest::addColumn<double>("payment"); // listed, and what the order calls paid; -1: none
        QTest::addColumn<QString>("answeredId");
        QTest::addColumn<bool>("cardSaleKept");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<bool>("stillMarked");
        QTest::addColumn<QString>("log");

        const QString prefix = "open order left over -- order " + kOrderId;
        // The order is read before anything is done to it, and the unlock comes after the void.
        // The flow column fixes this sequence.
        QTest::newRow("open with no payment: voided, then unlocked")
            << 200 << QByteArray("open") << -1.0 << kOrderId << false << QList<QByteArray>{kRead, kVoid, kUnlock}
            << false << "info: open order left over -- voided: order " + kOrderId;
        // Not voided, yet no longer marked: the kiosk has finished with this order, and the next
        // start will not look at it again.
        QTest::newRow("open with a payment: left to the staff")
            << 200 << QByteArray("open") << 10.0 << kOrderId << false << QList<QByteArray>{kRead} << false
            << "info: " + prefix + " is open with a payment: not voided";
        // The status is compared without regard to case, so "OPEN" is voided just like "open".
        QTest::newRow("open in capitals with no payment: voided")
            << 200 << QByteArray("OPEN") << -1.0 << kOrderId << false << QList<QByteArray>{kRead, kVoid, kUnlock}
            << false << "info: open order left over -- voided: order " + kOrderId;
        // A payment of nothing is no money on the order.
        QTest::newRow("open with a payment of nothing listed: voided")
            << 200 << QByteArray("open") << 0.0 << kOrderId << false << QList<QByteArray>{kRead, kVoid, kUnlock}
            << false << "info: open order left over -- voided: order " + kOrderId;
        QTest::newRow("held for the counter") << 200 << QByteArray("hold") << -1.0 << kOrderId << false
                                              << QList<QByteArray>{kRead} << false
                                              << "info: " + prefix + " is hold: not voided";
        QTest::newRow("paid") << 200 << QByteArray("paid") << 10.0 << kOrderId << false << QList<QByteArray>{kRead}
                              << false << "info: " + prefix + " is paid with a payment: not voided";
        QTest::newRow("void already") << 200 << QByteArray("void") << -1.0 << kOrderId << false
                                      << QList<QByteArray>{kRead} << false << "info: " + prefix + " is void: not voided";
        // The kept card sale decides the case by itself. The reply set up for this row would lead
        // to a void if it were read, so the empty flow shows that the sale is checked first.
        QTest::newRow("an approved card sale kept for it: not even read")
            << 200 << QByteArray("open") << -1.0 << kOrderId << true << QList<QByteArray>{} << false
            << "info: " + prefix + " has an approved card sale: not voided";
        // A 404 is a final answer and clears the mark. The 503 in the next row says nothing about
        // the order, so there the mark stays for another attempt.
        QTest::newRow("unknown to the order service")
            << 404 << QByteArray() << -1.0 << kOrderId << false << QList<QByteArray>{kRead} << false
            << "error: " + prefix + " was refused (status 404): not voided";
        QTest::newRow("the order service cannot answer: kept for the next start")
            << 503 << QByteArray() << -1.0 << kOrderId << false << QList<QByteArray>{kRead} << true
            << "error: " + prefix + " could not be read: status 503; kept for the next start";
        // The reply describes an open, unpaid order, but not the one asked for. Acting on it could
        // void the wrong order, so nothing is sent and the mark stays.
        QTest::newRow("answered with another order: kept for the next start")
            << 200 << QByteArray("open") << -1.0 << QStringLiteral("ANOTHER-ORDER") << false
            << QList<QByteArray>{kRead} << true
            << "error: " + prefix + " was answered with order ANOTHER-ORDER; kept for the next start";
    }

    void aMarkedOrderIsSettledAtStart()
    {
        QFETCH(int, readStatus);
        QFETCH(QByteArray, orderStatus);
        QFETCH(double, payment);
        QFETCH(QString, answeredId);
        QFETCH(bool, cardSaleKept);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(bool, stillMarked);
        QFETCH(QString, log);
        open(order("open"));
        // Must come before the provider is reset, since it takes the order from there. The payment
        // data is left at its defaults: it is enough that a sale is kept for this order.
        if (cardSaleKept)
            QCoro::waitFor(PendingCardSale::keep(provider.order(), PaymentResponseData{}, 0));
        // The kiosk that starts again has loaded the store's data, and knows no order.
        provider.reset();
        // The mark has to outlive the provider's order, because after a restart it is all that
        // settle() has to go by.
        QVERIFY(OpenOrderMark::isSet(kOrderId));

        // For the rows without a status, constData() of an empty QByteArray still points to an
        // empty C string, not to null.
        rec::Json answered = withStatus(orderStatus.constData());
        answered["id"] = answeredId.toStdString();
        // Zero passes this test on purpose: the 0.0 row lists a payment of nothing, while -1
        // leaves both the list and the paid amount as the fixture has them.
        if (payment >= 0) {
            answered["paymentList"] = rec::Json::array({rec::Json{{"paymentType", "Credit Card"}, {"paidAmount", payment}}});
            answered["paidAmount"] = payment;
        }
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(),
                       readStatus == 200 ? orderReply(answered) : Reply::text("not now", readStatus));
        // The void and the unlock are answered in every row, even where neither is expected, so an
        // unwanted one shows up in the flow as itself.
        pos.orders->on("POST", "/api/Order/void", orderReply(withStatus("void")));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        QCoro::waitFor(OpenOrderMark::settle());
        QVERIFY(pos.waitForRest());

        // Compared as a whole list, so an extra request, a missing one or a changed order all
        // fail.
        QCOMPARE(pos.flow(), flow);
        QCOMPARE(OpenOrderMark::isSet(kOrderId), stillMarked);
        QVERIFY(pos.waitForLog(log));
    }
};

// No window is involved, so a QCoreApplication is enough. The generated moc code needs the full
// class definition above it, which is why it is included last.
QTEST_GUILESS_MAIN(TestOrderVoids)
#include "tst_ordervoids.moc"
