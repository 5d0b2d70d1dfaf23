#include "httpclient.h"

#include "core/clock.h"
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

    QNetworkReply *reply = networkAccess().sendCustomRequest(netRequest, method, payload);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // A send time-out runs until the request is out; a receive time-out then runs from the last
    // bytes received. Both on the kiosk's clock.
    QString phase; // the time-out last started: "send" or "receive"
    QString timedOut;
    KioskTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &KioskTimer::timeout, reply, [reply, &timedOut, &phase] {
        timedOut = phase;
        reply->abort();
    });
    const auto startReceive = [&] {
        if (options.receiveTimeout) {
            phase = QStringLiteral("receive");
            timer.start(*options.receiveTimeout);
        } else {
            timer.stop();
        }
    };
    if (options.sendTimeout) {
        phase = QStringLiteral("send");
        timer.start(*options.sendTimeout);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64 total) {
            if (sent == total && phase == QLatin1String("send"))
                startReceive();
        });
    } else {
        startReceive();
    }
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64, qint64) {
        if (options.receiveTimeout && phase == QLatin1String("receive"))
            timer.start(*options.receiveTimeout);
    });

    co_await qCoro(reply).waitForFinished();
    timer.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    if (!timedOut.isEmpty()) {
        result.failure = QStringLiteral("%1 time-out").arg(timedOut);
        co_return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        result.failure = reply->errorString();
        co_return result;
    }
    result.status = status.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    result.rawBody = reply->readAll();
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
    if (result.status < 200 || result.status >= 300)
        result.failure = QStringLiteral("status %1: %2").arg(result.status).arg(result.text());
    co_return result;
}
