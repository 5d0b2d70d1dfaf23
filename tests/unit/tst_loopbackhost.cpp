// The loopback hosts the test servers bind: claimed by one test process at a time.

#include "support/loopbackhost.h"

#include <QFile>
#include <QSet>
#include <QTest>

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
    explicit OtherProcess(int n)
        : m_fd(::open(QFile::encodeName(loopbackClaimPath(n)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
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
};

QTEST_GUILESS_MAIN(TestLoopbackHost)
#include "tst_loopbackhost.moc"
