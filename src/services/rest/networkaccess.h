#pragma once

// The HTTP transport of the kiosk's clients (ApiClient, HttpClient), and the watch every call runs
// under: its deadline, its size limit and the kind of its failure.
//
// - Requests never go through a proxy: the POS server is on the store's LAN, and a proxy taken
//   from the environment would carry requests meant for the local network to another machine.
// - No redirection is followed: a 3xx reply is the call's answer, so a request never leaves for
//   an address the kiosk was not given.
// - A request that is not idempotent (anything but GET, HEAD, PUT, DELETE, OPTIONS), or one whose
//   caller says it changes what the peer holds, reaches its peer at most once. The transport would otherwise send it again by itself when the connection
//   closes before a byte of the reply; such a request goes on a connection of its own, opened for
//   it and closed after it, and its body cannot be rewound, so a closed connection fails the call
//   (CallFailure::ConnectionLost) instead.

#include "callfailure.h"
#include "core/clock.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkReply;

// The manager of idempotent requests (connections are kept and reused).
QNetworkAccessManager &networkAccess();
// Both managers of the transport, whose children are the replies under way.
QList<QNetworkAccessManager *> networkManagers();

bool isIdempotent(const QByteArray &method);

// Sends the request on the transport as described above; `once` sends an idempotent method at most
// once as well. The reply is the caller's to delete.
QNetworkReply *sendRequest(QNetworkRequest request, const QByteArray &method, const QByteArray &body, bool once = false);

// One call of the transport's clients (ApiClient, HttpClient), made right after its request is
// sent and living until the call's coroutine ends: counted in callsInFlight(). A reply that has
// finished resumes its call later, from the event loop, so for a moment a call is in flight with no
// reply unfinished; tests compare the two to tell a kiosk at rest from one about to go on
// (tests/support/kioskrest.h). The memory given back when idle waits for no call in flight
// (releaseFreedMemoryWhenIdle).
struct CallInFlight
{
    CallInFlight();
    ~CallInFlight();
    CallInFlight(const CallInFlight &) = delete;
    CallInFlight &operator=(const CallInFlight &) = delete;
};
int callsInFlight();

// Set (true) on a reply once its request is out whole and the reply limit runs: until then only
// the send limit does. Tests that move the kiosk's clock past a send limit wait for it first.
inline constexpr char kRequestOutProperty[] = "kioskRequestOut";

// The limits of one call, on the kiosk's clock.
struct CallLimits
{
    // The whole call, from its start to the last byte of the reply.
    std::optional<std::chrono::milliseconds> deadline;
    // Until the request is out; the reply limit then runs from there to the last byte of the reply.
    std::optional<std::chrono::milliseconds> sendLimit;
    std::optional<std::chrono::milliseconds> replyLimit;
    // A reply body beyond this fails the call as soon as it is announced or received.
    qint64 maxReplyBytes = 0;
};

// Watches one reply from its start to its end: stops it at its limits and, once it has finished,
// tells how it failed in transport. Made right after the request is sent.
class CallWatch
{
public:
    CallWatch(QNetworkReply *reply, CallLimits limits);
    ~CallWatch();
    CallWatch(const CallWatch &) = delete;
    CallWatch &operator=(const CallWatch &) = delete;

    // After the reply has finished: the transport's failure (None when a status arrived and the
    // reply came whole) and its technical text, for the logs.
    CallFailure failure() const;
    QString failureText() const;
    // The request was written out whole.
    bool requestSent() const { return m_sent; }

private:
    void stop(CallFailure why);

    QNetworkReply *m_reply;
    CallLimits m_limits;
    KioskTimer m_timer; // the deadline, or the send limit and then the reply limit
    KioskTimer m_replyTimer;
    bool m_sent = false;
    std::optional<CallFailure> m_stopped;
    QString m_stoppedText;
};
