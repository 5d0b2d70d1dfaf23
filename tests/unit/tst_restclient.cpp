// The REST clients of the POS server: how requests are formed and how replies are judged and
// decoded, against a fake server on a loopback address.

#include "core/clock.h"
#include "records/enginetest.h"
#include "services/rest/apiclient.h"
#include "services/rest/jsondecoder.h"
#include "services/rest/networkaccess.h"
#include "services/rest/orderapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/faultproxy.h"
#include "support/posserverfixture.h"
#include "support/testwait.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using Reply = FakeHttpServer::Reply;
using QueryList = QList<std::pair<QString, QueryValue>>;

namespace {

// Reader for enginetest::Child in the form the decoder registry stores.
// declaredTypeIsDecodedThroughTheRegistry leaves it unregistered at first, so that the
// missing-reader failure can be seen before the successful read.
rec::AnyRecord readChild(const rec::Json &json)
{
    return enginetest::Child::fromJsonFactory(json);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a case starts
// with a freshly started server. Cases that read requests().first() or count requests depend on
// that. Tests choose the server through the stored address setting, which must be written before
// OrderApi::create() is called.
class TestRestClient : public QObject
{
    Q_OBJECT

private:
    PosServerFixture m_pos;
    FakeHttpServer &server() const { return m_pos.server(); }

    // Runs an event loop until the coroutine has finished, so a temporary client passed in
    // outlives the call. The request is taken by value, which lets a test send the same one
    // several times. With a null type the reply is left as JSON or text and is not read into a
    // record.
    ApiResponse call(const ApiClient &client, ApiRequest request, const rec::RecordType *type = nullptr)
    {
        return QCoro::waitFor(client.send(std::move(request), type));
    }

private slots:
    void init()
    {
        // A failed check here makes Qt Test skip the test function, so no case runs against a
        // server that did not start.
        QVERIFY(m_pos.start(20));
    }

    void cleanup()
    {
        m_pos.stop();
    }

    void addressJoinsWithOneSlash_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        QTest::newRow("base with slash, path with slash")
            << "http://h:5001/" << "/api/printv2/order/image" << "http://h:5001/api/printv2/order/image";
        QTest::newRow("neither") << "http://h:5000" << "api/Data" << "http://h:5000/api/Data";
        QTest::newRow("path only") << "http://h:5000" << "/api/Data" << "http://h:5000/api/Data";
        QTest::newRow("base only") << "http://h:5001/" << "v2/x" << "http://h:5001/v2/x";
        QTest::newRow("whole address") << "http://h:5000" << "https://other.example/p" << "https://other.example/p";
    }

    void addressJoinsWithOneSlash()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, address);
        ApiRequest request;
        request.path = path;
        // The request has no query here, so these rows also show that no stray "?" is appended.
        QCOMPARE(ApiClient::buildAddress(base, request), address);
    }

    void queryEncoding_data()
    {
        QTest::addColumn<QueryList>("query");
        QTest::addColumn<QString>("encoded");

        using Q = QueryList;
        // The query is a list of pairs, not a sorted map: company_id stays ahead of branch_id
        // although the alphabet would swap them.
        QTest::newRow("declared order kept")
            << Q{{"company_id", QString("c")}, {"branch_id", QString("b")}} << "company_id=c&branch_id=b";
        // An empty text and a monostate are treated alike: the whole pair goes, name included,
        // rather than leaving "table_name=".
        QTest::newRow("absent and empty left out")
            << Q{{"table_name", QString("")}, {"customer_address", std::monostate{}}, {"staff", QString("x")}}
            << "staff=x";
        QTest::newRow("nothing left") << Q{{"a", QString("")}} << "";
        // Names and values follow different escaping rules. A space becomes %20 in a value but "+"
        // in a name, as the next row shows.
        QTest::newRow("space in value") << Q{{"note", QString("no onions")}} << "note=no%20onions";
        QTest::newRow("space in name") << Q{{"my name", QString("v")}} << "my+name=v";
        QTest::newRow("kept in values") << Q{{"v", QString("a-_.~!*'()")}} << "v=a-_.~!*'()";
        // The same "!" and "*" that pass unchanged in a value become %21 and %2A in a name, so one
        // shared escaping routine would break one of these two rows.
        QTest::newRow("escaped in names") << Q{{"a!*", QString("1")}} << "a%21%2A=1";
        // The percent sign is itself escaped, to %25, so that "%h" in a value cannot be taken for
        // the start of an escape.
        QTest::newRow("reserved escaped")
            << Q{{"v", QString("a&b=c+d/e?f#g%h")}} << "v=a%26b%3Dc%2Bd%2Fe%3Ff%23g%25h";
        // Escaping works on UTF-8 bytes, not on characters: the first character gives three
        // escapes (E9 9B 9E), the accented letter two (C3 A9).
        QTest::newRow("utf-8") << Q{{"v", QString("雞 é")}} << "v=%E9%9B%9E%20%C3%A9";
        QTest::newRow("truth values") << Q{{"a", true}, {"b", false}} << "a=true&b=false";
        QTest::newRow("integer") << Q{{"qty", qint64(-3)}} << "qty=-3";
        // A double keeps a fraction even when it is whole, so 2.0 is sent as "2.0" and not "2";
        // the qint64 in the row above is sent without one.
        QTest::newRow("decimal always with fraction") << Q{{"tip", 2.0}, {"x", 2.25}} << "tip=2.0&x=2.25";
        // A list repeats its name once per element, and empty elements are dropped just as empty
        // values are: three entries give two pairs.
        QTest::newRow("list") << Q{{"id", QStringList{"1", "", "2"}}} << "id=1&id=2";
        // A map entry is named by the parameter, a dot and its key. The key is escaped by the rule
        // for names, hence "b c" becomes "m.b+c".
        QTest::newRow("map") << Q{{"m", QueryMap{{"a", "1"}, {"b c", "2"}}}} << "m.a=1&m.b+c=2";
    }

    void queryEncoding()
    {
        QFETCH(QueryList, query);
        QFETCH(QString, encoded);
        QCOMPARE(ApiClient::encodeQuery(query), encoded);
    }

    void existingQueryComesAfter()
    {
        ApiRequest request;
        request.path = QStringLiteral("/api/x?keep=1");
        request.query = {{QStringLiteral("a"), QString("2")}};
        // The request's own parameters go first and those already in the path follow, joined by
        // "&", so the address has a single "?".
        QCOMPARE(ApiClient::buildAddress(QStringLiteral("http://h"), request), QStringLiteral("http://h/api/x?a=2&keep=1"));
    }

    void dataCallSendsQueryInOrderAndTheDeviceHeader()
    {
        server().on("GET", "/api/Data", Reply::json(R"({"menus":[]})"));
        // The arguments are given as branch, then company, while the address expected below has
        // company_id first: the order on the wire is the one the call declares, not that of its
        // parameters.
        const auto r = QCoro::waitFor(OrderApi::create().apiDataGet(QStringLiteral("b 1"), QStringLiteral("c1"), QString()));
        QCOMPARE(r.status, 200);
        QCOMPARE(server().requests().size(), 1);
        const auto &req = server().requests().first();
        QCOMPARE(req.method, QByteArray("GET"));
        QCOMPARE(req.target, QByteArray("/api/Data?company_id=c1&branch_id=b%201"));
        // An optional holding "" differs from an empty optional: the header must be present even
        // with no value, unlike an empty query parameter, which is left out.
        QCOMPARE(req.header("pos_id"), std::optional<QByteArray>(""));
        QVERIFY(!req.header("Content-Type"));
        QVERIFY(req.body.isEmpty());
        QVERIFY(r.json()["menus"].is_array());
    }

    void terminalRegistrationSendsNoDeviceHeader()
    {
        server().on("GET", "/api/Data/terminal", Reply::json(R"("K7")"));
        const auto r = QCoro::waitFor(OrderApi::create().apiDataTerminalGet(QStringLiteral("KIOSK-PC")));
        QCOMPARE(r.status, 200);
        const auto &req = server().requests().first();
        QCOMPARE(req.target, QByteArray("/api/Data/terminal?computer_name=KIOSK-PC"));
        // Here the header must be missing altogether, not merely empty as in the data call above.
        QVERIFY(!req.header("pos_id"));
        // The reply is a bare JSON string, so decoding must strip the quotes: the value is K7, not
        // "K7" with its quotation marks.
        QVERIFY(r.json() == rec::Json("K7"));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QString>("json"); // the decoded body as JSON text
        QTest::addColumn<QString>("error"); // the raw error text, "-" when absent

        // No body means an absent optional, not an empty text; json() then gives null.
        QTest::newRow("204 without body") << 204 << QByteArray() << QByteArray() << false << "null" << "-";
        // Text that does not parse as JSON is kept as a string value, so callers can use json()
        // for both kinds of reply.
        QTest::newRow("200 plain text") << 200 << QByteArray("text/plain") << QByteArray("Ordered") << true
                                        << "\"Ordered\"" << "-";
        // Member order and number form survive decoding: "b" stays before "a", and 2.0 does not
        // turn into 2.
        QTest::newRow("200 JSON") << 200 << QByteArray("application/json; charset=utf-8")
                                  << QByteArray(R"({"b":1,"a":2.0})") << true << R"({"b":1,"a":2.0})" << "-";
        // Without a charset the content type decides: JSON is read as UTF-8, while the next row's
        // plain text is read as Latin-1, where the byte E9 is an accented e.
        QTest::newRow("JSON without charset is UTF-8") << 200 << QByteArray("application/json")
                                                       << QByteArray("\"總店\"") << true << "\"總店\"" << "-";
        QTest::newRow("text without charset is Latin-1") << 200 << QByteArray("text/plain")
                                                         << QByteArray("caf\xe9") << true << "\"café\"" << "-";
        // In UTF-8 the byte E9 opens a three-byte sequence, but a quote follows it. Only that byte
        // is replaced by U+FFFD; the quote survives, so the text still parses.
        QTest::newRow("JSON with malformed UTF-8 has it replaced")
            << 200 << QByteArray("application/json") << QByteArray("[\"caf\xe9\"]") << true
            << QStringLiteral("[\"caf\uFFFD\"]") << "-";
        QTest::newRow("JSON as text with a UTF-8 charset") << 200 << QByteArray("text/plain; charset=UTF-8")
                                                           << QByteArray("[\"總店\"]") << true << "[\"總店\"]" << "-";
        // The bytes are turned into text by the charset rule first and parsed as JSON afterwards,
        // so the content type still governs the characters inside.
        QTest::newRow("JSON as text without charset is Latin-1")
            << 200 << QByteArray("text/plain") << QByteArray("[\"caf\xe9\"]") << true << "[\"café\"]" << "-";
        QTest::newRow("JSON body of another type") << 200 << QByteArray("text/plain") << QByteArray("[1,2]") << true
                                                   << "[1,2]" << "-";
        // Null elements are removed, not kept as gaps, so later elements move down: 2 is at index
        // 1 after decoding, not 2.
        QTest::newRow("array drops nulls") << 200 << QByteArray("application/json") << QByteArray("[1,null,2]")
                                           << true << "[1,2]" << "-";
        // With an error status the text goes to error and body stays absent. The 500 row shows
        // that this holds for JSON too: it is kept as raw text and not parsed.
        QTest::newRow("404 keeps the raw body") << 404 << QByteArray("text/plain") << QByteArray("no such order")
                                                << false << "null" << "no such order";
        QTest::newRow("500 JSON body") << 500 << QByteArray("application/json") << QByteArray(R"({"title":"x"})")
                                       << false << "null" << R"({"title":"x"})";
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasBody);
        QFETCH(QString, json);
        QFETCH(QString, error);

        Reply reply = Reply::empty(status);
        reply.body = body;
        // Rows with an empty content type send no such header at all, rather than one with an
        // empty value.
        if (!contentType.isEmpty())
            reply.headers = {{"Content-Type", contentType}};
        server().on("GET", "/api/x", reply);

        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        const auto r = call(OrderApi::create(), request);
        // An HTTP error status is still an answer: failed() stays false for the 404 and 500 rows,
        // and callers must look at status as well.
        QVERIFY(!r.failed());
        QCOMPARE(r.status, status);
        QCOMPARE(r.body.has_value(), hasBody);
        QCOMPARE(QString::fromStdString(rec::dump(r.json())), json);
        // The "-" stands for an absent error, which keeps it apart from an error whose text is
        // empty.
        QCOMPARE(r.error.value_or(QStringLiteral("-")), error);
    }

    void bodyIsJsonWithUtf8ContentType()
    {
        server().on("POST", "/api/Log/info", Reply::empty(200));
        // The quotes, the line break and the non-ASCII character each test a different part of
        // writing JSON: the first two must be escaped, the last goes out as plain UTF-8.
        const QString line = QStringLiteral("T(K1), V(1.0): say \"hi\"\nnext 總");
        const auto r = QCoro::waitFor(OrderApi::create().apiLogInfoPost(line, QStringLiteral("selforder")));
        QCOMPARE(r.status, 200);
        const auto &req = server().requests().first();
        QCOMPARE(req.target, QByteArray("/api/Log/info?logger=selforder"));
        QCOMPARE(req.header("Content-Type"), std::optional<QByteArray>("application/json; charset=utf-8"));
        QCOMPARE(req.bodyText(), QStringLiteral("\"T(K1), V(1.0): say \\\"hi\\\"\\nnext 總\""));
        QVERIFY(!req.header("pos_id"));
    }

    void unreachableServerFailsTheCall()
    {
        // The stored address still points to the server that has just closed, so the call has a
        // valid address with nobody listening.
        server().close();
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        const auto r = call(OrderApi::create(), request);
        QVERIFY(r.failed());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.failureKind, CallFailure::Unreachable);
        // No connection was made, so the request cannot have taken effect and the caller need not
        // treat its outcome as open.
        QVERIFY(!r.outcomeUnknown());
    }

    void noServerAddressFailsWithoutSending()
    {
        // Must come before OrderApi::create(), which takes its base address from the settings.
        // With nothing stored that address has no host.
        SpUtil::putString(SettingsKeys::localServerIP, QString());
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        const auto r = call(OrderApi::create(), request);
        QVERIFY(r.failed());
        QVERIFY(r.failure->startsWith(QLatin1String("invalid address")));
    }

    void silentServerTimesOutAfterThirtySeconds()
    {
        // Time stands still until advance() is called, so the thirty seconds pass without real
        // waiting.
        ManualClock clock;
        Reply silent;
        silent.noAnswer = true;
        server().on("GET", "/api/x", silent);
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        bool done = false;
        ApiResponse result;
        // The lambda outlives its coroutine: a temporary closure would leave the suspended
        // coroutine with dangling captures.
        const auto call = [&]() -> QCoro::Task<> {
            result = co_await OrderApi::create().send(request);
            done = true;
        };
        // The coroutine runs at once up to its first suspension. It is not awaited here because
        // the test has to move the clock while the call is pending.
        auto task = call();
        QVERIFY(server().waitForRequests(1));
        // Tests both sides of the limit: at 29,999 ms the call is still pending, and one more
        // millisecond makes it 30,000 and ends it.
        clock.advance(std::chrono::milliseconds(29'999));
        QVERIFY(!done);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        QVERIFY(result.failed());
        QCOMPARE(*result.failure, QStringLiteral("no reply within 30 seconds"));
    }

    // The order service's calls through a misbehaving connection: what the caller learns, and
    // that a request that is not idempotent reached the server once.
    void transportFaults_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<CallFailure>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("unknown");
        using F = FaultProxy::Fault;
        // The server has acted but its answer is lost, so the caller cannot know whether the order
        // was taken: failed and unknown are both true.
        QTest::newRow("order POST, closed after acting") << QByteArray("POST") << F::ForwardThenClose
                                                         << CallFailure::ConnectionLost << 0 << true << true;
        // A redirect is reported, not followed. The kind is Refused, yet failed() is false and the
        // status is kept, because the server did answer.
        QTest::newRow("302 on the data call") << QByteArray("GET") << F::Redirect << CallFailure::Refused << 302
                                              << false << false;
        QTest::newRow("307 on an order POST") << QByteArray("POST") << F::Redirect << CallFailure::Refused << 307
                                              << false << false;
        QTest::newRow("oversize, announced") << QByteArray("GET") << F::Oversize << CallFailure::TooLarge << 0
                                             << true << true;
        // The values equal those of the row above; transportFaults() tells the two apart by the
        // row's name alone, so renaming a row can change what it tests.
        QTest::newRow("oversize, unannounced") << QByteArray("GET") << F::Oversize << CallFailure::TooLarge << 0
                                               << true << true;
    }

    void transportFaults()
    {
        QFETCH(QByteArray, method);
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(CallFailure, kind);
        QFETCH(int, status);
        QFETCH(bool, failed);
        QFETCH(bool, unknown);
        const QByteArray path = "/api/Order";
        // The place the redirect points to. It really listens, so a client that followed the
        // redirect would leave a request here to be counted.
        FakeHttpServer elsewhere;
        QVERIFY(!listenOnLoopback({{&elsewhere, 0}}, 90).isNull());
        FaultProxy proxy;
        QVERIFY(!proxy.listenOnLoopback({5000}, server().address(), 80).isNull());
        proxy.redirectStatus = status;
        proxy.redirectTarget = elsewhere.baseUrl().toUtf8() + path + "?pos_id=K1";
        proxy.oversizeBytes = 1000;
        // Looks for the longer word, since "unannounced" also contains "announced" and a search
        // for the shorter one would match both rows.
        proxy.announceLength = !QByteArray(QTest::currentDataTag()).contains("unannounced");
        proxy.addRule({method, path, fault});
        server().on(method, path, Reply::json("{}"));
        // Sends the client through the proxy; it has to be stored before the client is created
        // below.
        SpUtil::putString(SettingsKeys::localServerIP, proxy.address().toString());

        ApiClient client = OrderApi::create();
        // One byte below the 1000 the proxy sends, so the oversize rows test the limit at its
        // edge.
        client.setMaxReplyBytes(999);
        ApiRequest request;
        request.method = method;
        request.path = QString::fromLatin1(path);
        if (method == "POST")
            request.body = rec::Json::object();
        const auto r = call(client, request);

        QCOMPARE(r.failed(), failed);
        QCOMPARE(r.failureKind, kind);
        QCOMPARE(r.status, status);
        QCOMPARE(r.outcomeUnknown(), unknown);
        // One arrival at the proxy means that nothing below the client silently sent the request
        // again after the fault.
        QCOMPARE(proxy.count(method, path), 1);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // A request that must not go twice has a connection of its own, even to a peer that keeps
    // connections open: one sent on the connection of the request before would fail unsent when
    // that connection closes under it.
    void requestsSentOnceNeverShareAConnection()
    {
        // Without this the server might close after each reply, and separate connections would
        // prove nothing about the client.
        server().setKeepsConnectionsOpen(true);
        server().on("POST", "/api/Order", Reply::json("{}"));
        // One client serves all three requests, so a connection it kept for reuse would show up as
        // a repeated port.
        ApiClient client = OrderApi::create();
        for (int i = 0; i < 3; ++i) {
            ApiRequest request;
            request.method = "POST";
            request.path = QStringLiteral("/api/Order");
            request.body = rec::Json::object();
            QVERIFY(!call(client, request).failed());
        }
        // Connections open from one address to the same server differ in their client port, so the
        // number of distinct ports counts the connections.
        QSet<quint16> connections;
        for (const FakeHttpServer::Request &request : server().requests())
            connections.insert(request.clientPort);
        QCOMPARE(server().requests().size(), 3);
        QCOMPARE(connections.size(), 3);
    }

    // Deleting a manager ends its HTTP thread and waits for it: the manager of a request sent once
    // is deleted on another thread, never on the one that made the call (the screens').
    void aRequestSentOnceLeavesItsManagerToAnotherThread()
    {
        server().on("POST", "/api/Order", Reply::json("{}"));
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/api/Order");
        request.body = rec::Json::object();
        // Started but not awaited: the reply object exists while the call is pending, and the
        // search below needs it to find the manager.
        auto call = OrderApi::create().send(request);
        QNetworkAccessManager *manager = nullptr;
        // A reply is a child of the manager that made it, so the manager of this call is the one
        // that has a reply for the request's path.
        for (QNetworkAccessManager *candidate : networkManagers()) {
            for (const QNetworkReply *reply : candidate->findChildren<QNetworkReply *>()) {
                if (reply->url().path() == request.path)
                    manager = candidate;
            }
        }
        QVERIFY(manager);
        // The shared manager must not carry this request, since it is not meant to go away with a
        // single call.
        QVERIFY(manager != &networkAccess());
        // Written on the thread that deletes the manager, which may outlive a failed test.
        struct Deletion
        {
            std::atomic<QThread *> thread = nullptr;
        };
        auto deletion = std::make_shared<Deletion>();
        // Connected without a context object, so the lambda runs directly on the thread that emits
        // destroyed(). With one living on the test's thread it would be queued there and record
        // the wrong thread.
        connect(manager, &QObject::destroyed, [deletion] { deletion->thread = QThread::currentThread(); });
        QVERIFY(!QCoro::waitFor(std::move(call)).failed());
        // The deletion may come after the call has returned, so it is awaited before the threads
        // are compared.
        QVERIFY(waitUntil([&] { return deletion->thread.load() != nullptr; }));
        QVERIFY(deletion->thread.load() != QThread::currentThread());
    }

    void wholeCallDeadlineHoldsWhileTheReplyTrickles()
    {
        ManualClock clock;
        FaultProxy proxy;
        QVERIFY(!proxy.listenOnLoopback({5000}, server().address(), 80).isNull());
        proxy.trickleInterval = std::chrono::milliseconds(1);
        proxy.addRule({"GET", "/api/x", FaultProxy::Fault::Trickle});
        // Leading blanks are valid in JSON, so this is a correct reply that is merely long enough
        // to be still arriving when the deadline comes.
        server().on("GET", "/api/x", Reply::json(QByteArray(4096, ' ') + "{}"));
        SpUtil::putString(SettingsKeys::localServerIP, proxy.address().toString());
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        std::optional<ApiResponse> result;
        const auto call = [&]() -> QCoro::Task<> { result = co_await OrderApi::create().send(request); };
        auto task = call();
        QVERIFY(server().waitForRequests(1));
        // Takes the clock to 29 seconds and waits for new bytes after each step. A limit on
        // silence alone would start again with those bytes and never end the call; the limit on
        // the whole call does not.
        for (int step = 0; step < 29; ++step) {
            const qint64 before = proxy.trickled();
            clock.advance(std::chrono::seconds(1));
            QVERIFY(waitUntil([&] { return proxy.trickled() > before; }));
        }
        clock.advance(std::chrono::seconds(1));
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QCOMPARE(result->failureKind, CallFailure::TimedOut);
        QCOMPARE(*result->failure, QStringLiteral("no reply within 30 seconds"));
        // The request reached the server and part of a reply came back, so the server may have
        // acted although the call timed out.
        QVERIFY(result->outcomeUnknown());
    }

    void declaredTypeIsDecodedThroughTheRegistry()
    {
        // The decoder keeps a pointer to this registry, so it must outlive the decoder and the
        // client, which the order of declaration ensures.
        JsonDecoderMappings mappings;
        const CustomJsonDecoder decoder(&mappings);
        const ApiClient client(server().baseUrl(), &decoder);
        ApiRequest request;
        request.path = QStringLiteral("/api/child");
        const rec::RecordType *type = &enginetest::Child::recordType();

        server().on("GET", "/api/child", Reply::json(R"({"name":"a","quantity":2})"));
        auto r = call(client, request, type);
        QVERIFY(r.failed()); // no reader registered yet
        QCOMPARE(*r.failure, CustomJsonDecoder::missingFactoryMessage(*type));
        QVERIFY(r.failure->startsWith(QLatin1String("Could not find factory for type enginetest.Child. Is 'enginetest.Child: "
                                                    "enginetest.Child.fromJsonFactory' included")));

        // Takes effect for the existing client, since its decoder looks in the registry at each
        // call rather than copying it.
        mappings.put(type, readChild);
        r = call(client, request, type);
        QVERIFY(!r.failed());
        QCOMPARE(*r.record<enginetest::Child>()->qty, 2);

        // Registering the same route again replaces its reply. The reader's own message becomes
        // the failure text, with the field's name in front.
        server().on("GET", "/api/child", Reply::json(R"({"name":5})"));
        r = call(client, request, type);
        QCOMPARE(*r.failure, QStringLiteral("name: expected text, got number"));

        server().on("GET", "/api/child", Reply::text("plain"));
        r = call(client, request, type);
        QCOMPARE(*r.failure, QStringLiteral("type error: expected enginetest.Child, got text"));

        // A list holding one fitting record is still refused; it is not unwrapped.
        server().on("GET", "/api/child", Reply::json(R"([{"name":"a"}])"));
        r = call(client, request, type);
        QCOMPARE(*r.failure, QStringLiteral("type error: expected enginetest.Child, got list"));

        // A failed status is never decoded.
        server().on("GET", "/api/child", Reply::json(R"({"name":5})", 400));
        r = call(client, request, type);
        QVERIFY(!r.failed());
        QCOMPARE(r.status, 400);
    }

    // Large bodies read into records are received into one buffer kept from reply to reply: each
    // reply reads whole and as it came, whether the kept buffer is reused (a smaller body after a
    // larger one), too small or far too large for it, and around a refused reply, which keeps its text.
    void largeRepliesInARowReadWhole()
    {
        struct Step
        {
            qsizetype size;
            int status;
            char fill;
        };
        // Growing and shrinking sizes make the kept buffer too large at one step and too small at
        // another. Each step has its own fill letter, so bytes left over from an earlier reply
        // would show in the comparison.
        const Step steps[] = {{3'000'000, 200, 'a'}, {2'000'000, 200, 'b'}, {1'100'000, 200, 'c'},
                              {4'500'000, 200, 'd'}, {4'400'000, 500, 'e'}, {4'300'000, 200, 'f'}};
        ApiRequest request;
        request.path = QStringLiteral("/api/child");
        // Bodies as large as the store's data, which only its call takes.
        OrderApi client = OrderApi::create();
        client.setMaxReplyBytes(kMaxReplyBytes);
        for (const Step &step : steps) {
            const QByteArray name(step.size, step.fill);
            // The body is 24 bytes longer than the name, so the first one is 3,000,024 bytes.
            const QByteArray body = "{\"name\":\"" + name + "\",\"quantity\":7}";
            server().on("GET", "/api/child", Reply::json(body, step.status));
            // The record type goes in the third place and the second stays null, unlike in call():
            // this test registers no reader for the type.
            const auto r = QCoro::waitFor(client.send(request, nullptr, &enginetest::Child::recordType()));
            QVERIFY(!r.failed());
            QCOMPARE(r.status, step.status);
            if (step.status == 200) {
                const auto *child = r.record<enginetest::Child>();
                QVERIFY(child);
                // Compared inside QVERIFY, so a mismatch does not put millions of characters into
                // the test's output.
                QVERIFY(child->name == QString::fromLatin1(name));
                QCOMPARE(child->qty, 7);
            } else {
                QVERIFY(r.rawBody == body);
            }
        }
    }

    void deeplyNestedReplyFailsClearly()
    {
        // The brackets balance, so the text is valid JSON and its depth of 1000 is the one reason
        // to refuse it.
        server().on("GET", "/api/x", Reply::json(QByteArray(1000, '[') + QByteArray(1000, ']')));
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        const auto r = call(OrderApi::create(), request);
        QVERIFY(r.failed());
        QCOMPARE(*r.failure, QStringLiteral("reply nested deeper than 256 levels"));
    }
};

// Runs without a GUI but still creates the application object whose event loop the network calls
// and QCoro::waitFor() need.
QTEST_GUILESS_MAIN(TestRestClient)
#include "tst_restclient.moc"
