#pragma once

// sharedHttpClient: the one process-wide HTTP client for every call outside the local order
// service (the vendor's account service, the QR-code payment relay, the message endpoint, the
// promotion-code check and the card sale). No base address: every call gives a whole address.
// No time-outs unless a call sets its own. A status outside 200 to 299 fails the call.

#include "apirequest.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

struct HttpOptions
{
    HeaderList headers;
    QByteArray contentType; // a call's own content type; JSON bodies default to "application/json"
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
};

struct HttpResult
{
    // Why the call failed: unreachable, timed out, or a status outside 200 to 299 (then status,
    // headers and body are those of the reply). Absent on success.
    std::optional<QString> failure;
    int status = 0;
    HeaderList headers;
    QByteArray rawBody;
    // The body decoded as UTF-8; parsed when the content type is a JSON type ("application/json",
    // "text/json" or any type ending in "+json"), else held as a JSON string; null when empty.
    rec::Json data;

    bool ok() const { return !failure; }
    QString text() const { return QString::fromUtf8(rawBody); }
};

class HttpClient
{
public:
    static HttpClient &shared();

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
