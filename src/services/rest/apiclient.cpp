#include "apiclient.h"

#include "core/clock.h"
#include "networkaccess.h"
#include "services/util/numbertext.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QtDebug>

#include <cstring>
#include <memory>

namespace {

QString percentEncode(const QString &text, const char *keep, bool spaceAsPlus)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                                || u == '-' || u == '_' || u == '.' || u == '~';
        if (unreserved || (u < 0x80 && std::strchr(keep, c) && c != '\0')) {
            out += QLatin1Char(c);
        } else if (u == ' ' && spaceAsPlus) {
            out += QLatin1Char('+');
        } else {
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString textOf(const QueryValue &value)
{
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *i = std::get_if<qint64>(&value))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&value))
        return NumberText::decimal(*d);
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// The media type and the character set of a Content-Type header.
struct ContentType
{
    QByteArray whole;
    QByteArray charset;
};

ContentType parseContentType(const QByteArray &header)
{
    ContentType ct;
    ct.whole = header.trimmed();
    const QList<QByteArray> parts = header.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        if (p.toLower().startsWith("charset="))
            ct.charset = p.mid(8).trimmed().replace('"', "");
    }
    return ct;
}

QString decodeText(const QByteArray &raw, const QByteArray &charset)
{
    if (charset.isEmpty())
        return QString::fromLatin1(raw);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(raw);
    return decoder.decode(raw);
}

} // namespace

ApiClient::ApiClient(QString baseUrl, const CustomJsonDecoder *decoder)
    : m_baseUrl(std::move(baseUrl)), m_decoder(decoder)
{
}

QString ApiClient::encodeQueryName(const QString &name)
{
    return percentEncode(name, "", true);
}

QString ApiClient::encodeQueryValue(const QString &value)
{
    return percentEncode(value, "!*'()", false);
}

QString ApiClient::encodeQuery(const QList<std::pair<QString, QueryValue>> &query)
{
    QStringList pairs;
    const auto add = [&pairs](const QString &name, const QString &text) {
        if (text.isEmpty())
            return;
        pairs << encodeQueryName(name) + QLatin1Char('=') + encodeQueryValue(text);
    };
    for (const auto &[name, value] : query) {
        if (const auto *list = std::get_if<QStringList>(&value)) {
            for (const QString &element : *list)
                add(name, element);
        } else if (const auto *map = std::get_if<QueryMap>(&value)) {
            for (const auto &[key, element] : *map)
                add(name + QLatin1Char('.') + key, element);
        } else {
            add(name, textOf(value));
        }
    }
    return pairs.join(QLatin1Char('&'));
}

ApiRequest ApiClient::posRequest(QByteArray method, QString path, const QString &posId,
                                 QList<std::pair<QString, QueryValue>> query)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.headers = {{"pos_id", posId.toUtf8()}};
    r.query = std::move(query);
    return r;
}

QString ApiClient::buildAddress(const QString &baseUrl, const ApiRequest &request)
{
    QString path = request.path;
    QString existingQuery;
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        existingQuery = path.mid(q + 1);
        path.truncate(q);
    }

    QString address;
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        address = path;
    } else if (baseUrl.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/'))) {
        address = baseUrl + path.mid(1);
    } else if (!baseUrl.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/'))) {
        address = baseUrl + QLatin1Char('/') + path;
    } else {
        address = baseUrl + path;
    }

    QString query = encodeQuery(request.query);
    if (!existingQuery.isEmpty())
        query = query.isEmpty() ? existingQuery : query + QLatin1Char('&') + existingQuery;
    if (!query.isEmpty())
        address += QLatin1Char('?') + query;
    return address;
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request, const rec::RecordType *declaredType) const
{
    // Nothing of the client is touched after the first suspension: callers may await a call on a
    // client that is a temporary.
    const CustomJsonDecoder *const decoder = m_decoder;
    const std::chrono::milliseconds transferTimeout = m_transferTimeout;

    ApiResponse response;
    const QString address = buildAddress(m_baseUrl, request);
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        response.failure = QStringLiteral("invalid address: ") + address;
        co_return response;
    }

    QNetworkRequest netRequest(url);
    // A null value would remove the header; an empty one is still sent ("pos_id" with no device id).
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value.isNull() ? QByteArray("") : value);

    QByteArray body;
    if (request.body) {
        const QByteArray type = request.contentType.isEmpty() ? QByteArray("application/json") : request.contentType;
        netRequest.setRawHeader("Content-Type", type + "; charset=utf-8");
        body = QByteArray::fromStdString(rec::dump(*request.body));
    }

    QNetworkReply *reply = networkAccess().sendCustomRequest(netRequest, request.method, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // The limit runs on the kiosk's clock, so that tests can move past it.
    bool timedOut = false;
    KioskTimer timer;
    if (transferTimeout.count() > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &KioskTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        timer.start(transferTimeout);
    }

    co_await qCoro(reply).waitForFinished();
    timer.stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        response.timedOut = true;
        response.failure = QStringLiteral("no reply within %1 seconds").arg(transferTimeout.count() / 1000.0);
        co_return response;
    }
    if (!statusAttribute.isValid()) {
        response.failure = reply->errorString();
        co_return response;
    }

    response.status = statusAttribute.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.rawBody = reply->readAll();
    const ContentType contentType = parseContentType(reply->rawHeader("Content-Type"));
    response.bodyText = decodeText(response.rawBody, contentType.charset);

    if (response.status < 200 || response.status >= 300) {
        response.error = response.bodyText;
        co_return response;
    }
    if (response.bodyText.isEmpty())
        co_return response;

    QString text = response.bodyText;
    if (contentType.whole == "application/json" || contentType.whole == "application/vnd.api+json")
        text = QString::fromUtf8(response.rawBody);

    const std::string utf8 = text.toStdString();
    if (rec::nestsTooDeeply(utf8)) {
        response.failure = QStringLiteral("reply nested deeper than %1 levels").arg(rec::kMaxJsonDepth);
        co_return response;
    }
    rec::Json parsed;
    if (!rec::tryParse(utf8, parsed)) {
        qWarning() << "reply of" << request.path << "is not JSON; kept as text";
        parsed = rec::Json(utf8);
    }

    CustomJsonDecoder::Result decoded = decoder->decode(parsed, declaredType);
    if (decoded.failure) {
        response.failure = decoded.failure;
        co_return response;
    }
    if (declaredType
        && !(decoded.value.kind() == DecodedValue::Kind::Record && decoded.value.record().type() == declaredType)) {
        const char *got = decoded.value.kind() == DecodedValue::Kind::List ? "list" : rec::kindName(decoded.value.json());
        response.failure = QStringLiteral("type error: expected %1, got %2").arg(QString::fromLatin1(declaredType->name),
                                                                                  QString::fromLatin1(got));
        co_return response;
    }
    response.body = std::move(decoded.value);
    co_return response;
}
