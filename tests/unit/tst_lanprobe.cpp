// The setup tabs' LAN probe, on loopback subnets of the test's own (127.0.131.x): what it finds,
// runs that a newer run replaced, aborting, and where its subnet comes from.

#include "pages/lanprobe.h"
#include "support/testwait.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

const QString kSubnet = QStringLiteral("127.0.131");

} // namespace

class LanProbeTest : public QObject
{
    Q_OBJECT

private:
    // Two hosts of the subnet that accept connections on one port.
    std::unique_ptr<QTcpServer> m_first;
    // Set only once it listens on m_port; while it is null, initTestCase() keeps trying.
    std::unique_ptr<QTcpServer> m_second;
    quint16 m_port = 0;

    // Connections end in no fixed order, so the addresses are sorted before comparing. Repeats are
    // kept, so an address reported twice fails the comparison.
    QStringList foundIn(const QSignalSpy &spy) const
    {
        QStringList found;
        for (const QList<QVariant> &args : spy)
            found << args.first().toString();
        found.sort();
        return found;
    }

private slots:
    void initTestCase()
    {
        // The same port on two hosts: take a free one on the first and retry until the second has it too.
        for (int attempt = 0; attempt < 20 && !m_second; ++attempt) {
            // Replacing the first server closes the one of the failed attempt; port 0 then lets
            // the system pick a free port again.
            m_first = std::make_unique<QTcpServer>();
            QVERIFY(m_first->listen(QHostAddress(kSubnet + QStringLiteral(".5")), 0));
            m_port = m_first->serverPort();
            auto second = std::make_unique<QTcpServer>();
            if (second->listen(QHostAddress(kSubnet + QStringLiteral(".9")), m_port))
                m_second = std::move(second);
        }
        QVERIFY(m_second);
    }
    void init()
    {
        LanProbe::setInterfaceAddressSource([] { return std::optional(kSubnet + QStringLiteral(".1")); });
    }
    void cleanupTestCase()
    {
        LanProbe::setInterfaceAddressSource({});
    }

    void findsTheHostsThatAcceptEachOnce()
    {
        LanProbe probe;
        QSignalSpy found(&probe, &LanProbe::found);
        // A started run has a number above 0; 0 means that no run was started.
        QVERIFY(probe.start(m_port) > 0);
        QVERIFY(waitUntil([&] { return probe.pending() == 0; }));
        QCOMPARE(foundIn(found), (QStringList{kSubnet + QStringLiteral(".5"), kSubnet + QStringLiteral(".9")}));
    }

    void aNewRunDropsWhatTheOldOneFinds()
    {
        LanProbe probe;
        QSignalSpy found(&probe, &LanProbe::found);
        // The two runs start back to back with no turn of the event loop between them, so the
        // first is replaced while its connections are still under way.
        const int first = probe.start(m_port);
        const int second = probe.start(m_port);
        QVERIFY(second > first);
        QCOMPARE(probe.currentRun(), second);
        QVERIFY(waitUntil([&] { return probe.pending() == 0; }));
        // Each address once, although two runs reached it.
        QCOMPARE(foundIn(found), (QStringList{kSubnet + QStringLiteral(".5"), kSubnet + QStringLiteral(".9")}));
    }

    void abortEndsEveryConnection()
    {
        LanProbe probe;
        QSignalSpy found(&probe, &LanProbe::found);
        QVERIFY(probe.start(m_port) > 0);
        probe.abort();
        QCOMPARE(probe.pending(), 0);
        QCOMPARE(probe.currentRun(), 0);
        // Turns of the event loop deliver what was still queued, so the zero below covers late
        // reports too.
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(found.count(), 0);
    }

    void aProbeGoneMidwayReportsNothing()
    {
        auto probe = std::make_unique<LanProbe>();
        // The spy outlives the probe and keeps its count, so it can be read after the probe is
        // destroyed.
        QSignalSpy found(probe.get(), &LanProbe::found);
        QVERIFY(probe->start(m_port) > 0);
        probe.reset();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(found.count(), 0);
    }

    void noProbeWithoutASubnet_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::newRow("no network interface") << QVariant();
        QTest::newRow("an address without a dot") << QVariant(QStringLiteral("fd00::17"));
    }
    void noProbeWithoutASubnet()
    {
        QFETCH(QVariant, address);
        LanProbe::setInterfaceAddressSource([address]() -> std::optional<QString> {
            // An invalid QVariant is the row's way to say that there is no address at all.
            if (!address.isValid())
                return std::nullopt;
            return address.toString();
        });
        LanProbe probe;
        QCOMPARE(probe.start(m_port), 0);
        QCOMPARE(probe.pending(), 0);
    }

    void subnets_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QVariant>("subnet");
        QTest::newRow("IPv4") << "192.168.1.23" << QVariant(QStringLiteral("192.168.1"));
        QTest::newRow("loopback") << "127.0.131.1" << QVariant(QStringLiteral("127.0.131"));
        QTest::newRow("IPv6") << "fd00::17" << QVariant();
        QTest::newRow("IPv4-mapped IPv6") << "::ffff:10.0.0.8" << QVariant(QStringLiteral("::ffff:10.0.0"));
    }
    void subnets()
    {
        QFETCH(QString, address);
        QFETCH(QVariant, subnet);
        const std::optional<QString> got = LanProbe::subnetOf(address);
        QCOMPARE(got.has_value(), subnet.isValid());
        if (got)
            QCOMPARE(*got, subnet.toString());
    }

    void theEnvironmentPointsTheProbeElsewhere()
    {
        // init() has just set a fixed source; it is taken away so that the address comes from the
        // environment variable.
        LanProbe::setInterfaceAddressSource({});
        const QByteArray previous = qgetenv(LanProbe::kAddressVariable);
        qputenv(LanProbe::kAddressVariable, "127.0.131.1");
        QCOMPARE(LanProbe::interfaceAddress(), std::optional(QStringLiteral("127.0.131.1")));
        LanProbe probe;
        QSignalSpy found(&probe, &LanProbe::found);
        QVERIFY(probe.start(m_port) > 0);
        QVERIFY(waitUntil([&] { return probe.pending() == 0; }));
        // The variable names the same subnet, so the servers at .5 and .9 are found again.
        QCOMPARE(found.count(), 2);
        if (previous.isEmpty())
            qunsetenv(LanProbe::kAddressVariable);
        else
            qputenv(LanProbe::kAddressVariable, previous);
    }

    void theMachinesOwnAddressIsNeitherLoopbackNorLinkLocal()
    {
        // Only read here, never probed.
        const std::optional<QString> address = LanProbe::firstInterfaceAddress();
        if (!address)
            QSKIP("this machine has no address beside loopback and link-local ones");
        const QHostAddress ip(*address);
        QVERIFY(!ip.isLoopback());
        QVERIFY(!ip.isLinkLocal());
    }
};

QTEST_GUILESS_MAIN(LanProbeTest)
#include "tst_lanprobe.moc"
