#include "orderbyid.h"

#include "services/rest/orderapi.h"

namespace OrderById {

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
