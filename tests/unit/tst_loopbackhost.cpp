// The loopback hosts the test servers bind: claimed by one test process at a time.

#include "support/loopbackhost.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int lastOctet(const QHostAddress &host)
{
    return int(host.toIPv4Address() & 0xff);
}

// A claim as another test process would take it: a lock of its own on the host's lock file.
class OtherProcess
{
public:
    explicit OtherProcess(int n) : OtherProcess(loopbackClaimPath(n)) {}
    explicit OtherProcess(const QString &claimPath)
        : m_fd(::open(QFile::encodeName(claimPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        m_holds = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherProcess()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    // It got the claim: nobody held the host.
    bool holds() const { return m_holds; }

private:
    int m_fd;
    bool m_holds = false;
};

} // namespace

class TestLoopbackHost : public QObject
{
    Q_OBJECT

private slots:
    // A host another test process holds is never bound here, and the one bound is this process's
    // until it ends.
    void aHostClaimedElsewhereIsPassedOver()
    {
        constexpr int kFirst = 200;
        const OtherProcess other(kFirst); // if it cannot claim it, another test process has it
        QList<int> tried;
        const QHostAddress host = bindLoopbackHost(kFirst, [&](const QHostAddress &address) {
            tried << lastOctet(address);
            return true;
        });
        QVERIFY(!host.isNull());
        QVERIFY(host.isLoopback());
        QVERIFY(!tried.contains(kFirst));
        QVERIFY(!OtherProcess(lastOctet(host)).holds());
    }

    // Test after test, the process takes its own hosts again, never one it took among the last
    // three: it holds a handful, however many tests it runs.
    void theProcessTakesItsHostsAgainButNotTheLatest()
    {
        QList<int> taken;
        for (int i = 0; i < 12; ++i) {
            const QHostAddress host = bindLoopbackHost(150, [](const QHostAddress &) { return true; });
            QVERIFY(!host.isNull());
            taken << lastOctet(host);
        }
        for (qsizetype i = 1; i < taken.size(); ++i)
            QVERIFY2(!taken.mid(std::max<qsizetype>(0, i - 3), std::min<qsizetype>(i, 3)).contains(taken[i]),
                     qPrintable(QStringLiteral("127.0.0.%1 taken again too soon").arg(taken[i])));
        QVERIFY(QSet<int>(taken.begin(), taken.end()).size() <= 4);
        for (const int n : taken)
            QVERIFY(!OtherProcess(n).holds());
    }

    // A host whose ports something else has (a server that takes no claim) is left unclaimed, and
    // when no host can be bound the caller learns why.
    void aHostThatCannotBeBoundIsLeftToOthers()
    {
        QSet<int> heldBefore;
        for (int n = 2; n <= 254; ++n) {
            if (loopbackHostHeld(n))
                heldBefore << n;
        }
        QList<int> tried;
        QString why;
        const QHostAddress none = bindLoopbackHost(
            60,
            [&](const QHostAddress &address) {
                tried << lastOctet(address);
                return false;
            },
            &why);
        QVERIFY(none.isNull());
        QVERIFY2(why.contains(QStringLiteral("could be bound")), qPrintable(why));
        QVERIFY(tried.size() > heldBefore.size());
        for (const int n : tried) {
            QCOMPARE(loopbackHostHeld(n), heldBefore.contains(n));
        }
    }

    // A kiosk's LAN probe connects to every host of its subnet: the subnet it is given is one no
    // test server binds in, and this process's alone, the same each time.
    void aProbeSubnetIsTheProcessesOwn()
    {
        const QHostAddress probed = claimLoopbackProbeSubnet();
        QVERIFY(!probed.isNull());
        QVERIFY(probed.isLoopback());
        const int subnet = int(probed.toIPv4Address() >> 8 & 0xff);
        QVERIFY2(subnet > 135, qPrintable(probed.toString()));
        QVERIFY(!OtherProcess(loopbackProbeSubnetClaimPath(subnet)).holds());
        QCOMPARE(claimLoopbackProbeSubnet(), probed);
    }

    // When no host can be had, the failure says the real reason and what to do about it.
    void theFailureSaysWhyAndWhatToDo_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("says");
        const QString fix = QStringLiteral("point TMPDIR at another folder");
        QTest::newRow("a plain file in the claim folder's place")
            << "file" << QStringList{QStringLiteral("cannot be written"), QStringLiteral("Not a directory"), fix};
        QTest::newRow("the temporary folder itself a plain file")
            << "temp is a file" << QStringList{QStringLiteral("cannot be written"), QStringLiteral("Not a directory"), fix};
        QTest::newRow("every host held by other test processes")
            << "all held" << QStringList{QStringLiteral("every loopback host 127.0.0.2-254 is held"),
                                         QStringLiteral("253 by others"), QStringLiteral("fuser -v")};
        QTest::newRow("every host that could be claimed fails to bind")
            << "no bind" << QStringList{QStringLiteral("could be bound"), QStringLiteral("ss -ltnp")};
    }
    void theFailureSaysWhyAndWhatToDo()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, says);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QString tempFolder = temp.path();
        const QString folder = tempFolder + QStringLiteral("/kiosk-loopback-hosts");
        std::vector<std::unique_ptr<OtherProcess>> others;
        if (setup == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("temp is a file")) {
            tempFolder += QStringLiteral("/plain");
            QFile file(tempFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("all held")) {
            QVERIFY(QDir().mkpath(folder));
            for (int n = 2; n <= 254; ++n) {
                if (loopbackHostHeld(n))
                    continue;
                others.push_back(std::make_unique<OtherProcess>(folder + QStringLiteral("/127.0.0.%1").arg(n)));
                QVERIFY(others.back()->holds());
            }
            // Hosts this process holds already are held too: the others hold the rest.
            says.replaceInStrings(QStringLiteral("253 by others"), QStringLiteral("%1 by others").arg(others.size()));
        }
        QString why;
        // Nothing binds: the process's own hosts are tried first and must not end the search.
        const QHostAddress none = bindLoopbackHostUnder(tempFolder, 100, [](const QHostAddress &) { return false; }, &why);
        QVERIFY(none.isNull());
        for (const QString &part : says)
            QVERIFY2(why.contains(part), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestLoopbackHost)
#include "tst_loopbackhost.moc"
