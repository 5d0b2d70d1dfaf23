// sharedHttpClient: the client of the calls outside the POS server's order service.

#include "core/clock.h"
#include "services/rest/httpclient.h"
#include "support/fakehttpserver.h"
#include "support/faultproxy.h"
#include "support/kioskrest.h"
#include "support/testwait.h"

#include <QCoroTask>
#include <QTest>

using Reply = FakeHttpServer::Reply;

// Each test talks to a fresh FakeHttpServer on loopback through the one shared client. Where the
// transport has to fail, a FaultProxy stands between them and the request goes to proxyBase
// instead of m_base. Tests of time limits create a ManualClock first and move it by hand, so two
// minutes pass without waiting. The results are judged on three points: the kind of failure, the
// status, and whether the peer may have acted on the request.
class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    // Made in init and deleted in cleanup, so recorded requests and prepared replies do not carry
    // over to the next test or data row.
    FakeHttpServer *m_server = nullptr;
    QString m_base;

private slots:
    void init()
    {
        m_server = new FakeHttpServer(this);
        // Port 0 asks for a free port, so the base address can be read only after listening has
        // succeeded.
        QVERIFY(!listenOnLoopback({{m_server, 0}}, 60).isNull());
        m_base = m_server->baseUrl();
    }

    void cleanup() { delete m_server; }

    void postsJsonWithHeaders()
    {
        m_server->on("POST", "/pay", Reply::json(R"({"code":"00"})"));
        HttpOptions options;
        options.headers = {{"company_id", "c1"}};
        // waitFor runs the event loop until the call ends, which also lets the server in this same
        // thread answer.
        const auto r = QCoro::waitFor(sharedHttpClient().post(m_base + "/pay", rec::parse(R"({"b":1,"a":2.0})"), options));
        QVERIFY(r.ok());
        QVERIFY(r.data["code"] == rec::Json("00"));
        const auto &req = m_server->requests().first();
        // The body must go out as it was built: "b" stays before "a", and 2.0 does not turn into
        // 2. Sorting the keys or rewriting the numbers would fail here.
        QCOMPARE(req.bodyText(), QStringLiteral(R"({"b":1,"a":2.0})"));
        // The options set no content type, so the client adds it for a JSON body.
        QCOMPARE(req.header("Content-Type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(req.header("company_id"), std::optional<QByteArray>("c1"));
    }

    // The content type decides whether a body is parsed. The data column holds the result dumped
    // as JSON, so the same bytes, true, appear as true when parsed and as "true" in quotes when
    // kept as text.
    void bodies_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("data");
        QTest::newRow("json") << QByteArray("application/json") << QByteArray("true") << "true";
        QTest::newRow("text/json") << QByteArray("text/json") << QByteArray("[1]") << "[1]";
        QTest::newRow("+json") << QByteArray("application/problem+json") << QByteArray(R"({"a":1})") << R"({"a":1})";
        QTest::newRow("text stays text") << QByteArray("text/plain") << QByteArray("true") << "\"true\"";
        // No charset is named, and the bytes are still read as UTF-8.
        QTest::newRow("utf-8 always") << QByteArray("text/plain") << QByteArray("總") << "\"總\"";
        // An empty body under a JSON type is not a parse failure: the call succeeds with null.
        QTest::newRow("empty body") << QByteArray("application/json") << QByteArray() << "null";
    }

    void bodies()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, data);
        m_server->on("GET", "/x", Reply::text(body, 200, contentType));
        const auto r = QCoro::waitFor(sharedHttpClient().get(m_base + "/x"));
        QVERIFY(r.ok());
        QCOMPARE(QString::fromStdString(rec::dump(r.data)), data);
    }

    void statusOutsideSuccessFailsTheCall()
    {
        m_server->on("DELETE", "/x", Reply::json(R"({"message":"no"})", 401));
        const auto r = QCoro::waitFor(sharedHttpClient().del(m_base + "/x"));
        QVERIFY(!r.ok());
        // A failed call still carries the status and the parsed body, so a caller can show the
        // peer's own message.
        QCOMPARE(r.status, 401);
        QVERIFY(r.data["message"] == rec::Json("no"));
    }

    void limitsRunOnTheKioskClockAndDoNotRestart_data()
    {
        QTest::addColumn<bool>("trickle");
        QTest::addColumn<QString>("failure");
        // A silent peer, and one that trickles its reply a byte at a time: neither keeps the call
        // alive past the send and reply limits.
        QTest::newRow("silent") << false << "receive time-out";
        QTest::newRow("trickling") << true << "receive time-out";
    }

    void limitsRunOnTheKioskClockAndDoNotRestart()
    {
        QFETCH(bool, trickle);
        QFETCH(QString, failure);
        ManualClock clock;
        FaultProxy proxy;
        QVERIFY(!proxy.listenOnLoopback({m_server->port()}, m_server->address(), 61).isNull());
        // One byte per millisecond of real time keeps data arriving while the manual clock is
        // stepped.
        proxy.trickleInterval = std::chrono::milliseconds(1);
        if (trickle) {
            proxy.addRule({"POST", "/sale", FaultProxy::Fault::Trickle});
            // JSON allows the 4096 leading spaces, so the reply would parse if it came in whole.
            // It is this long because it must still be on its way when the limit passes.
            m_server->on("POST", "/sale", Reply::json(QByteArray(4096, ' ') + "{}"));
        } else {
            // The server gets the request and its answer is held back, so the client sees a peer
            // that stays silent.
            proxy.addRule({"POST", "/sale", FaultProxy::Fault::ForwardThenSilence});
        }
        HttpOptions options;
        options.sendTimeout = std::chrono::seconds(60);
        options.receiveTimeout = std::chrono::seconds(120);
        std::optional<HttpResult> result;
        // The lambda outlives its coroutine: a temporary closure would leave the suspended
        // coroutine with dangling captures.
        const auto call = [&]() -> QCoro::Task<> {
            result = co_await sharedHttpClient().post(proxyBase(proxy) + "/sale", rec::Json::object(), options);
        };
        // A QCoro task starts at once: the call runs to its first suspension before call()
        // returns. The rest runs while the waits below turn the event loop.
        auto task = call();
        QVERIFY(m_server->waitForRequests(1));
        // The two minutes run from when the kiosk knows the request is out.
        QVERIFY(waitForRequestOut(QStringLiteral("/sale")));
        // One active timer means that the reply limit is now counting. Stepping the clock before
        // that would leave seconds uncounted, and the time-out would not fall on second 120.
        QVERIFY(waitUntil([&] { return clock.activeTimers() == 1; }));
        // After 119 steps the call must still be open, and the next one ends it. When trickling,
        // each step waits for at least one more byte, so a limit that restarted on incoming data
        // would never run out here.
        for (int step = 0; step < 119; ++step) {
            const qint64 before = proxy.trickled();
            clock.advance(std::chrono::seconds(1));
            if (trickle)
                QVERIFY(waitUntil([&] { return proxy.trickled() > before; }));
        }
        // Pending events get their turn first, otherwise a time-out that came too early could go
        // unseen by the check.
        settle();
        QVERIFY(!result);
        clock.advance(std::chrono::seconds(1));
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result->failure, failure);
        QCOMPARE(result->failureKind, CallFailure::TimedOut);
        // The server had the request in hand, so the caller cannot know whether it was carried
        // out.
        QVERIFY(result->outcomeUnknown());
    }

    void aCallWithoutLimitsStillHasADeadline()
    {
        ManualClock clock;
        Reply silent;
        // The server takes the request and does not reply, so nothing but the client's own
        // deadline can end the call.
        silent.noAnswer = true;
        m_server->on("GET", "/slow", silent);
        std::optional<HttpResult> result;
        const auto call = [&]() -> QCoro::Task<> { result = co_await sharedHttpClient().get(m_base + "/slow"); };
        auto task = call();
        QVERIFY(m_server->waitForRequests(1));
        // One millisecond short of the deadline the call is still open; the next millisecond ends
        // it. The two checks together pin the exact moment.
        clock.advance(HttpClient::kDefaultDeadline - std::chrono::milliseconds(1));
        settle();
        QVERIFY(!result);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QCOMPARE(result->failureKind, CallFailure::TimedOut);
    }

    // How each kind of transport failure reaches the caller, and whether the peer may have acted.
    void failureKinds_data()
    {
        QTest::addColumn<QByteArray>("method");
        // Passed as an int and cast back to the enum when the rule is added.
        QTest::addColumn<int>("fault"); // FaultProxy::Fault
        QTest::addColumn<int>("status"); // the server's own answer
        QTest::addColumn<CallFailure>("kind");
        QTest::addColumn<int>("replyStatus");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("paymentUnknown"); // the same for a call that moves money
        // -1 leaves the number unchecked. 0 means that the proxy answered by itself and the server
        // saw nothing.
        QTest::addColumn<int>("reached"); // requests the server got
        QTest::addColumn<QString>("logged"); // what the log is told of the failure
        using F = FaultProxy::Fault;
        // The two verdicts part here: a 500 is an answer, so the outcome of an ordinary call
        // counts as known, while a payment may have gone through before the error. With a 409 both
        // are known.
        QTest::newRow("refused by the peer") << QByteArray("POST") << int(F::None) << 500 << CallFailure::Refused << 500
                                             << false << true << 1 << QStringLiteral("status 500: {}");
        QTest::newRow("a 4xx of the peer") << QByteArray("POST") << int(F::None) << 409 << CallFailure::Refused << 409
                                           << false << false << 1 << QStringLiteral("status 409: {}");
        // The server acted and the connection closed without a reply. Sending the POST again could
        // do the work twice, so exactly one request may arrive.
        QTest::newRow("closed after acting: POST sent once")
            << QByteArray("POST") << int(F::ForwardThenClose) << 200 << CallFailure::ConnectionLost << 0 << true << true
            << 1 << QStringLiteral("connection closed before a reply; the request was not sent again");
        QTest::newRow("closed after acting: DELETE")
            << QByteArray("DELETE") << int(F::ForwardThenClose) << 200 << CallFailure::ConnectionLost << 0 << true
            << true << -1 << QStringLiteral("Connection closed");
        // The redirection itself is the result: its status is handed to the caller, and its empty
        // body leaves nothing after the colon in the log text.
        QTest::newRow("302 not followed") << QByteArray("GET") << int(F::Redirect) << 200 << CallFailure::Refused
                                          << 302 << false << true << 0 << QStringLiteral("status 302: ");
        QTest::newRow("307 POST not followed") << QByteArray("POST") << int(F::Redirect) << 200
                                               << CallFailure::Refused << 307 << false << true << 0
                                               << QStringLiteral("status 307: ");
        QTest::newRow("oversize") << QByteArray("GET") << int(F::Oversize) << 200 << CallFailure::TooLarge << 0
                                  << true << true << 0 << QStringLiteral("reply larger than 4194304 bytes");
    }

    void failureKinds()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, fault);
        QFETCH(int, status);
        QFETCH(CallFailure, kind);
        QFETCH(int, replyStatus);
        QFETCH(bool, unknown);
        QFETCH(bool, paymentUnknown);
        QFETCH(int, reached);
        QFETCH(QString, logged);
        // Where a redirection points: a second server on loopback, which must see nothing.
        FakeHttpServer elsewhere;
        QVERIFY(!listenOnLoopback({{&elsewhere, 0}}, 70).isNull());
        FaultProxy proxy;
        QVERIFY(!proxy.listenOnLoopback({m_server->port()}, m_server->address(), 61).isNull());
        // The status, target and size below are set for each row, but they matter just to the rows
        // whose fault uses them.
        proxy.redirectStatus = replyStatus;
        proxy.redirectTarget = elsewhere.baseUrl().toUtf8() + "/x";
        // One byte above the limit is the smallest reply that has to be turned down.
        proxy.oversizeBytes = kMaxHttpReplyBytes + 1;
        proxy.addRule({method, "/x", FaultProxy::Fault(fault)});
        m_server->on(method, "/x", Reply::json("{}", status));

        const QString address = proxyBase(proxy) + "/x";
        HttpResult r;
        if (method == "POST")
            r = QCoro::waitFor(sharedHttpClient().post(address, rec::Json::object()));
        else if (method == "DELETE")
            r = QCoro::waitFor(sharedHttpClient().del(address));
        else
            r = QCoro::waitFor(sharedHttpClient().get(address));

        QVERIFY(!r.ok());
        QCOMPARE(r.failureKind, kind);
        QCOMPARE(*r.failure, logged);
        QCOMPARE(r.status, replyStatus);
        QCOMPARE(r.outcomeUnknown(), unknown);
        QCOMPARE(r.paymentOutcomeUnknown(), paymentUnknown);
        if (reached >= 0)
            QCOMPARE(m_server->requests().size(), reached);
        QCOMPARE(elsewhere.requests().size(), 0);
        // Counted at the proxy, because a POST sent twice to a proxy that answers by itself would
        // not show in the server's count.
        if (method == "POST")
            QCOMPARE(proxy.count(method, "/x"), 1);
    }

    void unreachablePeerIsAKnownFailure()
    {
        const QString address = m_base + "/x";
        // With the server closed the connection is refused before a request can leave, so even a
        // payment is known not to have happened.
        m_server->close();
        const auto r = QCoro::waitFor(sharedHttpClient().post(address, rec::Json::object()));
        QCOMPARE(r.failureKind, CallFailure::Unreachable);
        QVERIFY(!r.outcomeUnknown());
        QVERIFY(!r.paymentOutcomeUnknown());
    }

    // The answer rule of the calls that move money (the card sale, the card record, the wallet's
    // pay): only a refusal of the request itself (a 4xx) or a request that never left says nothing
    // was done; every other status class, and every answer that does not read, leaves the payment
    // unknown.
    void paymentAnswers_data()
    {
        // The rows stand at the edges of the status classes, where a wrong comparison would show:
        // 399 is unknown, 400 and 499 are known, 500 is unknown again.
        QTest::addColumn<CallFailure>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unknown");
        using K = CallFailure;
        QTest::newRow("1xx: an interim status as the answer") << K::Refused << 102 << true;
        QTest::newRow("1xx: early hints") << K::Refused << 103 << true;
        QTest::newRow("3xx: moved, no Location") << K::Refused << 302 << true;
        QTest::newRow("3xx: first of the class") << K::Refused << 300 << true;
        QTest::newRow("3xx: last of the class") << K::Refused << 399 << true;
        QTest::newRow("4xx: bad request") << K::Refused << 400 << false;
        QTest::newRow("4xx: conflict") << K::Refused << 409 << false;
        QTest::newRow("4xx: last of the class") << K::Refused << 499 << false;
        QTest::newRow("5xx: server error") << K::Refused << 500 << true;
        QTest::newRow("5xx: bad gateway") << K::Refused << 502 << true;
        QTest::newRow("5xx: last of the class") << K::Refused << 599 << true;
        QTest::newRow("beyond the classes") << K::Refused << 600 << true;
        QTest::newRow("2xx that does not read") << K::Unreadable << 200 << true;
        // The status outweighs the unreadable body: a 404 refuses the request whatever its text
        // says.
        QTest::newRow("4xx that does not read") << K::Unreadable << 404 << false;
        QTest::newRow("3xx too large") << K::TooLarge << 302 << true;
        // Status 0 stands for a call that ended before a status was known. The kind then decides:
        // too large, timed out or cut off is unknown, never sent is known.
        QTest::newRow("too large before its status") << K::TooLarge << 0 << true;
        QTest::newRow("no answer in time") << K::TimedOut << 0 << true;
        QTest::newRow("cut off after the request") << K::ConnectionLost << 0 << true;
        QTest::newRow("never sent") << K::Unreachable << 0 << false;
        QTest::newRow("answered") << K::None << 200 << false;
    }

    void paymentAnswers()
    {
        QFETCH(CallFailure, kind);
        QFETCH(int, status);
        QFETCH(bool, unknown);
        QCOMPARE(paymentOutcomeUnknown(kind, status), unknown);
    }

private:
    // The proxy forwards the server's port from an address of its own.
    QString proxyBase(const FaultProxy &proxy) const
    {
        return QStringLiteral("http://%1:%2").arg(proxy.address().toString()).arg(m_server->port());
    }
};

// No GUI application is needed; the core one supplies the event loop for the sockets and
// coroutines.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
