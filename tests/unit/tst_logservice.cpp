// Log lines sent to the POS server's log.

#include "services/logging/logservice.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/kioskrest.h"
#include "support/posserverfixture.h"

#include <QTest>

// Checks how LogService builds a line and posts it, against a fake POS server started anew for
// each test. The line puts the stored terminal name and version before the message; info() and
// error() post it as a JSON string, each to its own path. Posting runs on after the call returns,
// so the tests wait for the requests, or for the REST calls to end, before they judge.
class TestLogService : public QObject
{
    Q_OBJECT

private:
    PosServerFixture m_pos;
    FakeHttpServer &server() const { return m_pos.server(); }

private slots:
    void init()
    {
        QVERIFY(m_pos.start(40));
        server().on("POST", "/api/Log/info", FakeHttpServer::Reply::empty(200));
        server().on("POST", "/api/Log/error", FakeHttpServer::Reply::empty(500));
    }

    void cleanup()
    {
        m_pos.stop();
    }

    void lineCarriesTerminalAndVersion()
    {
        GlobalHelper::setTerminalName(QStringLiteral("K1"));
        GlobalHelper::setVersionNumber(QStringLiteral("1.2.0"));
        QCOMPARE(LogService::line(QStringLiteral("delete inactivity order")),
                 QStringLiteral("T(K1), V(1.2.0): delete inactivity order"));
    }

    void nothingStoredLeavesBothEmpty()
    {
        QCOMPARE(LogService::line(QStringLiteral("x")), QStringLiteral("T(), V(): x"));
    }

    void infoAndErrorPostTheLineAsJsonText()
    {
        LogService::info(QStringLiteral("said \"hi\"\nbye"));
        LogService::error(QStringLiteral("failed"));
        QVERIFY(server().waitForRequests(2));
        QList<FakeHttpServer::Request> requests = server().requests();
        // The two posts may arrive in either order; sorted by target, /api/Log/error comes before
        // /api/Log/info.
        std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) { return a.target < b.target; });
        QCOMPARE(requests[0].target, QByteArray("/api/Log/error?logger=selforder"));
        QCOMPARE(requests[0].bodyText(), QStringLiteral("\"T(), V(): failed\""));
        QCOMPARE(requests[1].target, QByteArray("/api/Log/info?logger=selforder"));
        // The body is one JSON string, so the message's quotes and line break arrive escaped.
        QCOMPARE(requests[1].bodyText(), QStringLiteral("\"T(), V(): said \\\"hi\\\"\\nbye\""));
        for (const auto &r : requests) {
            QVERIFY(!r.header("pos_id"));
            QCOMPARE(r.header("Content-Type"), std::optional<QByteArray>("application/json; charset=utf-8"));
        }
    }

    void failuresNeverReachTheCaller()
    {
        server().close();
        // The server is closed, so this post finds no listener; the call must still return
        // normally.
        LogService::error(QStringLiteral("nobody listens")); // returns at once, nothing thrown
        SpUtil::putString(SettingsKeys::localServerIP, QString());
        LogService::info(QStringLiteral("no server stored"));
        // Lets the calls still running come to their end before cleanup() stops the server.
        QVERIFY(waitForRest());
    }
};

QTEST_GUILESS_MAIN(TestLogService)
#include "tst_logservice.moc"
