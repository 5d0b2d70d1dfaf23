#include "simhttp.h"

#include <QUrl>

namespace possim {

QString serviceName(Service service)
{
    switch (service) {
    case Service::Orders:
        return QStringLiteral("orders");
    case Service::Payments:
        return QStringLiteral("payments");
    case Service::Vendor:
        return QStringLiteral("vendor");
    }
    return {};
}

std::optional<QString> SimRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<QByteArray> SimRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

SimReply SimReply::json(const rec::Json &value, int status)
{
    return {status, QByteArrayLiteral("application/json; charset=utf-8"), QByteArray::fromStdString(rec::dump(value))};
}

SimReply SimReply::text(const QString &text, int status)
{
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text.toUtf8()};
}

SimReply SimReply::empty(int status)
{
    return {status, QByteArray(), QByteArray()};
}

SimReply SimReply::bytes(QByteArray body, QByteArray contentType, int status)
{
    return {status, std::move(contentType), std::move(body)};
}

namespace {

QString formDecode(QByteArray part)
{
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

} // namespace

QList<std::pair<QString, QString>> parseQuery(const QByteArray &query)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0)
            pairs.append({formDecode(item), QString()});
        else
            pairs.append({formDecode(item.left(eq)), formDecode(item.mid(eq + 1))});
    }
    return pairs;
}

QString normalisePath(const QByteArray &rawPath)
{
    QString path = QUrl::fromPercentEncoding(rawPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString out;
    out.reserve(path.size() + 1);
    for (const QChar c : path) {
        if (c == QLatin1Char('/') && out.endsWith(QLatin1Char('/')))
            continue;
        out.append(c);
    }
    if (!out.startsWith(QLatin1Char('/')))
        out.prepend(QLatin1Char('/'));
    if (out.size() > 1 && out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

} // namespace possim
