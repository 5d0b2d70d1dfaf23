#pragma once

// sharedHttpClient: the one process-wide HTTP client for every call outside the local order
// service (the vendor's account service, the QR-code payment relay, the message endpoint, the
// promotion-code check and the card sale). No base address: every call gives a whole address.
// Every call gives its limits (HttpOptions); a call that gives none still has kDefaultDeadline. A
// status outside 200 to 299 fails the call.

#include "apirequest.h"
#include "callfailure.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The replies of the peers outside the POS server are small records of a few kilobytes; this
// leaves them ample room and keeps a faulty peer from filling the kiosk's memory.
inline constexpr qint64 kMaxHttpReplyBytes = 4LL * 1024 * 1024;

struct HttpOptions
{
    HeaderList headers;
    QByteArray contentType; // a call's own content type; JSON bodies default to "application/json"
    // The request must be out within sendTimeout; the whole reply must then have arrived within
    // receiveTimeout (from the start of the call when there is no send limit). Neither restarts as
    // bytes arrive, so the whole call ends within their sum.
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // A reply body beyond this fails the call (CallFailure::TooLarge).
    qint64 maxReplyBytes = kMaxHttpReplyBytes;
};

struct HttpResult
{
    // Why the call failed, as technical text for the logs: unreachable, timed out, cut off, too
    // large, or a status outside 200 to 299 (then status, headers and body are those of the
    // reply; a redirection is never followed). Absent on success.
    std::optional<QString> failure;
    CallFailure failureKind = CallFailure::None;
    int status = 0;
    HeaderList headers;
    QByteArray rawBody;
    // The body decoded as UTF-8; parsed when the content type is a JSON type ("application/json",
    // "text/json" or any type ending in "+json"), else held as a JSON string; null when empty.
    rec::Json data;

    bool ok() const { return !failure; }
    // The request may have reached the peer and its effect is unknown (see callOutcomeUnknown):
    // such a request must not simply be sent again.
    bool outcomeUnknown() const { return callOutcomeUnknown(failureKind, status); }
    // The same for a payment peer's call, whose server error may come after the money moved (see
    // paymentOutcomeUnknown).
    bool paymentOutcomeUnknown() const { return ::paymentOutcomeUnknown(failureKind, status); }
    QString text() const { return QString::fromUtf8(rawBody); }
};

class HttpClient
{
public:
    static HttpClient &shared();

    // The limit of a call that sets none of its own.
    static constexpr std::chrono::milliseconds kDefaultDeadline{30'000};

    QCoro::Task<HttpResult> post(QString address, std::optional<rec::Json> body = std::nullopt,
                                 HttpOptions options = {});
    QCoro::Task<HttpResult> get(QString address, HttpOptions options = {});
    QCoro::Task<HttpResult> del(QString address, HttpOptions options = {});

private:
    HttpClient() = default;
    QCoro::Task<HttpResult> request(QByteArray method, QString address, std::optional<rec::Json> body,
                                    HttpOptions options);
};

inline HttpClient &sharedHttpClient()
{
    return HttpClient::shared();
}
