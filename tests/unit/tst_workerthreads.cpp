// The kiosk's background threads run below the screens' thread, so that on a busy machine they
// take the processor it leaves, not the one it needs for its next frame; the reply worker, whose
// work the next screen waits for, runs beside it; and what a screen replaced as it shows its new
// state waits for an idle moment to be freed there.

#include "core/clock.h"
#include "services/rest/replyreader.h"
#include "services/settings/sputil.h"
#include "support/testsettings.h"
#include "support/testwait.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The nice value of the process's thread that the system lists under that name, as the scheduler
// sees it (/proc/self/task/TID/stat, field 19); nothing while there is none.
std::optional<int> niceOfThread(const QByteArray &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The fields after the name, which may hold spaces, from the state (field 3) on.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.value(16).toInt();
    }
    return std::nullopt;
}

int niceOfThisThread()
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(::syscall(SYS_gettid)));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(16).toInt();
}

// A value handed over to be freed: notes the thread that frees it.
struct Freed
{
    QString thread;
    std::atomic<bool> done = false;
};

struct Noted
{
    std::shared_ptr<Freed> freed;
    ~Noted()
    {
        if (!freed)
            return;
        freed->thread = QThread::currentThread()->objectName();
        freed->done = true;
    }
    explicit Noted(std::shared_ptr<Freed> f) : freed(std::move(f)) {}
    Noted(Noted &&other) noexcept : freed(std::exchange(other.freed, nullptr)) {}
};

// The worker has one thread: once a task handed over now has run there, so has every task before
// it. (Waiting on its future would not do: a task not yet started runs on the waiting thread.)
bool drainWorker()
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    [[maybe_unused]] const QFuture<void> done = QtConcurrent::run(&replyWorker(), [ran] { *ran = true; });
    return QTest::qWaitFor([&] { return ran->load(); }, kPatienceMs);
}

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    // The reply worker reads and prepares what the next screen waits for: at the screens' thread's
    // priority. The writer's work waits for nobody: below it.
    void runAtTheirPriority_data()
    {
        QTest::addColumn<QByteArray>("thread");
        QTest::addColumn<int>("stepsBelow");
        QTest::newRow("the reply worker") << QByteArray("reply worker") << 0;
        QTest::newRow("the settings store's writer") << QByteArray("settings writer") << 5;
    }
    void runAtTheirPriority()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the threads' names and nice values are read from Linux's /proc");
#endif
        QFETCH(QByteArray, thread);
        QFETCH(int, stepsBelow);
        const int screens = niceOfThisThread();
        // Nothing runs below 19, so there a worker lowered is not told from one left as it was.
        if (stepsBelow > 0 && screens >= 19)
            QSKIP("the test runs at nice 19, below which no thread goes: run it at a lower nice value");
        TestSettings settings;
        if (thread == "reply worker")
            replyWorker().start([] {});
        else
            SpUtil::putStringSoon(QStringLiteral("someKey"), QStringLiteral("a value"));
        // Each sets its priority as it starts, on its own thread. A pool's thread may be listed under
        // its pool's name before that (Qt names it so): the value is waited for, and a worker left as
        // it was fails at the patience limit.
        const int expected = std::min(screens + stepsBelow, 19);
        QVERIFY(QTest::qWaitFor([&] { return niceOfThread(thread) == expected; }, kPatienceMs));
    }

    // A menu's load swaps its new data in and leaves what it replaced to be freed: not while the
    // tiles are made and drawn, but on the reply worker once no call has been in flight for two
    // seconds; and never more than one such value waiting.
    void replacedDataIsFreedOnTheWorkerOnceTheKioskIsIdle()
    {
        ManualClock clock;
        auto first = std::make_shared<Freed>();
        releaseOnWorkerWhenIdle(Noted(first));
        QCoreApplication::processEvents();
        clock.advance(std::chrono::milliseconds(1999));
        QCoreApplication::processEvents();
        QVERIFY(drainWorker());
        QVERIFY2(!first->done, "freed before the kiosk was idle");

        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(QTest::qWaitFor([&] { return first->done.load(); }, kPatienceMs));
        QCOMPARE(first->thread, QStringLiteral("reply worker"));
    }
    void aSecondValueFreesTheWaitingOneAtOnce()
    {
        ManualClock clock;
        auto first = std::make_shared<Freed>();
        auto second = std::make_shared<Freed>();
        releaseOnWorkerWhenIdle(Noted(first));
        releaseOnWorkerWhenIdle(Noted(second));
        QVERIFY(drainWorker());
        QVERIFY2(first->done, "the waiting value was not freed when another came");
        QCOMPARE(first->thread, QStringLiteral("reply worker"));
        QVERIFY2(!second->done, "the newer value did not wait for the idle moment");

        clock.advance(std::chrono::milliseconds(2000));
        QVERIFY(QTest::qWaitFor([&] { return second->done.load(); }, kPatienceMs));
    }
};

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
