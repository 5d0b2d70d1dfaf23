#pragma once

// The HTTP transport of the kiosk's clients (ApiClient, HttpClient), and the watch every call runs
// under: its deadline, its size limit and the kind of its failure.
//
// - Requests never go through a proxy: the POS server is on the store's LAN, and a proxy taken
//   from the environment would carry requests meant for the local network to another machine.
// - No redirection is followed: a 3xx reply is the call's answer, so a request never leaves for
//   an address the kiosk was not given.
// - A request that is not idempotent (anything but GET, HEAD, PUT, DELETE, OPTIONS), or one whose
//   caller says it changes what the peer holds, reaches its peer at most once. The transport would
//   otherwise send it again by itself when the connection closes before a byte of the reply; such
//   a request goes on a connection of its own (a manager of its own, gone with the reply), opened
//   for it and closed after it, and its body cannot be rewound, so a closed connection fails the
//   call (CallFailure::ConnectionLost) instead. The spent manager is deleted on a thread of its
//   own: deleting one waits for its HTTP thread to end, which the caller's thread never does.

#include "callfailure.h"
#include "core/clock.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSharedPointer>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkReply;

// The manager of idempotent requests (connections are kept and reused).
QNetworkAccessManager &networkAccess();
// The managers of the transport (the shared one and each once-only request's own until its reply
// is gone), whose children are the replies under way.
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

// How far the transport reads a reply ahead of a client that reads the body as it arrives
// (CallWatch::readBody). Qt's HTTP thread reads the connection in a thread of its own, as fast as
// the peer sends, whatever the reply holds unread; with a read buffer on the reply it stops once
// this much has arrived unread and goes on as the client reads, so a body beyond its limit is
// stopped having taken in about the limit and this much, however late the client's thread comes to it.
inline constexpr qint64 kReadAheadBytes = 1024 * 1024;

// Lets the transport receive a body whole into one buffer of its own when the reply is a 200 whose
// head announces a length of at most maxBytes (Qt's download buffer): its HTTP thread then reads
// the connection straight into that buffer, to the announced length and no further, without
// waiting for the caller's thread and without the read buffer's copy of each block. The body is
// then the call's only when the reply has finished (CallWatch::transportBody). A longer length, no
// length, chunks or another status take the read buffer's way as before.
void receiveWholeWithin(QNetworkRequest &request, qint64 maxBytes);

// A body the transport received whole: `bytes` shows the transport's buffer, without a copy, for
// as long as `buffer` is held.
struct TransportBody
{
    QSharedPointer<char> buffer;
    QByteArray bytes;
};

// The limits of one call, on the kiosk's clock.
struct CallLimits
{
    // The whole call, from its start to the last byte of the reply.
    std::optional<std::chrono::milliseconds> deadline;
    // Until the request is out; the reply limit then runs from there to the last byte of the reply.
    std::optional<std::chrono::milliseconds> sendLimit;
    std::optional<std::chrono::milliseconds> replyLimit;
    // A reply body beyond this fails the call (CallFailure::TooLarge): refused at the reply's head
    // when its announced length is over it, else as soon as what has arrived passes it. 0: none.
    qint64 maxReplyBytes = 0;
};

// Watches one reply from its start to its end: stops it at its limits and, once it has finished,
// tells how it failed in transport. Made right after the request is sent.
class CallWatch
{
public:
    // Who reads the reply's body, and when (a body the transport receives whole is in its buffer
    // at the end either way: see receiveWholeWithin).
    enum class Reading {
        // The call's client, as the body arrives, through readBody: the transport reads at most
        // kReadAheadBytes ahead of it.
        AsItArrives,
        // A reader that takes nothing until the reply has finished (the QML engine's picture
        // loader). Left unread, such a reply would stall once the read-ahead has arrived: the
        // watch moves what arrives into the reply's own buffer, where the reader finds it, and
        // the transport reads on.
        WhenFinished,
    };

    CallWatch(QNetworkReply *reply, CallLimits limits, Reading reading = Reading::AsItArrives);
    ~CallWatch();
    CallWatch(const CallWatch &) = delete;
    CallWatch &operator=(const CallWatch &) = delete;

    // After the reply has finished: the transport's failure (None when a status arrived and the
    // reply came whole) and its technical text, for the logs.
    CallFailure failure() const;
    QString failureText() const;
    // The request was written out whole.
    bool requestSent() const { return m_sent; }

    // Reads what has arrived of the body onto the end of `body` (after room for an announced
    // length within the limit is made in an empty one). What would take the body past the limit
    // is not read: the call fails (TooLarge) instead. Called as the body arrives and once more
    // after the reply has finished. Reads nothing of a body the transport receives whole.
    void readBody(QByteArray &body);
    // From the reply's head on: the transport receives the body whole into its own buffer
    // (receiveWholeWithin), and readBody has nothing to read.
    bool receivesWhole() const { return !m_transportBuffer.isNull(); }
    // After the reply has finished: the body, when the transport received it whole into its own
    // buffer; nothing when it came through readBody.
    std::optional<TransportBody> transportBody() const;
    // The watch has stopped the call at one of its limits.
    bool stopped() const { return m_stopped.has_value(); }

private:
    void stop(CallFailure why);
    bool beyondLimit(qint64 available) const;
    void keepInReply();

    QNetworkReply *m_reply;
    CallLimits m_limits;
    QSharedPointer<char> m_transportBuffer; // the buffer the transport receives the whole body into
    KioskTimer m_timer; // the deadline, or the send limit and then the reply limit
    KioskTimer m_replyTimer;
    bool m_sent = false;
    qint64 m_read = 0; // bytes of the body taken through readBody
    std::optional<CallFailure> m_stopped;
    QString m_stoppedText;
};
