// The clients of the peers outside the POS server's order service: the account service (staff
// login, branch confirmation, member look-up, sign-up), the card terminal's sale and the message
// endpoint. Each request as it leaves the kiosk, and each call's time-out on the kiosk's clock
// against a peer that takes the request and never answers.

#include "core/clock.h"
#include "services/rest/accountapi.h"
#include "services/rest/cardterminalapi.h"
#include "services/rest/messageapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/kioskrest.h"
#include "support/testsettings.h"

#include <QCoroTask>
#include <QTest>

#include <functional>

using Reply = FakeHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

using Call = std::function<QCoro::Task<HttpResult>()>;

const AccountApi::Device kDevice{"quillomat", QStringLiteral("kiosk-host"), QStringLiteral("Linux")};

// One row drives both tests: the call to make, the server it must reach and the request that
// server must see. A new row in peerCalls() is therefore tested for its request and for its
// time-out.
struct PeerCall
{
    const char *name;
    // Kept as a function so that nothing is sent while the table is built. Qt Test runs the _data
    // functions before init(), when the row's servers do not exist and its addresses are not set.
    Call call;
    bool payment; // on the payment service (port 5001), else on the vendor's address
    QByteArray method;
    // Compared whole, query included; the fake server's route takes just the part before the
    // question mark.
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers; // those the call sets itself, in order
    // Empty means that no body is expected: the Content-Type check and the wait for the body to go
    // out are then left out.
    QByteArray body;
    std::chrono::milliseconds limit;
};

QList<PeerCall> peerCalls()
{
    // Key order counts, because bodies are compared byte for byte. Neither object is filled in
    // sorted order ("tip" goes in before "amount"), so a serialiser that sorts its keys fails.
    rec::Json signUp = rec::Json::object();
    signUp["companyID"] = "c1";
    signUp["FName"] = "Ann";
    rec::Json sale = rec::Json::object();
    sale["tip"] = 1.5;
    sale["amount"] = 12.25;
    // The lambdas take signUp and sale by value, since they run after this function has returned.
    // The limits are the clients' own constants, so the time-out test follows a change to them.
    return {
        {"staff login", [] { return AccountApi::logIn(QStringLiteral("ann"), QStringLiteral("12 34"), kDevice); }, false,
         "POST", "/api/v1/login/self-order/pre",
         {{"device_type", "quillomat"}, {"device_id", "kiosk-host"}, {"device_name", "Linux"}},
         R"({"UserName":"ann","Passcode":"12 34"})", AccountApi::kTimeout},
        {"branch confirmation",
         [] { return AccountApi::confirmBranch(QStringLiteral("c1"), QStringLiteral("b2"), kDevice, QStringLiteral("tok")); },
         false, "POST", "/api/v1/login/self-order/post",
         {{"company_id", "c1"}, {"branch_id", "b2"}, {"device_id", "kiosk-host"}, {"device_name", "Linux"},
          {"Authorization", "Bearer tok"}},
         "", AccountApi::kTimeout},
        {"member look-up", [] { return AccountApi::findMember(QStringLiteral("4155550100"), QStringLiteral("c1")); },
         false, "GET", "/api/v1/customers/self-order?phoneNumber=4155550100", {{"company_id", "c1"}}, "",
         AccountApi::kTimeout},
        {"sign-up", [signUp] { return AccountApi::signUp(signUp); }, false, "POST", "/api/v1/customers/register-self-order",
         {{"device_type", "SelfOrder"}}, R"({"companyID":"c1","FName":"Ann"})", AccountApi::kTimeout},
        {"card sale", [sale] { return CardTerminalApi::sale(QStringLiteral("pax"), sale); }, true, "POST", "/api/pax/pay",
         {}, R"({"tip":1.5,"amount":12.25})", CardTerminalApi::kReceiveTimeout},
        {"receipt message",
         [] { return MessageApi::send(QStringLiteral("text"), QStringLiteral("415-555-0100"), QStringLiteral("Thanks"),
                                      QStringLiteral(" Sales receipt")); },
         false, "POST", "/messages/", {},
         R"({"type":"text","to":"415-555-0100","message":"Thanks","subject":" Sales receipt"})", MessageApi::kTimeout},
    };
}

} // namespace

