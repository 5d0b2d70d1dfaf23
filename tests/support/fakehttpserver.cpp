/*
 * Parses HTTP requests on Qt's event loop and answers them from a script set by the test, so that
 * loop has to run for anything to happen. Bytes from a socket go to onReadyRead(), which cuts them
 * into requests, records each, takes its reply from replyFor() and has answer() send it at once or
 * when a timer fires. The reply is picked when the request arrives, so routes and handler must be
 * set before that. Requests whose reply is put off are kept in m_held, from which heldRequests()
 * reports.
 */
#include "fakehttpserver.h"

#include "core/clock.h"
#include "support/loopbackhost.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

QByteArray FakeHttpServer::Request::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

std::optional<QByteArray> FakeHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Sets no Content-Length, nor do the other builders: answer() adds it from the body, so a reply
// that brought its own would send it twice.
FakeHttpServer::Reply FakeHttpServer::Reply::json(const QByteArray &body, int status)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.body = body;
    return r;
}

FakeHttpServer::Reply FakeHttpServer::Reply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

FakeHttpServer::Reply FakeHttpServer::Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::listen(const QHostAddress &address, quint16 port)
{
    // Ends the program rather than returning false, since listenOnLoopback() takes false to mean
    // that this address will not do.
    if (!address.isLoopback())
        qFatal("FakeHttpServer: refusing to listen on %s, which is not a loopback address",
               qPrintable(address.toString()));
    return m_server.listen(address, port);
}

// Stops new connections only; sockets already accepted belong to this object and live on until
// they disconnect.
void FakeHttpServer::close()
{
    m_server.close();
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(address().toString()).arg(port());
}

// A second call for the same method and path replaces the fixed reply and leaves queued ones
// waiting, so there is one route per pair.
void FakeHttpServer::on(const QByteArray &method, const QByteArray &path, Reply reply)
{
    for (Route &r : m_routes) {
        if (r.method == method && r.path == path) {
            r.fixed = std::move(reply);
            return;
        }
    }
    m_routes.append({method, path, std::move(reply), {}});
}

// A route made here has no fixed reply: once its queue is empty, requests fall through to the
// handler and then to 404, unless on() adds one.
void FakeHttpServer::enqueue(const QByteArray &method, const QByteArray &path, Reply reply)
{
    for (Route &r : m_routes) {
        if (r.method == method && r.path == path) {
            r.queue.push_back(std::move(reply));
            return;
        }
    }
    Route route{method, path, std::nullopt, {}};
    route.queue.push_back(std::move(reply));
    m_routes.append(std::move(route));
}

bool FakeHttpServer::waitForRequests(int n, int timeoutMs)
{
    return waitUntil([&] { return m_requests.size() >= n; }, timeoutMs);
}

QStringList FakeHttpServer::heldRequests() const
{
    QStringList targets;
    for (const Held &held : m_held) {
        if (held.socket && held.socket->state() == QAbstractSocket::ConnectedState)
            targets.append(QString::fromUtf8(held.target));
    }
    targets.sort();
    return targets;
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Deleting the socket clears the guarded pointers in m_held and takes with it the reply
        // timers that are its children.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    // Requests may arrive in pieces, and several on one kept-alive connection.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            break;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        request.method = requestLine[0];
        request.target = requestLine[1];
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Nothing has been taken from the buffer yet, so an incomplete request is parsed again
        // from its start when more arrives. With the head ending at 100 and a length of 20, 124
        // bytes are needed.
        if (buffer.size() < headerEnd + 4 + length)
            break;
        request.body = buffer.mid(headerEnd + 4, length);
        request.clientPort = socket->peerPort();
        buffer.remove(0, headerEnd + 4 + length);

        // Recorded before the reply is chosen, so a handler already finds this request in
        // requests().
        m_requests.append(request);
        Reply reply = replyFor(request);
        // As an HTTP/1.1 server must: a request that asks for its connection to be closed gets the
        // one reply on it. Kept open, the client would send its next request on it.
        if (!m_keepsConnectionsOpen && request.header("Connection").value_or(QByteArray()).toLower().contains("close"))
            reply.headers.append({QByteArrayLiteral("Connection"), QByteArrayLiteral("close")});
        // A reply that does not go out now holds the request until it does (or for ever).
        m_held.removeIf([](const Held &held) { return !held.socket; });
        // The id tells apart two held requests for the same target on one connection. The entry is
        // added before the signal goes out, so a slot that calls heldRequests() sees it.
        const quint64 id = m_nextHeldId++;
        if (reply.noAnswer || reply.delay.count() > 0)
            m_held.append({socket, request.target, id});
        emit requestReceived();
        if (reply.noAnswer)
            continue;
        if (reply.delay.count() > 0) {
            // As a child of the socket the timer dies with the connection, and the reply is then
            // never sent.
            auto *timer = new KioskTimer(socket);
            timer->setSingleShot(true);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &KioskTimer::timeout, this, [this, guard, reply, timer, id] {
                m_held.removeIf([id](const Held &held) { return held.id == id; });
                if (guard)
                    answer(guard, reply);
                timer->deleteLater();
            });
            timer->start(reply.delay);
        } else {
            answer(socket, reply);
        }
    }
    // A close started by answer() only schedules the socket's deletion, so the socket can still be
    // used here to keep the unfinished bytes for the next readyRead.
    socket->setProperty("buffer", buffer);
}

FakeHttpServer::Reply FakeHttpServer::replyFor(const Request &request)
{
    const QByteArray path = request.path();
    for (Route &r : m_routes) {
        if (r.method == request.method && r.path == path) {
            // With a queued 503 and a fixed 200, the first request gets the 503 and later ones the
            // 200.
            if (!r.queue.empty()) {
                Reply reply = r.queue.front();
                r.queue.pop_front();
                return reply;
            }
            if (r.fixed)
                return *r.fixed;
        }
    }
    if (m_handler)
        return m_handler(request);
    return Reply::text("not found", 404);
}

void FakeHttpServer::answer(QTcpSocket *socket, const Reply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    socket->write(out);
    const bool closes = std::any_of(reply.headers.cbegin(), reply.headers.cend(), [](const auto &header) {
        return header.first.toLower() == "connection" && header.second.toLower().contains("close");
    });
    if (closes)
        socket->disconnectFromHost(); // once what was written has gone out
}

QHostAddress listenOnLoopback(const QList<std::pair<FakeHttpServer *, quint16>> &servers, int first)
{
    // One port that cannot be bound gives up the whole address: servers already bound there are
    // closed too, so a later attempt starts with none listening.
    return bindLoopbackHost(first, [&servers](const QHostAddress &address) {
        for (const auto &[server, port] : servers) {
            if (!server->listen(address, port)) {
                for (const auto &entry : servers)
                    entry.first->close();
                return false;
            }
        }
        return true;
    });
}
