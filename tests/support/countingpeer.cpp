/*
 * Serves a configured reply to one connection at a time from its own thread and counts the bytes
 * the kernel accepts. listenOnLoopback() prepares the listening socket and then starts run(),
 * which accepts a connection, narrows the kiosk's receive buffer and hands the connection to
 * serve(); that reads the whole request before it writes the reply through sendAll(). The counters
 * are atomics, so the test's thread can read them meanwhile, and the address and port are set
 * before the thread exists. Blocking calls give up about every 50 ms to look at m_stop, which lets
 * the destructor end the thread.
 */
#include "countingpeer.h"

#include "support/loopbackhost.h"

#include <QDirIterator>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Small, so that little of a reply can wait in the kernel (which doubles both).
constexpr int kSendBufferBytes = 64 * 1024;
constexpr int kReceiveBufferBytes = 64 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;
// How often a blocked send or wait looks whether the peer is being stopped.
constexpr int kStopCheckMs = 50;

} // namespace

CountingPeer::CountingPeer(Framing framing, Body body) : m_framing(framing), m_body(std::move(body)) { }

// The thread is joined before the listener is closed, because run() polls that descriptor until it
// sees m_stop. A peer that never listened has no thread to join and no descriptor to close.
CountingPeer::~CountingPeer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

// The callback tries one address and leaves no socket open when it fails. Call this once per peer:
// assigning a new thread over one not yet joined ends the program.
QHostAddress CountingPeer::listenOnLoopback(int first)
{
    return bindLoopbackHost(first, [this](const QHostAddress &address) {
        if (!address.isLoopback())
            return false;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Accepted sockets take the listener's send buffer, set before the connection is made.
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(address.toIPv4Address());
        at.sin_port = 0;
        socklen_t length = sizeof at;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || ::listen(fd, 4) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length) != 0) {
            ::close(fd);
            return false;
        }
        m_listener = fd;
        m_address = address;
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    });
}

QString CountingPeer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_address.toString()).arg(m_port);
}

int CountingPeer::narrowKioskEnd(int connection)
{
    sockaddr_in kiosk{};
    socklen_t length = sizeof kiosk;
    if (::getpeername(connection, reinterpret_cast<sockaddr *>(&kiosk), &length) != 0)
        return -1;
    // The kiosk under test runs in this process: its end of the connection is one of its sockets.
    QDirIterator descriptors(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    while (descriptors.hasNext()) {
        const int fd = descriptors.next().section(QLatin1Char('/'), -1).toInt();
        sockaddr_in at{};
        socklen_t atLength = sizeof at;
        if (fd == connection || fd == m_listener || ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &atLength) != 0
            || at.sin_family != AF_INET || at.sin_port != kiosk.sin_port || at.sin_addr.s_addr != kiosk.sin_addr.s_addr)
            continue;
        // Setting the size also stops the kernel from growing this buffer by itself. It is read
        // back because the kernel doubles it: 65536 asked for is reported as 131072, unless a
        // system limit is lower.
        int size = kReceiveBufferBytes;
        socklen_t sizeLength = sizeof size;
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0
            || ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &sizeLength) != 0)
            return -1;
        return size;
    }
    return -1;
}

void CountingPeer::run()
{
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, kStopCheckMs) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Raised before serve() counts the request, so connectionsOver() cannot see the first
        // request as counted and its connection as already over.
        m_serving = true;
        int sendBuffer = 0;
        socklen_t length = sizeof sendBuffer;
        ::getsockopt(connection, SOL_SOCKET, SO_SNDBUF, &sendBuffer, &length);
        m_sendBuffer = sendBuffer;
        m_kioskReceiveBuffer = narrowKioskEnd(connection);
        const timeval wait{0, kStopCheckMs * 1000};
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        serve(connection);
        ::close(connection);
        m_serving = false;
    }
}

void CountingPeer::serve(int connection)
{
    // The request: its head, then as many bytes of body as it announces.
    QByteArray request;
    qint64 whole = -1;
    while (!m_stop && (whole < 0 || request.size() < whole)) {
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return;
        if (n > 0)
            request.append(buffer, qsizetype(n));
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (whole < 0 && headEnd >= 0) {
            qint64 length = 0;
            for (const QByteArray &line : request.left(headEnd).split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            // With the head ending at offset 120 and a Content-Length of 30, the request is
            // complete at 120 + 4 + 30 = 154 bytes. Without that header the body counts as empty.
            whole = headEnd + 4 + length;
        }
    }
    if (m_stop)
        return;
    ++m_requests;

    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + m_body.contentType + "\r\nConnection: close\r\n";
    if (m_framing == Framing::Length || m_framing == Framing::LengthThenSilence)
        head += "Content-Length: " + QByteArray::number(m_body.size) + "\r\n";
    else if (m_framing == Framing::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    head += "\r\n";
    if (!sendAll(connection, head.constData(), head.size()))
        return;
    if (m_framing == Framing::LengthThenSilence) {
        waitForClose(connection);
        return;
    }

    const QByteArray blanks(kChunkBytes, ' ');
    qint64 at = 0;
    // Each turn takes its piece from one region only, so a piece can be shorter than kChunkBytes.
    // With a start of 10 bytes, an end of 5 and a size of 200000, the pieces are 10, three times
    // 65536, 3377 and 5.
    while (at < m_body.size) {
        QByteArray piece;
        const qint64 n = std::min(kChunkBytes, m_body.size - at);
        if (at < m_body.start.size()) {
            piece = m_body.start.mid(at, n);
        } else if (at >= m_body.size - m_body.end.size()) {
            piece = m_body.end.mid(at - (m_body.size - m_body.end.size()), n);
        } else {
            piece = blanks.left(std::min(n, m_body.size - m_body.end.size() - at));
        }
        at += piece.size();
        if (m_framing == Framing::Chunked)
            piece = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        if (!sendAll(connection, piece.constData(), piece.size()))
            return;
    }
    if (m_framing == Framing::Chunked && !sendAll(connection, "0\r\n\r\n", 5))
        return;
    // NoLength ends its body by closing; the others close as their head said they would.
    ::shutdown(connection, SHUT_WR);
    waitForClose(connection);
}

bool CountingPeer::sendAll(int connection, const char *data, qint64 size)
{
    while (size > 0) {
        if (m_stop)
            return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error rather than a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(connection, data, std::size_t(size), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false; // the kiosk closed the connection
        }
        m_sent += n;
        data += n;
        size -= n;
    }
    return true;
}

// Reads and drops input until the kiosk closes or the connection fails, which keeps m_serving set
// for as long as the kiosk holds on.
void CountingPeer::waitForClose(int connection)
{
    while (!m_stop) {
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return;
    }
}
