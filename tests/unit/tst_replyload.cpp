// Replies read off the screens' thread: the screens' event loop keeps running while a large reply
// is read, a read failure still reaches the screens' toast and the server's log from the screens'
// thread, and a reply beyond the size limit fails the call before it is read.

#include "services/messages/messagesink.h"
#include "records/localApi.h"
#include "services/rest/orderapi.h"
#include "services/rest/orderapiv2.h"
#include "services/settings/globalhelper.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "support/posserverfixture.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using Reply = FakeHttpServer::Reply;
using namespace Qt::Literals::StringLiterals;

namespace {

// A store's data with many staff records: several megabytes.
QByteArray largeStoreData()
{
    QByteArray text = R"({"branches":[{"id":"b1","name":"Main St"}],"staffs":[)";
    for (int i = 0; i < 40000; ++i) {
        text += (i ? "," : "") + QByteArrayLiteral(R"({"id":)") + QByteArray::number(i)
                + R"(,"nickName":"Staff member number )" + QByteArray::number(i) + R"(","shiftTypeID":"day"})";
    }
    return text + "]}";
}

// The record of the responsiveness test: the store's data, whose reader notes its thread and, once
// the record is read, waits until the screens' thread has ticked, which it can only do if the read
// is not running on it.
QSemaphore s_ticked;
std::atomic<QThread *> s_readerThread{nullptr};
std::atomic<bool> s_sawTick{false};

const rec::RecordType &initDataWaitingForATick()
{
    static const rec::RecordType &data = localApi::InitData::recordType();
    static const rec::RecordType type{data.name, data.fields, data.writeOrder, data.mode,
                                      [](void *) {
                                          s_readerThread = QThread::currentThread();
                                          // only reached if the screens' thread is stuck
                                          s_sawTick = s_ticked.tryAcquire(1, kPatienceMs);
                                      },
                                      data.create, data.destroy, data.clone, data.readable, data.classHash,
                                      data.identity};
    return type;
}

} // namespace

class TestReplyLoad : public QObject
{
    Q_OBJECT

private:
    PosServerFixture m_pos;
    FakeHttpServer &server() const { return m_pos.server(); }

private slots:
    void init()
    {
        QVERIFY(m_pos.start(95));
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        server().on("POST", "/api/Log/error", Reply::empty(200));
        SettingsProvider::instance().reset();
        currentInitData().reset();
        LoadingView::instance().reset();
    }

    void cleanup()
    {
        m_pos.stop();
    }

