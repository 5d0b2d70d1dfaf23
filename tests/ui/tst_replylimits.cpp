// Every client of the kiosk holds a reply to its size limit: the POS calls (ApiClient), the vendor
// calls (HttpClient) and the pictures (the QML engine's picture loader, which reads a reply only
// once it has finished). The peer writes from a thread of its own and counts what its socket took,
// so the count does not wait on the kiosk's event loop, on a quiet machine or a busy one.

#include "core/clock.h"
#include "kit/networkpictures.h"
#include "records/localApi.h"
#include "services/rest/apiclient.h"
#include "services/rest/httpclient.h"
#include "services/rest/jsondecoder.h"
#include "support/countingpeer.h"
#include "support/smallpicture.h"
#include "support/testwait.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using Framing = CountingPeer::Framing;
using namespace std::chrono_literals;

namespace {

enum class Client {
    PosCall, // a GET of the order service, on the kept connections
    PosCallSentOnce, // a POST of the order service, on a connection of its own
    PosRecord, // a GET of the order service read into a record, as the store's data is
    VendorGet,
    VendorPost,
    Picture,
};

// The POS calls' limit in these tests; the transport does not depend on its value, and a small one
// keeps the bound below well apart from a body taken whole.
constexpr qint64 kPosLimit = 4LL * 1024 * 1024;
// Far beyond every limit: a kiosk that does not stop at its limit takes far more than the bound.
constexpr qint64 kOversizeBytes = 200LL * 1024 * 1024;

qint64 limitOf(Client client)
{
    switch (client) {
    case Client::PosCall:
    case Client::PosCallSentOnce:
    case Client::PosRecord:
        return kPosLimit;
    case Client::VendorGet:
    case Client::VendorPost:
        return kMaxHttpReplyBytes;
    case Client::Picture:
        return NetworkPictures::kMaxPictureBytes;
    }
    return 0;
}

// A valid body of `size` bytes for the client: a JSON list of blanks (an object for a record), or a
// picture and blanks after it (the decoder stops at the picture's end).
CountingPeer::Body bodyFor(Client client, qint64 size)
{
    if (client == Client::Picture)
        return {smallPngBytes(), size, QByteArray(), "image/png"};
    if (client == Client::PosRecord)
        return {"{", size, "}", "application/json"};
    return {"[", size, "]", "application/json"};
}

} // namespace

class TestReplyLimits : public QObject
{
    Q_OBJECT

private:
    // How a call ended: whether its reply came whole and, for a call (a picture tells nothing
    // more than that it failed), how it failed.
    struct Ended
    {
        bool whole = false;
        CallFailure failure = CallFailure::None;
    };

    std::optional<Ended> call(Client client, const QString &base)
    {
        std::optional<Ended> ended;
        if (client == Client::Picture) {
            // The picture loader's deadline runs on the system's clock: a long one, so that only the
            // size limit can end the picture.
            CallLimits limits = NetworkPictures::defaultLimits();
            limits.deadline = 10min;
            QTemporaryDir cache;
            QQmlEngine engine;
            NetworkPictures::install(engine, cache.path(), limits);
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nImage {}", QUrl());
            std::unique_ptr<QObject> image(component.create());
            if (!image)
                return ended;
            image->setProperty("source", QUrl(base + "/picture.png"));
            // Image.Ready 1, Image.Error 3.
            if (waitUntil([&] { return image->property("status").toInt() == 1 || image->property("status").toInt() == 3; }))
                ended = Ended{image->property("status").toInt() == 1, CallFailure::None};
            return ended;
        }

        // Shared with the call, which a test that fails leaves under way.
        auto result = std::make_shared<std::optional<Ended>>();
        const auto finish = [result](bool whole, CallFailure failure) { *result = Ended{whole, failure}; };
        QCoro::Task<> task;
        if (client == Client::PosCall || client == Client::PosCallSentOnce || client == Client::PosRecord) {
            ApiRequest request;
            request.method = client == Client::PosCallSentOnce ? "POST" : "GET";
            request.path = QStringLiteral("/api/data");
            if (client == Client::PosCallSentOnce)
                request.body = rec::Json::object();
            ApiClient pos(base, &m_decoder);
            pos.setMaxReplyBytes(kPosLimit);
            const rec::RecordType *readAs = client == Client::PosRecord ? &localApi::InitData::recordType() : nullptr;
            task = [](ApiClient pos, ApiRequest request, const rec::RecordType *readAs, auto finish) -> QCoro::Task<> {
                const ApiResponse r = co_await pos.send(request, nullptr, readAs);
                finish(!r.failed(), r.failureKind);
            }(pos, request, readAs, finish);
        } else {
            task = [](QString address, bool post, auto finish) -> QCoro::Task<> {
                const HttpResult r = post ? co_await sharedHttpClient().post(address, rec::Json::object())
                                          : co_await sharedHttpClient().get(address);
                finish(r.ok(), r.failureKind);
            }(base + "/vendor", client == Client::VendorPost, finish);
        }
        waitUntil([&] { return result->has_value(); });
        return *result;
    }

    JsonDecoderMappings m_mappings;
    const CustomJsonDecoder m_decoder{&m_mappings};

