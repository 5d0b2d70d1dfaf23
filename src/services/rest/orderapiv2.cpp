/*
 * Sends promotion, item removal and card payment requests to the second order service, each
 * through sendForOrder(), which has the reply decoded as a whole order. The operations only differ
 * in the request they build.
 */
#include "orderapiv2.h"

#include "orderapi.h"
#include "services/settings/baseurl.h"

// Uses the decoder backed by the shared registry, which is where sendForOrder() enters the order's
// reader.
OrderApiV2::OrderApiV2(QString baseUrl) : ApiClient(std::move(baseUrl), &generatedJsonDecoder())
{
    setTransferTimeout(OrderApi::kTransferTimeout);
    setMaxReplyBytes(OrderApi::kMaxOrderReplyBytes);
}

OrderApiV2 OrderApiV2::create()
{
    return OrderApiV2(BaseUrl::localServer());
}

QCoro::Task<ApiResponse> OrderApiV2::sendForOrder(ApiRequest request) const
{
    // Has to come before send(), so that a reader for Order is registered when the reply is
    // decoded. A reply that decodes to another type ends as a failure, not as a body.
    generatedMapping().put(&orderApiV2::Order::recordType(), &orderApiV2::Order::fromJsonFactory);
    return send(std::move(request), &orderApiV2::Order::recordType());
}

QCoro::Task<ApiResponse> OrderApiV2::v2PromotionPost(const QString &posId, const QString &code) const
{
    return sendForOrder(posRequest("POST", QStringLiteral("/v2/Promotion"), posId, {{QStringLiteral("code"), code}}));
}

QCoro::Task<ApiResponse> OrderApiV2::v2PromotionDelete(const QString &posId) const
{
    return sendForOrder(posRequest("DELETE", QStringLiteral("/v2/Promotion"), posId));
}

QCoro::Task<ApiResponse> OrderApiV2::v2OrderDeleteItemsDelete(const QString &posId,
                                                              const std::vector<orderApiV2::DeleteItemRequest> &items) const
{
    ApiRequest r = posRequest("DELETE", QStringLiteral("/v2/Order/delete/items"), posId);
    // The body is the bare array, not an object around it as in OrderApi::apiDetailsDelete(); no
    // items gives [].
    rec::Json body = rec::Json::array();
    for (const auto &item : items)
        body.push_back(item.toJson());
    r.body = std::move(body);
    return sendForOrder(std::move(r));
}

QCoro::Task<ApiResponse> OrderApiV2::v2PaymentCreditCardPost(const QString &posId,
                                                             const localApi::CreditCardTransaction &transaction) const
{
    ApiRequest r = posRequest("POST", QStringLiteral("/v2/Payment/credit-card"), posId);
    r.body = transaction.toJson();
    return sendForOrder(std::move(r));
}
