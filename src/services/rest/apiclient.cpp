#include "apiclient.h"

#include "core/clock.h"
#include "core/loadprobe.h"
#include "networkaccess.h"
#include "replyreader.h"
#include "services/util/numbertext.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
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

} // namespace

ApiClient::ApiClient(QString baseUrl, const CustomJsonDecoder *decoder)
    : m_baseUrl(std::move(baseUrl)), m_decoder(decoder), m_maxReplyBytes(kMaxReplyBytes)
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

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request, const rec::RecordType *declaredType,
                                         const rec::RecordType *readAs, ReplyMemo *memo) const
{
    // Nothing of the client is touched after the first suspension: callers may await a call on a
    // client that is a temporary.
    const RecordReader registryReader = readAs ? nullptr : m_decoder->readerFor(declaredType);
    const std::chrono::milliseconds transferTimeout = m_transferTimeout;
    const qint64 maxReplyBytes = m_maxReplyBytes;

    ApiResponse response;
    const QString address = buildAddress(m_baseUrl, request);
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        response.failureKind = CallFailure::Unreachable;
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

    // A body read into a record is read where the transport's thread received it (see
    // receiveWholeWithin): the store's data comes in without waiting for this thread.
    if (readAs)
        receiveWholeWithin(netRequest, maxReplyBytes);
    QNetworkReply *reply = sendRequest(netRequest, request.method, body, request.sendOnce);
    const CallInFlight inFlight;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });
    LoadProbe::callSent(request.method, request.path);
    const auto probeEnd = qScopeGuard([&request] { LoadProbe::callEnded(request.path); });

    // The limit runs on the kiosk's clock, so that tests can move past it.
    CallLimits limits;
    if (transferTimeout.count() > 0)
        limits.deadline = transferTimeout;
    limits.maxReplyBytes = maxReplyBytes;
    std::optional<CallWatch> watch(std::in_place, reply, limits);

    // Otherwise the body is taken out of the reply's buffer as it arrives, into one array sized by
    // the announced length: the kiosk never holds the whole body twice (the reply's buffer and a copy).
    QByteArray raw;
    const auto drain = [reply, &raw, &watch, maxReplyBytes] {
        if (watch->receivesWhole())
            return;
        if (raw.capacity() == 0 && !watch->stopped() && reply->bytesAvailable() > 0) {
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length >= kLargeBodyBytes && length <= maxReplyBytes)
                raw = takeLargeBodyBuffer(qsizetype(length));
        }
        watch->readBody(raw);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);

    co_await qCoro(reply).waitForFinished();
    QObject::disconnect(reply, &QNetworkReply::readyRead, reply, nullptr);

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    drain();
    // A body the transport received whole is read from its buffer, which the worker frees after.
    QSharedPointer<char> transportBuffer;
    if (std::optional<TransportBody> whole = watch->transportBody()) {
        raw = whole->bytes;
        if (readAs && statusAttribute.toInt() == 200)
            transportBuffer = std::move(whole->buffer);
        else
            raw.detach(); // kept as the reply's text, beyond the buffer's life
    }
    LoadProbe::callAnswered(request.method, request.path, statusAttribute.toInt(), raw.size());
    response.failureKind = watch->failure();
    if (response.failureKind != CallFailure::None) {
        response.timedOut = response.failureKind == CallFailure::TimedOut;
        response.failure = watch->failureText();
        co_return response;
    }
    watch.reset();

    response.status = statusAttribute.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    const ReplyFormat format = replyFormatOf(reply->rawHeader("Content-Type"));
    owner.reset();

    const bool successful = response.status >= 200 && response.status < 300;
    // A call that reads its reply into a record keeps no text of a 200 reply: the record is what
    // it wants, and the text would double what the load holds. Any other reply keeps its text.
    if (!readAs || response.status != 200) {
        response.rawBody = raw;
        response.bodyText = replyText(raw, format);
    }
    if (!successful) {
        response.failureKind = CallFailure::Refused;
        response.error = response.bodyText;
        co_return response;
    }
    if (raw.isEmpty()) {
        // Nothing to parse; a record reader still judges the missing body.
        if (readAs)
            response.readError = readReply(QByteArray("null"), format, nullptr, nullptr, readAs).readError;
        if (response.readError)
            response.failureKind = CallFailure::Unreadable;
        co_return response;
    }

    // The parse and the read run on a worker thread, so that the screen keeps drawing while a
    // large reply is read; this coroutine continues on its own thread once they are done.
    const bool large = raw.size() >= kLargeBodyBytes;
    auto read = std::make_shared<ReplyRead>();
    // The work is a named local, never a temporary of the co_await expression (docs/architecture.md).
    auto work = [read, raw = std::move(raw), transportBuffer = std::move(transportBuffer), format, declaredType,
                 registryReader, readAs, memo, large]() mutable {
        if (!large || transportBuffer) {
            *read = readReply(std::move(raw), format, declaredType, registryReader, readAs, memo);
            transportBuffer.reset();
            return;
        }
        // The reader shares the bytes; once it is done with them the buffer is kept for the next.
        *read = readReply(raw, format, declaredType, registryReader, readAs, memo);
        keepLargeBodyBuffer(std::move(raw));
    };
    co_await onReplyWorker(std::move(work));
    if (large)
        releaseFreedMemoryWhenIdle();

    LoadProbe::recordsReady(request.path);
    if (read->keptAsText)
        qWarning() << "reply of" << request.path << "is not JSON; kept as text";
    if (read->failure) {
        response.failureKind = CallFailure::Unreadable;
        response.failure = std::move(read->failure);
        co_return response;
    }
    response.readError = std::move(read->readError);
    if (response.readError)
        response.failureKind = CallFailure::Unreadable;
    response.body = std::move(read->body);
    co_return response;
}
