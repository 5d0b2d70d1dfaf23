#include "orderbyid.h"

#include "services/rest/orderapi.h"

using namespace Qt::Literals::StringLiterals;

namespace OrderById {

QString Read::why() const
{
    switch (kind) {
    case Kind::Order:
        break;
    case Kind::NoReply:
        return u"could not be read: "_s + detail;
    case Kind::Status:
        return u"could not be read: status %1"_s.arg(status);
    case Kind::NoOrder:
        return u"does not read: the reply is no order"_s;
    case Kind::Unreadable:
        return u"does not read: "_s + detail;
    case Kind::Another:
        return u"was answered with order "_s + order.id.value_or(u"without an id"_s);
    }
    return QString();
}

QCoro::Task<Read> read(QString orderId)
{
    Read read;
    const ApiResponse r = co_await OrderApi::create().apiOrderIdGet(orderId);
    if (r.failed()) {
        read.detail = r.failure.value_or(QString());
        co_return read;
    }
    read.status = r.status;
    if (r.status != 200) {
        read.kind = Read::Kind::Status;
        co_return read;
    }
    read.kind = Read::Kind::NoOrder;
    try {
        if (r.json().is_object()) {
            read.order = orderApiV2::Order::fromJson(r.json());
            read.kind = read.order.id == orderId ? Read::Kind::Order : Read::Kind::Another;
        }
    } catch (const rec::ReadError &e) {
        read.kind = Read::Kind::Unreadable;
        read.detail = QString::fromUtf8(e.what());
    }
    co_return read;
}

} // namespace OrderById
