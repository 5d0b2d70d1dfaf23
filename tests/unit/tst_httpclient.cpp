// sharedHttpClient: the client of the calls outside the POS server's order service.

#include "core/clock.h"
#include "services/rest/httpclient.h"
#include "support/fakehttpserver.h"

#include <QCoroTask>
#include <QTest>

using Reply = FakeHttpServer::Reply;

class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    FakeHttpServer *m_server = nullptr;
    QString m_base;

private slots:
    void init()
    {
        m_server = new FakeHttpServer(this);
        QVERIFY(!listenOnLoopback({{m_server, 0}}, 60).isNull());
        m_base = m_server->baseUrl();
    }

    void cleanup() { delete m_server; }

    void postsJsonWithHeaders()
    {
        m_server->on("POST", "/pay", Reply::json(R"({"code":"00"})"));
        HttpOptions options;
        options.headers = {{"company_id", "c1"}};
        const auto r = QCoro::waitFor(sharedHttpClient().post(m_base + "/pay", rec::parse(R"({"b":1,"a":2.0})"), options));
        QVERIFY(r.ok());
        QVERIFY(r.data["code"] == rec::Json("00"));
        const auto &req = m_server->requests().first();
        QCOMPARE(req.bodyText(), QStringLiteral(R"({"b":1,"a":2.0})"));
        QCOMPARE(req.header("Content-Type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(req.header("company_id"), std::optional<QByteArray>("c1"));
    }

    void bodies_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("data");
        QTest::newRow("json") << QByteArray("application/json") << QByteArray("true") << "true";
        QTest::newRow("text/json") << QByteArray("text/json") << QByteArray("[1]") << "[1]";
        QTest::newRow("+json") << QByteArray("application/problem+json") << QByteArray(R"({"a":1})") << R"({"a":1})";
        QTest::newRow("text stays text") << QByteArray("text/plain") << QByteArray("true") << "\"true\"";
        QTest::newRow("utf-8 always") << QByteArray("text/plain") << QByteArray("總") << "\"總\"";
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
        QCOMPARE(r.status, 401);
        QVERIFY(r.data["message"] == rec::Json("no"));
    }

    void receiveTimeOutRunsOnTheKioskClock()
    {
        ManualClock clock;
        Reply silent;
        silent.noAnswer = true;
        m_server->on("POST", "/sale", silent);
        HttpOptions options;
        options.sendTimeout = std::chrono::seconds(60);
        options.receiveTimeout = std::chrono::seconds(120);
        bool done = false;
        HttpResult result;
        // The lambda outlives its coroutine: a temporary closure would leave the suspended
        // coroutine with dangling captures.
        const auto call = [&]() -> QCoro::Task<> {
            result = co_await sharedHttpClient().post(m_base + "/sale", rec::Json::object(), options);
            done = true;
        };
        auto task = call();
        QVERIFY(m_server->waitForRequests(1));
        QTRY_COMPARE(clock.activeTimers(), 1);
        clock.advance(std::chrono::seconds(119));
        QVERIFY(!done);
        clock.advance(std::chrono::seconds(1));
        QTRY_VERIFY(done);
        QCOMPARE(*result.failure, QStringLiteral("receive time-out"));
    }

    void noTimeOutUnlessAsked()
    {
        ManualClock clock;
        m_server->on("GET", "/slow", Reply::json("1"));
        const auto r = QCoro::waitFor(sharedHttpClient().get(m_base + "/slow"));
        QVERIFY(r.ok());
        QCOMPARE(clock.activeTimers(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
