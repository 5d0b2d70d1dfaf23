#pragma once

// The POS server's order service, second version ("/v2", port 5000). Every reply is read as the
// whole live order (orderApiV2.Order). Each operation first enters the order's reader into the
// shared decoder registry, when no reader is there yet.

#include "apiclient.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <vector>

class OrderApiV2 : public ApiClient
{
public:
    static OrderApiV2 create();

    QCoro::Task<ApiResponse> v2PromotionPost(const QString &posId, const QString &code) const;
    QCoro::Task<ApiResponse> v2PromotionDelete(const QString &posId) const;
    QCoro::Task<ApiResponse> v2OrderDeleteItemsDelete(const QString &posId,
                                                      const std::vector<orderApiV2::DeleteItemRequest> &items) const;
    QCoro::Task<ApiResponse> v2PaymentCreditCardPost(const QString &posId,
                                                     const localApi::CreditCardTransaction &transaction) const;

private:
    explicit OrderApiV2(QString baseUrl);
    QCoro::Task<ApiResponse> sendForOrder(ApiRequest request) const;
};