    void largeReplyIsReadWhileTheScreensThreadRuns()
    {
        server().on("GET", "/api/x", Reply::json(largeStoreData()));
        s_ticked.acquire(s_ticked.available());
        s_readerThread = nullptr;
        s_sawTick = false;
        int ticks = 0;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&ticks] {
            ++ticks;
            s_ticked.release();
        });
        tick.start();

        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        ApiResponse r = QCoro::waitFor(OrderApi::create().send(request, nullptr, &initDataWaitingForATick()));
        tick.stop();

        QVERIFY(!r.failed());
        QVERIFY(s_readerThread.load() != nullptr);
        QVERIFY(s_readerThread.load() != QThread::currentThread());
        QVERIFY2(s_sawTick, "the screens' thread did not run while the reply was read");
        QVERIFY(ticks > 0);
        // A store's data, by its field table under another type.
        QVERIFY(r.body && r.body->record().type() == &initDataWaitingForATick());
        const auto *data = static_cast<const localApi::InitData *>(r.body->record().data());
        QCOMPARE(data->staffs.size(), 40000u);
        QCOMPARE(*data->staffs.back().nickName, QStringLiteral("Staff member number 39999"));
        // The record is what the call keeps of a 200 reply.
        QVERIFY(r.rawBody.isEmpty() && r.bodyText.isEmpty());
    }

    void readFailureReachesTheToastAndTheLogFromTheScreensThread()
    {
        server().on("GET", "/api/Data", Reply::json(R"({"staffs":[{"id":"nine"}]})"));
        QList<QThread *> toastThreads;
        connect(&LoadingView::instance(), &LoadingView::changed, this,
                [&toastThreads] { toastThreads << QThread::currentThread(); }, Qt::DirectConnection);
        QCoro::waitFor(SettingsProvider::instance().setSetting());
        disconnect(&LoadingView::instance(), &LoadingView::changed, this, nullptr);

        QCOMPARE(LoadingView::instance().toastText(), Messages::failureText(CallFailure::Unreadable));
        QVERIFY(!toastThreads.isEmpty());
        for (QThread *thread : toastThreads)
            QCOMPARE(thread, QThread::currentThread());
        QVERIFY(server().waitForRequests(2));
        QCOMPARE(server().requests().last().path(), QByteArray("/api/Log/error"));
        QVERIFY(server().requests().last().bodyText().contains(
            QStringLiteral("load store data -- staffs[0].id: expected integer, got text")));
        QVERIFY(!currentInitData());
    }

    // The store's data is held once: a data reply with the bytes of the last record read is answered
    // with that record, which the settings holder already holds; a change of the data is read
    // afresh, and taking a record out of a reply never empties the one the others hold.
    void storeDataIsReadOnceWhileItDoesNotChange()
    {
        const QByteArray first = R"({"branches":[{"id":"b1","name":"Main St"}],"staffs":[{"id":1,"nickName":"Self order"}]})";
        server().on("GET", "/api/Data", Reply::json(first));
        QCoro::waitFor(SettingsProvider::instance().setSetting());
        QVERIFY(currentInitData());
        const std::shared_ptr<const localApi::InitData> held = currentInitData().shared();

        ApiResponse again = QCoro::waitFor(OrderApi::create().apiDataGetInitData(
            QStringLiteral("b1"), QStringLiteral("c1"), QString()));
        QCOMPARE(again.sharedRecord<localApi::InitData>(), held);
        const std::optional<localApi::InitData> taken = again.takeRecord<localApi::InitData>();
        QVERIFY(taken && *taken == *held);
        QCOMPARE(held->staffs.size(), 1u);
        QCOMPARE(*held->branches[0].name, QStringLiteral("Main St"));

        server().on("GET", "/api/Data", Reply::json(QByteArray(first).replace("Main St", "Elm St")));
        ApiResponse changed = QCoro::waitFor(OrderApi::create().apiDataGetInitData(
            QStringLiteral("b1"), QStringLiteral("c1"), QString()));
        const std::shared_ptr<const localApi::InitData> fresh = changed.sharedRecord<localApi::InitData>();
        QVERIFY(fresh && fresh != held);
        QCOMPARE(*fresh->branches[0].name, QStringLiteral("Elm St"));
        QCOMPARE(*currentInitData()->branches[0].name, QStringLiteral("Main St"));

        // A change made through the settings holder is its own.
        currentInitData().edit().staffs.items().clear();
        QCOMPARE(held->staffs.size(), 1u);
    }

    void replyBeyondTheLimitFailsTheCall_data()
    {
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("fails");
        QTest::newRow("at the limit") << 1000 << false;
        QTest::newRow("one byte over") << 1001 << true;
        QTest::newRow("far over") << 200000 << true;
    }

    void replyBeyondTheLimitFailsTheCall()
    {
        QFETCH(int, bodySize);
        QFETCH(bool, fails);
        // A JSON string of the given size in all.
        server().on("GET", "/api/x", Reply::json('"' + QByteArray(bodySize - 2, 'x') + '"'));
        OrderApi api = OrderApi::create();
        QCOMPARE(api.maxReplyBytes(), OrderApi::kMaxOrderReplyBytes);
        api.setMaxReplyBytes(1000);
        ApiRequest request;
        request.path = QStringLiteral("/api/x");
        const ApiResponse r = QCoro::waitFor(api.send(request));
        QCOMPARE(r.failed(), fails);
        if (fails) {
            QCOMPARE(*r.failure, QStringLiteral("reply larger than 1000 bytes"));
            QVERIFY(!r.body && r.rawBody.isEmpty() && r.status == 0);
        } else {
            QCOMPARE(r.json().get<std::string>().size(), std::size_t(998));
        }
    }

    // Only the store's data may be large: an order call refuses a reply the data call takes.
    void eachCallTakesTheReplyItsAnswerNeeds_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the store's data") << "data" << true;
        QTest::newRow("the store's data, read as its record") << "initData" << true;
        QTest::newRow("an order read") << "order" << false;
        QTest::newRow("a change, second version") << "promotion" << false;
    }

    void eachCallTakesTheReplyItsAnswerNeeds()
    {
        QFETCH(QString, call);
        QFETCH(bool, taken);
        // Just over the order calls' limit, and well within the data call's.
        const QByteArray padding(OrderApi::kMaxOrderReplyBytes, 'x');
        const QByteArray body = QByteArray("{\"branches\":[{\"id\":\"b1\",\"name\":\"") + padding
                                + QByteArray("\"}],\"id\":\"o1\"}");
        server().on("GET", "/api/Data", Reply::json(body));
        server().on("GET", "/api/Order/o1", Reply::json(body));
        server().on("POST", "/v2/Promotion", Reply::json(body));
        ApiResponse r;
        if (call == u"data")
            r = QCoro::waitFor(OrderApi::create().apiDataGet(u"b"_s, u"c"_s, u"p"_s));
        else if (call == u"initData")
            r = QCoro::waitFor(OrderApi::create().apiDataGetInitData(u"b"_s, u"c"_s, u"p"_s));
        else if (call == u"order")
            r = QCoro::waitFor(OrderApi::create().apiOrderIdGet(u"o1"_s));
        else
            r = QCoro::waitFor(OrderApiV2::create().v2PromotionPost(u"p"_s, u"SAVE10"_s));
        QCOMPARE(!r.failed(), taken);
        if (!taken)
            QCOMPARE(r.failureKind, CallFailure::TooLarge);
    }
};

QTEST_GUILESS_MAIN(TestReplyLoad)
#include "tst_replyload.moc"
