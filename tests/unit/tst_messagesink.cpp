// The services' toasts and translated texts go through the message sink: the user interface's sink
// puts them on the loading overlay (also from a worker thread), a test's sink records them, and with
// none installed they go nowhere.

#include "services/messages/messagesink.h"
#include "ui/loadingview.h"
#include "ui/uimessagesink.h"

#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

namespace {

// Keeps messages and toasts in one list in order of arrival and drops position, duration and mask.
// Its text() wraps the key in angle brackets, so a looked-up text cannot be mistaken for the bare
// key.
class RecordingSink final : public MessageSink
{
public:
    QStringList shown;
    void showMessage(const QString &message, Position) override { shown << message; }
    void showToast(const QString &message, Position, std::chrono::milliseconds, bool) override { shown << message; }
    QString text(const QString &key) const override { return QStringLiteral("<") + key + QStringLiteral(">"); }
};

} // namespace

class TestMessageSink : public QObject
{
    Q_OBJECT

private slots:
    // The overlay is a singleton, so a toast left by one test would otherwise still be visible in
    // the next.
    void init() { LoadingView::instance().reset(); }
    // Runs after a failed test too, and replaces a sink that lived on the test's stack or the null
    // one.
    void cleanup() { MessageSink::install(&UiMessageSink::instance()); }

    // Has to stay the first test: cleanup() installs this same sink, so later on the comparison
    // would no longer show that it was there from the start.
    void theInterfacesSinkIsInstalledFromTheStart()
    {
        QCOMPARE(&MessageSink::current(), static_cast<MessageSink *>(&UiMessageSink::instance()));
        Messages::showMessage(QStringLiteral("status 500"), MessageSink::Position::Center);
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("status 500"));
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
        Messages::showToast(QStringLiteral("Printer not found!!!"), MessageSink::Position::Bottom, 3000ms, true);
        QVERIFY(LoadingView::instance().maskVisible());
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Bottom);
    }

    void aToastFromAWorkerThreadShowsOnTheInterfacesThread()
    {
        QList<QThread *> changedOn;
        // A direct connection runs the lambda on the thread that emits the signal. A queued one
        // would run it on this object's thread and hide an emission from the worker.
        const auto connection = connect(&LoadingView::instance(), &LoadingView::changed, this,
                                        [&changedOn] { changedOn << QThread::currentThread(); }, Qt::DirectConnection);
        QThread *worker = QThread::create([] { Messages::showMessage(QStringLiteral("from a worker")); });
        worker->start();
        QVERIFY(worker->wait(QDeadlineTimer(kPatienceMs)));
        delete worker;
        // The worker may have ended before its message is delivered; this waits while running the
        // event loop, so a call queued to this thread can arrive.
        QTRY_COMPARE_WITH_TIMEOUT(LoadingView::instance().toastText(), QStringLiteral("from a worker"), kPatienceMs);
        disconnect(connection);
        // Exactly one entry: the overlay changed once, and on this object's thread.
        QCOMPARE(changedOn, QList<QThread *>{thread()});
    }

    void anotherSinkTakesEverything()
    {
        RecordingSink sink;
        MessageSink::install(&sink);
        Messages::showMessage(QStringLiteral("one"));
        Messages::showToast(QStringLiteral("two"), MessageSink::Position::Top, 2000ms, false);
        QCOMPARE(sink.shown, QStringList({"one", "two"}));
        QCOMPARE(Messages::text("ccProcessing.cantReach"), QStringLiteral("<ccProcessing.cantReach>"));
        // The recording sink replaces the overlay's sink and does not add to it.
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    void withoutASinkNothingShowsAndKeysStand()
    {
        // Null is a valid argument: messages are dropped, and text() hands back the key itself.
        MessageSink::install(nullptr);
        Messages::showMessage(QStringLiteral("lost"));
        QVERIFY(!LoadingView::instance().toastVisible());
        QCOMPARE(Messages::text("ccProcessing.cantReach"), QStringLiteral("ccProcessing.cantReach"));
    }
};

QTEST_MAIN(TestMessageSink)
#include "tst_messagesink.moc"
#include "support/testwait.h"
