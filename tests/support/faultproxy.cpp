/*
 * Relays HTTP requests between client sockets and an upstream server, with one Session per
 * accepted connection, and gives each request the fault of the first matching rule. Client bytes
 * gather until a request is whole; startRequest then logs it and either answers it itself or
 * forwards it, and upstream bytes come back through onUpstreamData. Trickled and oversize replies
 * continue later, driven by a timer and by bytesWritten. The handlers share a raw Session pointer
 * that m_sessions owns, so a session must end through endSession, which cuts the signals before
 * the Session is freed.
 */
#include "faultproxy.h"

#include "support/loopbackhost.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

struct FaultProxy::Session
{
    QTcpSocket *client = nullptr;
    // Null until the first request that is forwarded; a redirected or oversize answer needs no
    // upstream connection.
    QTcpSocket *upstream = nullptr;
    quint16 port = 0;
    QByteArray fromClient; // bytes of requests not yet taken whole
    QByteArray toUpstream; // forwarded before the upstream connection was up
    Fault fault = Fault::None; // of the request whose reply is under way
    QByteArray target; // of that request
    QByteArray pending; // a trickled reply's bytes not yet passed on
    QTimer trickleTimer;
    // Body bytes still to write, the closing bracket included; 0 when no oversize reply is under
    // way.
    qint64 oversizeLeft = 0;
};

namespace {

// The length of the first whole request in the buffer (head and body), or 0 when it is not whole.
qsizetype wholeRequestLength(const QByteArray &buffer, QByteArray &head)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return 0;
    head = buffer.left(end + 4);
    qint64 length = 0;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // With the blank line at 60 and a Content-Length of 5, the request is 60 + 4 + 5 = 69 bytes
    // long; a buffer of 66 gives 0 and the caller waits for more. Without the header the length
    // stays 0 and the head alone is the request.
    const qsizetype whole = end + 4 + length;
    return buffer.size() >= whole ? whole : 0;
}

} // namespace

FaultProxy::FaultProxy(QObject *parent) : QObject(parent) { }

FaultProxy::~FaultProxy()
{
    close();
}

bool FaultProxy::listen(const QHostAddress &address, const QList<quint16> &ports, const QHostAddress &upstream)
{
    if (!address.isLoopback() || !upstream.isLoopback())
        qFatal("FaultProxy: refusing an address outside loopback");
    close();
    m_address = address;
    m_upstream = upstream;
    for (const quint16 port : ports) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(address, port)) {
            // Gives back the ports bound so far, so a failed call leaves none listening and the
            // next address can be tried from scratch.
            close();
            return false;
        }
        QTcpServer *s = server.get();
        connect(s, &QTcpServer::newConnection, this, [this, s] { onNewConnection(s); });
        m_servers.push_back(std::move(server));
    }
    return true;
}

QHostAddress FaultProxy::listenOnLoopback(const QList<quint16> &ports, const QHostAddress &upstream, int first)
{
    return bindLoopbackHost(first, [&](const QHostAddress &address) {
        // The upstream's own address is passed over, since the proxy listens on the same port
        // numbers there and would forward to itself. False makes bindLoopbackHost try another
        // host.
        return address != upstream && listen(address, ports, upstream);
    });
}

void FaultProxy::close()
{
    // Each endSession takes its session out of the vector, which is what ends this loop.
    while (!m_sessions.empty())
        endSession(m_sessions.back().get());
    m_servers.clear();
}

int FaultProxy::count(const QByteArray &method, const QByteArray &path) const
{
    return static_cast<int>(std::count_if(m_received.cbegin(), m_received.cend(), [&](const Received &r) {
        return r.method == method && r.target.split('?').first() == path;
    }));
}

QStringList FaultProxy::held() const
{
    QStringList targets;
    for (const std::unique_ptr<Session> &s : m_sessions) {
        // A trickled reply counts only while bytes are pending; before the server answers and
        // after the last byte is passed on, the proxy holds nothing back.
        if (s->fault == Fault::ForwardThenSilence || (s->fault == Fault::Trickle && !s->pending.isEmpty()))
            targets.append(QString::fromUtf8(s->target));
    }
    targets.sort();
    return targets;
}

FaultProxy::Fault FaultProxy::faultFor(const QByteArray &method, const QByteArray &path)
{
    // By reference, so the countdown stays in the rule: times = 2 goes to 1, then 0, and from then
    // on the rule is skipped and later ones get their turn. A negative count is never lowered.
    for (Rule &rule : m_rules) {
        if (rule.times == 0 || (!rule.method.isEmpty() && rule.method != method) || !path.startsWith(rule.pathPrefix)
            || (rule.wholePath && path != rule.pathPrefix))
            continue;
        if (rule.times > 0)
            --rule.times;
        return rule.fault;
    }
    return Fault::None;
}

void FaultProxy::onNewConnection(QTcpServer *server)
{
    while (QTcpSocket *client = server->nextPendingConnection()) {
        ++m_accepted;
        auto session = std::make_unique<Session>();
        Session *s = session.get();
        s->client = client;
        s->port = server->serverPort();
        // The server is the socket's parent at first; without one, the socket's deletion is left
        // to endSession.
        client->setParent(nullptr);
        connect(client, &QTcpSocket::readyRead, this, [this, s] { onClientData(s); });
        connect(client, &QTcpSocket::disconnected, this, [this, s] { endSession(s); });
        connect(client, &QTcpSocket::bytesWritten, this, [this, s] {
            if (s->oversizeLeft > 0)
                feedOversize(s);
        });
        connect(&s->trickleTimer, &QTimer::timeout, this, [this, s] { trickleNext(s); });
        m_sessions.push_back(std::move(session));
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again.
        onClientData(s);
    }
}

