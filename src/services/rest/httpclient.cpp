#include "httpclient.h"

#include "networkaccess.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

HttpClient &HttpClient::shared()
{
    static HttpClient client;
    return client;
}

QCoro::Task<HttpResult> HttpClient::post(QString address, std::optional<rec::Json> body, HttpOptions options)
{
    return request("POST", std::move(address), std::move(body), std::move(options));
}

QCoro::Task<HttpResult> HttpClient::get(QString address, HttpOptions options)
{
    return request("GET", std::move(address), std::nullopt, std::move(options));
}

QCoro::Task<HttpResult> HttpClient::del(QString address, HttpOptions options)
{
    return request("DELETE", std::move(address), std::nullopt, std::move(options));
}

namespace {

bool isJsonType(const QByteArray &contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

} // namespace

QCoro::Task<HttpResult> HttpClient::request(QByteArray method, QString address, std::optional<rec::Json> body,
                                            HttpOptions options)
{
    HttpResult result;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        result.failureKind = CallFailure::Unreachable;
        result.failure = QStringLiteral("invalid address: ") + address;
        co_return result;
    }

    QNetworkRequest netRequest(url);
    for (const auto &[name, value] : options.headers)
        netRequest.setRawHeader(name, value);
    QByteArray payload;
    if (body) {
        if (body->is_string() && !options.contentType.isEmpty()) {
            payload = QByteArray::fromStdString(body->get<std::string>());
        } else {
            payload = QByteArray::fromStdString(rec::dump(*body));
        }
        netRequest.setRawHeader("Content-Type",
                                options.contentType.isEmpty() ? QByteArray("application/json") : options.contentType);
    }

    QNetworkReply *reply = sendRequest(netRequest, method, payload);
    const CallInFlight inFlight;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // Both limits on the kiosk's clock; neither restarts as bytes arrive.
    CallLimits limits;
    limits.sendLimit = options.sendTimeout;
    limits.replyLimit = options.receiveTimeout;
    if (!limits.sendLimit && !limits.replyLimit)
        limits.deadline = kDefaultDeadline;
    // A request without a body shows no progress of its sending: its limits run as one.
    if (payload.isEmpty() && limits.sendLimit && limits.replyLimit)
        limits.deadline = *limits.sendLimit + *limits.replyLimit;
    limits.maxReplyBytes = options.maxReplyBytes;
    std::optional<CallWatch> watch(std::in_place, reply, limits);
    // Read as it arrives: the transport reads only a little ahead of the reading.
    QByteArray raw;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&watch, &raw] { watch->readBody(raw); });

    co_await qCoro(reply).waitForFinished();
    QObject::disconnect(reply, &QNetworkReply::readyRead, reply, nullptr);
    watch->readBody(raw);

    result.failureKind = watch->failure();
    if (result.failureKind != CallFailure::None) {
        result.failure = watch->failureText();
        co_return result;
    }
    watch.reset();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    result.rawBody = std::move(raw);
    if (!result.rawBody.isEmpty()) {
        // Parsed from the bytes as they came; only a body that is not JSON that way is turned into
        // text, which replaces malformed UTF-8, and parsed again or kept as a string.
        const std::string_view bytes(result.rawBody.constData(), static_cast<std::size_t>(result.rawBody.size()));
        const bool jsonType = isJsonType(reply->rawHeader("Content-Type"));
        rec::Json parsed;
        if (jsonType && rec::tryParse(bytes, parsed)) {
            result.data = std::move(parsed);
        } else {
            const std::string text = QString::fromUtf8(result.rawBody).toStdString();
            if (jsonType && rec::tryParse(text, parsed))
                result.data = std::move(parsed);
            else
                result.data = rec::Json(text);
        }
    }
    if (result.status < 200 || result.status >= 300) {
        result.failureKind = CallFailure::Refused;
        result.failure = QStringLiteral("status %1: %2").arg(result.status).arg(result.text());
    }
    co_return result;
}
