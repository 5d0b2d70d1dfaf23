// One request on the kiosk's HTTP transport (sendRequest), on loopback: a request that must not go
// twice (a POST: a manager of its own, its connection closed after it) against an idempotent one
// (a GET on the shared manager, its connection kept), and, beside them, a once-only request whose
// spent manager is deleted on the calling thread, as the transport once did.
//
// Each iteration sends one request, runs the event loop until the reply has finished and then
// until the reply (and, for the former way, its manager) is deleted. The time is the whole; the
// counters are what the calling thread spent outside its event loop on the request: sending it
// (the manager made, its HTTP thread started) and letting it go (the reply deleted, the manager
// deleted or handed over), as the mean and as the longest of the run.
//
// The peer answers from a thread of its own, on a loopback address (--address 127.0.0.N, default
// 127.0.0.1) and a port the system gives.
//
//   bench_transport [--address 127.0.0.N] [benchmark options]

#include "services/rest/networkaccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>

namespace {

// Answers every request with a small JSON body, and closes the connection after a request that
// asks for it.
class LoopbackPeer final : public QThread
{
public:
    explicit LoopbackPeer(QHostAddress address) : m_address(std::move(address)) {}

    // Starts the peer and answers its port (0 when it could not listen).
    quint16 begin()
    {
        std::future<quint16> port = m_port.get_future();
        start();
        return port.get();
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(m_address, 0)) {
            m_port.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                answer(socket);
        });
        m_port.set_value(server.serverPort());
        exec();
    }

private:
    static void answer(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending] {
            *pending += socket->readAll();
            for (;;) {
                const qsizetype headEnd = pending->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                const QByteArray head = pending->left(headEnd).toLower();
                qsizetype length = 0;
                if (const qsizetype at = head.indexOf("content-length:"); at >= 0)
                    length = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                if (pending->size() < headEnd + 4 + length)
                    return;
                pending->remove(0, headEnd + 4 + length);
                const bool close = head.contains("connection: close");
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              + QByteArray(close ? "Connection: close\r\n" : "") + "\r\n{}");
                if (close) {
                    socket->disconnectFromHost();
                    return;
                }
            }
        });
    }

    QHostAddress m_address;
    std::promise<quint16> m_port;
};

QUrl &peerUrl()
{
    static QUrl url;
    return url;
}

// What the calling thread spent on one request outside its event loop, in microseconds.
struct CallingThread
{
    double total = 0;
    double longest = 0;
    void add(double us)
    {
        total += us;
        longest = std::max(longest, us);
    }
};

double microsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

void waitForFinished(QNetworkReply *reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(benchmark::State &state, const CallingThread &calling, bool failed)
{
    if (failed)
        state.SkipWithError("a request failed");
    state.counters["calling_us"] = benchmark::Counter(calling.total, benchmark::Counter::kAvgIterations);
    state.counters["calling_max_us"] = calling.longest;
}

QNetworkRequest requestTo(const char *path)
{
    QUrl url = peerUrl();
    url.setPath(QString::fromLatin1(path));
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    return request;
}

// The kiosk's transport: a GET on the shared manager, or a POST sent once on a manager of its own.
void transport(benchmark::State &state, const QByteArray &method)
{
    const QByteArray body = method == "POST" ? QByteArray("{\"quantity\":2}") : QByteArray();
    CallingThread calling;
    bool failed = false;
    QElapsedTimer timer;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        timer.start();
        QNetworkReply *reply = sendRequest(requestTo("/api/Details/Quantity"), method, body);
        calling.add(microsSince(timer));
        QNetworkAccessManager *manager = reply->manager();
        waitForFinished(reply);
        failed |= reply->error() != QNetworkReply::NoError;
        timer.start();
        delete reply;
        // What the deletion queued: a once-only request's manager handed over.
        QCoreApplication::sendPostedEvents();
        calling.add(microsSince(timer));
        failed |= manager != &networkAccess() && networkManagers().contains(manager);
        state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
    }
    report(state, calling, failed);
}

void idempotent(benchmark::State &state)
{
    transport(state, "GET");
}

void sentOnce(benchmark::State &state)
{
    transport(state, "POST");
}

// The former way: a once-only request on a manager of its own, deleted with its reply on the
// calling thread (which ends the manager's HTTP thread and waits for it).
void sentOnceDeletedHere(benchmark::State &state)
{
    const QByteArray body("{\"quantity\":2}");
    CallingThread calling;
    bool failed = false;
    QElapsedTimer timer;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        timer.start();
        auto *manager = new QNetworkAccessManager;
        manager->setProxy(QNetworkProxy::NoProxy);
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request = requestTo("/api/Details/Quantity");
        request.setRawHeader("Connection", "close");
        QNetworkReply *reply = manager->sendCustomRequest(request, "POST", body);
        calling.add(microsSince(timer));
        waitForFinished(reply);
        failed |= reply->error() != QNetworkReply::NoError;
        timer.start();
        delete reply;
        delete manager;
        calling.add(microsSince(timer));
        state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
    }
    report(state, calling, failed);
}

BENCHMARK(idempotent)->Name("Request/Idempotent")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(sentOnce)->Name("Request/SentOnce")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(sentOnceDeletedHere)->Name("Request/SentOnceDeletedHere")->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QHostAddress address(QHostAddress::LocalHost);
    // --address is the run's own, taken out before the benchmark library reads the rest.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--address") != 0 || i + 1 >= argc)
            continue;
        address = QHostAddress(QString::fromLatin1(argv[i + 1]));
        if (address.isNull() || !address.isLoopback()) {
            std::fprintf(stderr, "bench_transport: --address is a loopback address (127.x.x.x)\n");
            return 2;
        }
        std::copy(argv + i + 2, argv + argc, argv + i);
        argc -= 2;
        break;
    }
    LoopbackPeer peer(address);
    const quint16 port = peer.begin();
    if (port == 0) {
        std::fprintf(stderr, "bench_transport: cannot listen on %s\n", qPrintable(address.toString()));
        return 2;
    }
    peerUrl() = QUrl(QStringLiteral("http://%1:%2").arg(address.toString()).arg(port));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char *once : {"Request/SentOnce", "Request/SentOnceDeletedHere"}) {
        if (const auto ratio = reporter.ratio(once, "Request/Idempotent"))
            std::printf("%s / Request/Idempotent = %.2f\n", once, *ratio);
    }
    peer.quit();
    peer.wait();
    return 0;
}