    static void clientsAndFramings(const QList<std::pair<const char *, Framing>> &framings)
    {
        QTest::addColumn<Client>("client");
        QTest::addColumn<Framing>("framing");
        const std::pair<const char *, Client> clients[] = {{"POS call", Client::PosCall},
                                                           {"POS call sent once", Client::PosCallSentOnce},
                                                           {"POS call read into a record", Client::PosRecord},
                                                           {"vendor GET", Client::VendorGet},
                                                           {"vendor POST", Client::VendorPost},
                                                           {"picture", Client::Picture}};
        for (const auto &[clientName, client] : clients) {
            for (const auto &[framingName, framing] : framings)
                QTest::addRow("%s, %s", clientName, framingName) << client << framing;
        }
    }

private slots:
    void aReplyBeyondItsLimitIsStoppedWithinIt_data()
    {
        clientsAndFramings({{"length announced", Framing::Length},
                            {"no length", Framing::NoLength},
                            {"chunked", Framing::Chunked},
                            {"length announced, body held back", Framing::LengthThenSilence}});
    }

    void aReplyBeyondItsLimitIsStoppedWithinIt()
    {
        QFETCH(Client, client);
        QFETCH(Framing, framing);
        ManualClock clock; // the calls' deadlines stand still: only the size limit can end a call
        const qint64 limit = limitOf(client);
        CountingPeer peer(framing, bodyFor(client, kOversizeBytes));
        QVERIFY(!peer.listenOnLoopback(150).isNull());

        const std::optional<Ended> ended = call(client, peer.baseUrl());
        QVERIFY(ended);
        QVERIFY(!ended->whole);
        if (client != Client::Picture)
            QCOMPARE(ended->failure, CallFailure::TooLarge);
        QVERIFY(waitUntil([&] { return peer.connectionsOver(); }));
        QCOMPARE(peer.requests(), 1);

        // What the peer's socket took is what the kiosk took in, and what was still in the kernel
        // when the kiosk closed the connection: at most the peer's send buffer and the kiosk's
        // receive buffer. The kiosk took in what its reply held, at most the limit and the
        // transport's read-ahead (nothing is read past the limit, and the transport hands over no
        // more than the read-ahead unread), and what the transport's thread had read from the
        // connection and not handed over yet: one read, at most the read-ahead and what the receive
        // buffer held.
        QVERIFY(peer.kioskReceiveBuffer() > 0);
        const qint64 bound = limit + 2 * kReadAheadBytes + 2 * peer.kioskReceiveBuffer() + peer.sendBuffer();
        QVERIFY2(peer.sent() <= bound, qPrintable(QStringLiteral("%1 bytes taken, %2 at most").arg(peer.sent()).arg(bound)));
    }

    void aReplyAtItsLimitComesWhole_data()
    {
        clientsAndFramings(
            {{"length announced", Framing::Length}, {"no length", Framing::NoLength}, {"chunked", Framing::Chunked}});
    }

    void aReplyAtItsLimitComesWhole()
    {
        QFETCH(Client, client);
        QFETCH(Framing, framing);
        ManualClock clock;
        CountingPeer peer(framing, bodyFor(client, limitOf(client)));
        QVERIFY(!peer.listenOnLoopback(150).isNull());

        const std::optional<Ended> ended = call(client, peer.baseUrl());
        QVERIFY(ended);
        QVERIFY(ended->whole);
        QCOMPARE(ended->failure, CallFailure::None);
        QCOMPARE(peer.requests(), 1);
    }

    // A body read into a record (the store's data), its length announced within the limit, is
    // taken in by the transport's thread alone, straight into one buffer: it does not wait, read
    // buffer after read buffer, for a screens' thread that is busy elsewhere.
    void aRecordsBodyComesInWhileTheScreensThreadIsBusy()
    {
        ManualClock clock;
        CountingPeer peer(Framing::Length, bodyFor(Client::PosRecord, kPosLimit));
        QVERIFY(!peer.listenOnLoopback(150).isNull());
        ApiClient pos(peer.baseUrl(), &m_decoder);
        pos.setMaxReplyBytes(kPosLimit);
        ApiRequest request;
        request.path = QStringLiteral("/api/data");
        auto response = std::make_shared<std::optional<ApiResponse>>();
        QCoro::Task<> task = [](ApiClient pos, ApiRequest request, auto response) -> QCoro::Task<> {
            *response = co_await pos.send(request, nullptr, &localApi::InitData::recordType());
        }(pos, request, response);
        QVERIFY(waitUntil([&] { return peer.requests() == 1; }));

        // The screens' thread runs no event loop until the peer has handed the whole reply to its
        // socket, of which the kernel can hold back no more than its two small buffers.
        QElapsedTimer busy;
        busy.start();
        while (peer.sent() < kPosLimit && busy.elapsed() < kPatienceMs)
            QThread::msleep(10);
        QVERIFY2(peer.sent() >= kPosLimit,
                 qPrintable(QStringLiteral("%1 bytes taken while the screens' thread was busy").arg(peer.sent())));

        QVERIFY(waitUntil([&] { return response->has_value(); }));
        QVERIFY(!(*response)->failed());
        QVERIFY((*response)->record<localApi::InitData>());
    }
};

QTEST_MAIN(TestReplyLimits)
#include "tst_replylimits.moc"
