#include "orderapiv2.h"

#include "orderapi.h"
#include "services/settings/baseurl.h"

OrderApiV2::OrderApiV2(QString baseUrl) : ApiClient(std::move(baseUrl), &generatedJsonDecoder())
{
    setTransferTimeout(OrderApi::kTransferTimeout);
}

OrderApiV2 OrderApiV2::create()
{
    return OrderApiV2(BaseUrl::localServer());
}

QCoro::Task<ApiResponse> OrderApiV2::sendForOrder(ApiRequest request) const
{
    generatedMapping().put(&orderApiV2::Order::recordType(), &orderApiV2::Order::fromJsonFactory);
    return send(std::move(request), &orderApiV2::Order::recordType());
}

namespace {

ApiRequest request(QByteArray method, QString path, const QString &posId)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.headers = {{"pos_id", posId.toUtf8()}};
    return r;
}

} // namespace

QCoro::Task<ApiResponse> OrderApiV2::v2PromotionPost(const QString &posId, const QString &code) const
{
    ApiRequest r = request("POST", QStringLiteral("/v2/Promotion"), posId);
    r.query = {{QStringLiteral("code"), code}};
    return sendForOrder(std::move(r));
}

QCoro::Task<ApiResponse> OrderApiV2::v2PromotionDelete(const QString &posId) const
{
    return sendForOrder(request("DELETE", QStringLiteral("/v2/Promotion"), posId));
}

QCoro::Task<ApiResponse> OrderApiV2::v2OrderDeleteItemsDelete(const QString &posId,
                                                              const std::vector<orderApiV2::DeleteItemRequest> &items) const
{
    ApiRequest r = request("DELETE", QStringLiteral("/v2/Order/delete/items"), posId);
    rec::Json body = rec::Json::array();
    for (const auto &item : items)
        body.push_back(item.toJson());
    r.body = std::move(body);
    return sendForOrder(std::move(r));
}

QCoro::Task<ApiResponse> OrderApiV2::v2PaymentCreditCardPost(const QString &posId,
                                                             const localApi::CreditCardTransaction &transaction) const
{
    ApiRequest r = request("POST", QStringLiteral("/v2/Payment/credit-card"), posId);
    r.body = transaction.toJson();
    return sendForOrder(std::move(r));
}
