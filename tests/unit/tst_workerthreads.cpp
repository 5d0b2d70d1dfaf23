// The kiosk's own worker threads run below the screens' thread, so that on a busy machine they
// take the processor it leaves, not the one it needs for its next frame.

#include "services/rest/replyreader.h"
#include "services/settings/sputil.h"
#include "support/testsettings.h"
#include "support/testwait.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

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

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void runBelowTheScreensThread_data()
    {
        QTest::addColumn<QByteArray>("thread");
        QTest::newRow("the reply worker") << QByteArray("reply worker");
        QTest::newRow("the settings store's writer") << QByteArray("settings writer");
    }
    void runBelowTheScreensThread()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the threads' names and nice values are read from Linux's /proc");
#endif
        QFETCH(QByteArray, thread);
        TestSettings settings;
        if (thread == "reply worker")
            replyWorker().start([] {});
        else
            SpUtil::putStringSoon(QStringLiteral("someKey"), QStringLiteral("a value"));
        // Each names itself first thing, on its own thread.
        QVERIFY(QTest::qWaitFor([&] { return niceOfThread(thread).has_value(); }, kPatienceMs));
        const int screens = niceOfThisThread();
        // Nothing runs below 19: a test run at 19 already leaves the workers there.
        QCOMPARE(*niceOfThread(thread), std::min(screens + 5, 19));
    }
};

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
