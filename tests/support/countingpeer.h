#pragma once

// A peer that answers every request with one large reply, written from a thread of its own with
// blocking sends, and counts the bytes its sockets took (what send() returned). The count does not
// wait on the event loop of the kiosk under test: it is every byte the kiosk's side of the
// connection was given, of which at most sendBuffer() (this side's send queue) and
// kioskReceiveBuffer() (the kiosk's receive queue) can still sit in the kernel when the kiosk
// closes the connection; the rest the kiosk has taken in.
//
// The kiosk's transport leaves its sockets' receive buffers to the system, which grows them up to
// tcp_rmem's maximum (32 MB on some machines): a bound with that much slack would hide a kiosk
// that takes tens of megabytes too many. So the peer, which runs in the kiosk's process, sets the
// receive buffer of the kiosk's end of each connection small before it answers; how the kiosk
// reads is not changed by it, only how much the kernel holds for it.
//
// It listens on a loopback address 127.0.0.N only, on a port the system picks, and serves one
// connection at a time, closing each after its reply.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <thread>

class CountingPeer
{
public:
    enum class Framing {
        Length, // the head announces the whole body (Content-Length)
        NoLength, // no length: the end of the connection is the end of the body
        Chunked, // Transfer-Encoding: chunked, in chunks of 64 KB
        LengthThenSilence, // the head announces the body, and not a byte of it follows
    };

    // The reply's body is `start`, then blanks, then `end`: `size` bytes in all.
    struct Body
    {
        QByteArray start;
        qint64 size = 0;
        QByteArray end;
        QByteArray contentType = "application/json";
    };

    CountingPeer(Framing framing, Body body);
    ~CountingPeer();
    CountingPeer(const CountingPeer &) = delete;
    CountingPeer &operator=(const CountingPeer &) = delete;

    // Binds the first free loopback address 127.0.0.N from `first` up and starts serving; null on failure.
    QHostAddress listenOnLoopback(int first);
    QString baseUrl() const;

    // The bytes of replies (heads, bodies and chunk lines) the sockets took so far.
    qint64 sent() const { return m_sent; }
    int requests() const { return m_requests; }
    // A request came and every connection that brought one has ended: the kiosk closed it, or the
    // reply went out whole.
    bool connectionsOver() const { return m_requests > 0 && !m_serving; }

    // SO_SNDBUF of the peer's end and SO_RCVBUF of the kiosk's end of the last connection, as the
    // kernel reports them: the most of a reply that can wait in each; -1 for the kiosk's end when
    // it was not found.
    int sendBuffer() const { return m_sendBuffer; }
    int kioskReceiveBuffer() const { return m_kioskReceiveBuffer; }

private:
    void run();
    void serve(int connection);
    bool sendAll(int connection, const char *data, qint64 size);
    void waitForClose(int connection);
    int narrowKioskEnd(int connection);

    const Framing m_framing;
    const Body m_body;
    QHostAddress m_address;
    quint16 m_port = 0;
    int m_listener = -1;
    std::atomic<int> m_sendBuffer{0};
    std::atomic<int> m_kioskReceiveBuffer{-1};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_serving{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