class TestPeerClients : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    // Made afresh by init() and deleted by cleanup(). Deleting a child takes it off its parent's
    // list, so the parent does not delete it again.
    FakeHttpServer *m_vendor = nullptr;
    FakeHttpServer *m_payments = nullptr;

    FakeHttpServer &serverOf(const PeerCall &c) { return c.payment ? *m_payments : *m_vendor; }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_vendor = new FakeHttpServer(this);
        m_payments = new FakeHttpServer(this);
        const QHostAddress address = listenOnLoopback({{m_vendor, 8080}, {m_payments, 5001}}, 160);
        QVERIFY(!address.isNull());
        const QString vendor = QStringLiteral("http://%1:8080/").arg(address.toString());
        SpUtil::putString(SettingsKeys::cloudApiServer, vendor);
        // No closing slash here, yet the receipt message row expects "/messages/": the client has
        // to add it.
        SpUtil::putString(SettingsKeys::messageServer, vendor + QStringLiteral("messages"));
        // A bare address without a port, so the payment server has to listen on the port the
        // client uses by itself, 5001.
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
    }

    void cleanup()
    {
        delete m_vendor;
        delete m_payments;
        m_settings.reset();
    }

    void requests_data()
    {
        // The column holds a row number, which the tests look up in a newly built list, so
        // peerCalls() must return its rows in the same order on each call.
        QTest::addColumn<int>("index");
        const QList<PeerCall> calls = peerCalls();
        for (int i = 0; i < calls.size(); ++i)
            QTest::newRow(calls[i].name) << i;
    }

    void requests()
    {
        QFETCH(int, index);
        const PeerCall c = peerCalls().at(index);
        serverOf(c).on(c.method, c.target.split('?').first(), Reply::json(R"({"code":0})"));
        const HttpResult result = QCoro::waitFor(c.call());
        QVERIFY2(result.ok(), qPrintable(result.failure.value_or(QString())));
        QVERIFY(result.data.is_object() && result.data["code"] == 0);

        // A repeated request fails here even when the answer was right.
        QCOMPARE(serverOf(c).requests().size(), 1);
        const FakeHttpServer::Request &sent = serverOf(c).requests().first();
        QCOMPARE(sent.method, c.method);
        QCOMPARE(sent.target, c.target);
        for (const auto &[name, value] : c.headers)
            QCOMPARE(sent.header(name), std::optional(value));
        QCOMPARE(sent.body, c.body);
        if (!c.body.isEmpty())
            QCOMPARE(sent.header("Content-Type"), std::optional(QByteArray("application/json")));
    }

    void aPeerThatNeverAnswersFailsTheCallAtItsLimit_data() { requests_data(); }

    void aPeerThatNeverAnswersFailsTheCallAtItsLimit()
    {
        QFETCH(int, index);
        const PeerCall c = peerCalls().at(index);
        // In place before the call starts, so that the limit is counted on this clock and passes
        // only when the test advances it.
        ManualClock clock;
        serverOf(c).on(c.method, c.target.split('?').first(), Reply{.noAnswer = true});
        std::optional<HttpResult> result;
        // A coroutine lambda keeps its captures in the lambda object, so run must outlive the
        // task. Declared first, it is destroyed last.
        const auto run = [&]() -> QCoro::Task<> { result = co_await c.call(); };
        auto task = run();
        QVERIFY(serverOf(c).waitForRequests(1));
        // A body's reply limit runs once the kiosk knows the body is out.
        if (!c.body.isEmpty())
            QVERIFY(waitForRequestOut(QUrl(QString::fromUtf8(c.target)).path()));
        // The limit is tested from both sides: one millisecond short of it the call must still be
        // pending, and the last millisecond must end it.
        clock.advance(c.limit - 1ms);
        QVERIFY(!result);
        clock.advance(1ms);
        // The coroutine may resume through the event loop, so this wait runs the loop in real
        // time, with a bound of its own.
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->failure, std::optional<QString>(QStringLiteral("receive time-out")));
    }
};

QTEST_MAIN(TestPeerClients)
#include "tst_peerclients.moc"
#include "support/testwait.h"
