#pragma once

// One request as the simulator received it, and one reply, independent of the HTTP server that
// carried them: the services are plain functions from request to reply, so they can be reasoned
// about (and logged) without sockets.

#include "records/engine/record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace possim {

// The simulated peers; each listens on its own port.
enum class Service {
    Orders, // the POS server's order service, port 5000
    Payments, // the POS server's payment and print service, port 5001
    Vendor, // the vendor's services on one address and port
};

QString serviceName(Service service);

struct SimRequest
{
    Service service = Service::Orders;
    quint16 port = 0;
    QByteArray method;
    QByteArray target; // path and query as sent
    QString path; // percent-decoded, repeated "/" collapsed, no trailing "/" (except "/")
    QList<std::pair<QString, QString>> query; // decoded ("+" as a blank), in the order sent
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;
    QDateTime received;

    // The first query value of that name, or nothing.
    std::optional<QString> queryValue(const QString &name) const;
    // The same value, empty when there is none.
    QString queryText(const QString &name) const { return queryValue(name).value_or(QString()); }
    // The first header of that name, compared case-insensitively, or nothing.
    std::optional<QByteArray> header(const QByteArray &name) const;
    // The same header's value as UTF-8 text, empty when there is none.
    QString headerText(const QByteArray &name) const { return QString::fromUtf8(header(name).value_or(QByteArray())); }
    QString bodyText() const { return QString::fromUtf8(body); }
};

// A record read from the request's JSON body, or the text of the 400 reply that refuses it.
template<class R>
std::variant<R, QString> readBody(const SimRequest &r)
{
    rec::Json json;
    if (!rec::tryParse(std::string_view(r.body.constData(), std::size_t(r.body.size())), json))
        return QStringLiteral("the body is not JSON");
    try {
        return R::fromJson(json);
    } catch (const rec::ReadError &e) {
        return QStringLiteral("the body does not read: ") + QString::fromUtf8(e.what());
    }
}

struct SimReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // besides the content type and length

    static SimReply json(const rec::Json &value, int status = 200);
    static SimReply text(const QString &text, int status);
    static SimReply empty(int status = 204);
    static SimReply bytes(QByteArray body, QByteArray contentType, int status = 200);
};

// Splits a query text into decoded pairs: "+" is a blank, then percent-decoding, as a form
// decoder does. The kiosk writes a blank in a value as "%20" and never sends a raw "+" there.
QList<std::pair<QString, QString>> parseQuery(const QByteArray &query);

// The path as the services match it: percent-decoded, backslashes as "/", repeated "/" collapsed,
// the trailing "/" dropped. Clients that join a base ending in "/" with a path starting with "/"
// reach the same route.
QString normalisePath(const QByteArray &rawPath);

} // namespace possim
