#pragma once

// A small HTTP/1.1 proxy for tests that sits between the kiosk and a server (the POS simulator or
// a FakeHttpServer) and misbehaves on chosen requests the way a network or a peer does: it forwards
// the request and then closes the connection or falls silent, trickles the reply, answers with a
// redirection, or answers with a reply far too large. Everything else passes through unchanged.
//
// It listens on a loopback address only, on any number of ports, and forwards each port to the
// same port of the upstream address (the kiosk's ports are fixed, so a test points the kiosk at the
// proxy's address and the proxy at the server's). It counts every request it received, so a test
// can tell that a request reached the proxy once.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <vector>

class QTcpSocket;

class FaultProxy : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        None,
        // Forward the request; once the server begins to answer (it has acted), close the
        // connection to the kiosk without a byte of the reply.
        ForwardThenClose,
        // Forward the request and never answer; the connection stays open.
        ForwardThenSilence,
        // Forward the request and pass the reply on one byte per trickleInterval.
        Trickle,
        // Do not forward; answer redirectStatus with a Location on redirectTarget.
        Redirect,
        // Do not forward; answer 200 with a JSON body of oversizeBytes, announced by its length
        // unless announceLength is false (then the end of the body is the end of the connection).
        Oversize,
    };

    struct Rule
    {
        QByteArray method; // empty: any method
        QByteArray pathPrefix; // the request's path begins with it
        Fault fault = Fault::None;
        int times = -1; // how many matching requests it applies to; -1: all
        bool wholePath = false; // the path must be pathPrefix itself
    };

    struct Received
    {
        QByteArray method;
        QByteArray target;
        quint16 port = 0;
        Fault fault = Fault::None;
    };

    explicit FaultProxy(QObject *parent = nullptr);
    ~FaultProxy() override;

    // Listens on the given ports of a loopback address, forwarding each to the same port of the
    // upstream (loopback) address. False when a port cannot be bound.
    bool listen(const QHostAddress &address, const QList<quint16> &ports, const QHostAddress &upstream);
    // Binds the ports on the first free loopback address 127.0.0.N from `first` up; null on failure.
    QHostAddress listenOnLoopback(const QList<quint16> &ports, const QHostAddress &upstream, int first = 2);
    void close();
    QHostAddress address() const { return m_address; }

    // Rules are tried in the order added; the first that matches applies.
    void addRule(Rule rule) { m_rules.push_back(rule); }
    void clearRules() { m_rules.clear(); }

    std::chrono::milliseconds trickleInterval{100};
    int redirectStatus = 302;
    QByteArray redirectTarget = "http://127.0.0.254:9/elsewhere";
    qint64 oversizeBytes = 200LL * 1024 * 1024;
    bool announceLength = true;

    const QList<Received> &requests() const { return m_received; }
    // How many requests with this method and path (without the query) arrived.
    int count(const QByteArray &method, const QByteArray &path) const;
    // Bytes of replies passed to the kiosk by trickling so far.
    qint64 trickled() const { return m_trickled; }
    // Bytes of oversize bodies handed to the connections so far (a kiosk that gives up at its limit
    // closes the connection long before the whole body).
    qint64 oversizeSent() const { return m_oversizeSent; }
    // Open connections from the kiosk, in all.
    int connectionsAccepted() const { return m_accepted; }
    // The targets ("/path?query") of the requests whose replies the proxy holds back now: forwarded
    // and left unanswered, or with trickled bytes still to pass on. Sorted.
    QStringList held() const;

signals:
    void requestReceived();
    void byteTrickled();

private:
    struct Session;
    void onNewConnection(QTcpServer *server);
    void onClientData(Session *session);
    void onUpstreamData(Session *session);
    void startRequest(Session *session, const QByteArray &head, const QByteArray &body);
    void trickleNext(Session *session);
    void feedOversize(Session *session);
    void endSession(Session *session);
    Fault faultFor(const QByteArray &method, const QByteArray &path);

    QHostAddress m_address;
    QHostAddress m_upstream;
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    std::vector<std::unique_ptr<Session>> m_sessions;
    std::vector<Rule> m_rules;
    QList<Received> m_received;
    qint64 m_trickled = 0;
    qint64 m_oversizeSent = 0;
    int m_accepted = 0;
};
