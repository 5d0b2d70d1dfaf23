#pragma once

// A scriptable HTTP/1.1 server for tests. It records every request exactly as it arrived (method,
// raw target with its query, headers in order, raw body) and answers from a script: fixed replies
// by method and path, a queue of replies, or a handler. It only ever listens on a loopback address
// (127.0.0.N); the kiosk's ports are fixed, so each test binds its own N.

#include "support/testwait.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;

class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query, exactly as sent
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        quint16 clientPort = 0; // the client's end of the connection it came on

        QByteArray path() const { return target.split('?').first(); }
        QByteArray query() const;
        // The first header of that name (case-insensitive), or nothing.
        std::optional<QByteArray> header(const QByteArray &name) const;
        QString bodyText() const { return QString::fromUtf8(body); }
    };

    struct Reply
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Answer only after this time on the kiosk's clock (ManualClock in tests).
        std::chrono::milliseconds delay{0};
        // Never answer; the connection stays open.
        bool noAnswer = false;

        static Reply json(const QByteArray &body, int status = 200);
        static Reply text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
        static Reply empty(int status = 204);
    };

    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on the address, which must be a loopback address.
    bool listen(const QHostAddress &address, quint16 port);
    void close();
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.N:port"
    QString baseUrl() const;

    // Replies: a queued reply for the route is used first, then the fixed reply of the route, then
    // the handler, then 404.
    void on(const QByteArray &method, const QByteArray &path, Reply reply);
    void enqueue(const QByteArray &method, const QByteArray &path, Reply reply);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // A peer that keeps every connection open, even one a request asks it to close.
    void setKeepsConnectionsOpen(bool keeps) { m_keepsConnectionsOpen = keeps; }

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Processes events until n requests in all have arrived; false after the limit.
    bool waitForRequests(int n, int timeoutMs = kPatienceMs);
    // The requests this server has received and not answered yet (a delayed or a never-answered
    // reply) on connections still open, as their targets, sorted: what the kiosk can only be
    // waiting for (see support/kioskrest.h).
    QStringList heldRequests() const;

signals:
    void requestReceived();

private:
    struct Route
    {
        QByteArray method;
        QByteArray path;
        std::optional<Reply> fixed;
        std::deque<Reply> queue;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    Reply replyFor(const Request &request);
    void answer(QTcpSocket *socket, const Reply &reply);

    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray target;
        quint64 id;
    };

    QTcpServer m_server;
    QList<Request> m_requests;
    QList<Held> m_held;
    quint64 m_nextHeldId = 0;
    QList<Route> m_routes;
    Handler m_handler;
    bool m_keepsConnectionsOpen = false;
};

// Picks a free loopback address 127.0.0.N (N from `first` up) on which every given port can be
// bound, and binds a server to each port there. Answers the address, or a null address.
QHostAddress listenOnLoopback(const QList<std::pair<FakeHttpServer *, quint16>> &servers, int first = 2);