void FaultProxy::onClientData(Session *session)
{
    session->fromClient += session->client->readAll();
    QByteArray head;
    while (const qsizetype length = wholeRequestLength(session->fromClient, head)) {
        const QByteArray request = session->fromClient.left(length);
        // Taken out before the request starts, so what is left begins at the next request, whole
        // or in part.
        session->fromClient.remove(0, length);
        startRequest(session, head, request);
        if (session->fault == Fault::ForwardThenSilence || session->fault == Fault::Redirect)
            break;
    }
}

void FaultProxy::startRequest(Session *session, const QByteArray &head, const QByteArray &request)
{
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    session->fault = faultFor(method, target.split('?').first());
    session->target = target;
    // Logged before the signal, so a slot on requestReceived already finds the request in
    // requests().
    m_received.append({method, target, session->port, session->fault});
    emit requestReceived();

    if (session->fault == Fault::Redirect) {
        session->client->write("HTTP/1.1 " + QByteArray::number(redirectStatus) + " Moved\r\nLocation: " + redirectTarget
                               + "\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    if (session->fault == Fault::Oversize) {
        QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (announceLength)
            reply += "Content-Length: " + QByteArray::number(oversizeBytes) + "\r\n";
        else
            reply += "Connection: close\r\n";
        session->client->write(reply + "\r\n[");
        // The opening bracket has gone out with the head. For oversizeBytes = 10, 9 remain:
        // feedOversize writes 8 blanks and then the closing bracket.
        session->oversizeLeft = oversizeBytes - 1;
        feedOversize(session);
        return;
    }

    if (!session->upstream) {
        session->upstream = new QTcpSocket;
        connect(session->upstream, &QTcpSocket::connected, this, [session] {
            session->upstream->write(session->toUpstream);
            session->toUpstream.clear();
        });
        connect(session->upstream, &QTcpSocket::readyRead, this, [this, session] { onUpstreamData(session); });
        connect(session->upstream, &QTcpSocket::disconnected, this, [this, session] {
            // The server ended the connection: pass that on once its reply has gone through.
            if (session->fault == Fault::None && session->client)
                session->client->disconnectFromHost();
            else if (session->fault == Fault::Trickle && session->pending.isEmpty())
                endSession(session);
        });
        session->upstream->connectToHost(m_upstream, session->port);
    }
    // Right after connectToHost the socket is still connecting, so the first request waits in
    // toUpstream until the connected handler writes it.
    if (session->upstream->state() == QAbstractSocket::ConnectedState)
        session->upstream->write(request);
    else
        session->toUpstream += request;
}

void FaultProxy::onUpstreamData(Session *session)
{
    // Read whatever the fault is; under ForwardThenSilence the bytes are simply dropped here.
    const QByteArray bytes = session->upstream->readAll();
    switch (session->fault) {
    case Fault::None:
        session->client->write(bytes);
        break;
    case Fault::ForwardThenClose:
        // The server has acted on the request; the kiosk gets none of its answer.
        endSession(session);
        break;
    case Fault::ForwardThenSilence:
        break;
    case Fault::Trickle:
        session->pending += bytes;
        // Restarting a running timer would put off the next byte whenever more of the reply came
        // in.
        if (!session->trickleTimer.isActive())
            session->trickleTimer.start(trickleInterval);
        break;
    case Fault::Redirect:
    case Fault::Oversize:
        break;
    }
}

void FaultProxy::trickleNext(Session *session)
{
    // The tick after the last byte lands here, so a 3-byte reply takes four ticks. The session
    // ends only if the server has gone meanwhile; otherwise it stays open for another request.
    if (session->pending.isEmpty()) {
        session->trickleTimer.stop();
        if (session->upstream->state() != QAbstractSocket::ConnectedState)
            endSession(session);
        return;
    }
    session->client->write(session->pending.left(1));
    session->pending.remove(0, 1);
    ++m_trickled;
    emit byteTrickled();
}

void FaultProxy::feedOversize(Session *session)
{
    static const QByteArray blanks(64 * 1024, ' ');
    // Stops once about 1 MiB is queued, so a huge body never sits in memory whole; bytesWritten
    // calls this again as the queue drains.
    while (session->oversizeLeft > 0 && session->client->bytesToWrite() < 1024 * 1024) {
        if (session->oversizeLeft == 1) {
            session->client->write("]");
            session->oversizeLeft = 0;
            if (!announceLength)
                session->client->disconnectFromHost();
            return;
        }
        // One byte is kept back for the closing bracket.
        const qint64 n = std::min<qint64>(blanks.size(), session->oversizeLeft - 1);
        session->client->write(blanks.constData(), n);
        session->oversizeLeft -= n;
        m_oversizeSent += n;
    }
}

void FaultProxy::endSession(Session *session)
{
    const auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [session](const std::unique_ptr<Session> &s) { return s.get() == session; });
    // Already ended: the search compares pointers without following them, so a second call does
    // nothing.
    if (it == m_sessions.end())
        return;
    // Keeps the Session alive to the end of this function, although the vector no longer lists it.
    std::unique_ptr<Session> owned = std::move(*it);
    m_sessions.erase(it);
    owned->trickleTimer.stop();
    for (QTcpSocket *socket : {owned->client, owned->upstream}) {
        if (!socket)
            continue;
        // Must come before disconnectFromHost, which can emit disconnected at once. The lambdas
        // were connected with this as context, so this removes them too, and none can run on a
        // freed Session.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->disconnectFromHost();
        // The call may come from one of this socket's own signals, so it cannot be deleted on the
        // spot.
        socket->deleteLater();
    }
}
