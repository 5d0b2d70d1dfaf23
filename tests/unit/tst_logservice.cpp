// Log lines sent to the POS server's log.

#include "services/logging/logservice.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/testsettings.h"

#include <QTest>

class TestLogService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    FakeHttpServer *m_server = nullptr;

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_server = new FakeHttpServer(this);
        const QHostAddress address = listenOnLoopback({{m_server, 5000}}, 40);
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        m_server->on("POST", "/api/Log/info", FakeHttpServer::Reply::empty(200));
        m_server->on("POST", "/api/Log/error", FakeHttpServer::Reply::empty(500));
    }

    void cleanup()
    {
        delete m_server;
        m_settings.reset();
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
        QVERIFY(m_server->waitForRequests(2));
        QList<FakeHttpServer::Request> requests = m_server->requests();
        std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) { return a.target < b.target; });
        QCOMPARE(requests[0].target, QByteArray("/api/Log/error?logger=selforder"));
        QCOMPARE(requests[0].bodyText(), QStringLiteral("\"T(), V(): failed\""));
        QCOMPARE(requests[1].target, QByteArray("/api/Log/info?logger=selforder"));
        QCOMPARE(requests[1].bodyText(), QStringLiteral("\"T(), V(): said \\\"hi\\\"\\nbye\""));
        for (const auto &r : requests) {
            QVERIFY(!r.header("pos_id"));
            QCOMPARE(r.header("Content-Type"), std::optional<QByteArray>("application/json; charset=utf-8"));
        }
    }

    void failuresNeverReachTheCaller()
    {
        m_server->close();
        LogService::error(QStringLiteral("nobody listens")); // returns at once, nothing thrown
        SpUtil::putString(SettingsKeys::localServerIP, QString());
        LogService::info(QStringLiteral("no server stored"));
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(TestLogService)
#include "tst_logservice.moc"
