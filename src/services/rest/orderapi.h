#pragma once

// The POS server's order service, first version (port 5000): the order calls, the data call, the
// terminal registration and the log calls. Every reply is untyped: callers read the parsed JSON
// with the record reader they need.
//
// Build a fresh client for every call (OrderApi::create()); clients keep nothing between calls.

#include "apiclient.h"

class OrderApi : public ApiClient
{
public:
    // Every call to the order service gives up after this long without a complete reply, so that a
    // POS server that stops answering cannot leave a screen waiting for ever.
    static constexpr std::chrono::milliseconds kTransferTimeout{30'000};
    // The largest reply the order service's calls take: an order, a log line's answer, a refusal's
    // text are a few kilobytes, and a peer that sends more must not fill the kiosk's memory. Only
    // the store's data (the data call) may be as large as kMaxReplyBytes.
    static constexpr qint64 kMaxOrderReplyBytes = 4LL * 1024 * 1024;

    static OrderApi create();

    // GET "/api/Data": the store's whole data record. The two data calls take replies up to
    // kMaxReplyBytes; every other call up to kMaxOrderReplyBytes.
    QCoro::Task<ApiResponse> apiDataGet(const QString &branchId, const QString &companyId, const QString &posId) const;
    // The same call, its body read as localApi.InitData on the worker thread: the reply's
    // sharedRecord<localApi::InitData>() (or takeRecord, a copy of its own), or readError when the
    // body is not such a record. A body with the bytes of the last record read is answered with
    // that record, not read again.
    QCoro::Task<ApiResponse> apiDataGetInitData(const QString &branchId, const QString &companyId,
                                                const QString &posId) const;
    // GET "/api/Data/terminal": registers this kiosk as a terminal.
    QCoro::Task<ApiResponse> apiDataTerminalGet(const QString &computerName) const;
    // POST "/api/Log/info" and "/api/Log/error": one line of the POS server's log.
    QCoro::Task<ApiResponse> apiLogInfoPost(const QString &line, const QString &logger) const;
    QCoro::Task<ApiResponse> apiLogErrorPost(const QString &line, const QString &logger) const;

    // The order calls. posId is the kiosk's device id, sent as the "pos_id" header; staff is the
    // acting staff (the nick name of the kiosk's own staff record). Absent and empty parameters
    // are left out of the query.
    QCoro::Task<ApiResponse> apiOrderPost(const QString &posId, const QString &staff, const QString &orderType,
                                          const QString &terminal, const QString &customerId,
                                          const QString &customerName, const QString &customerPhone) const;
    // The reload of an order by its id carries no header at all.
    QCoro::Task<ApiResponse> apiOrderIdGet(const QString &orderId) const;
    QCoro::Task<ApiResponse> apiOrderIsValidGet(const QString &posId) const;
    QCoro::Task<ApiResponse> apiOrderHoldGet(const QString &posId) const;
    QCoro::Task<ApiResponse> apiOrderLockIdGet(const QString &posId, const QString &orderId) const;
    QCoro::Task<ApiResponse> apiOrderUnlockGet(const QString &posId) const;
    QCoro::Task<ApiResponse> apiOrderVoidPost(const QString &posId, const QString &orderId, const QString &voidBy) const;
    QCoro::Task<ApiResponse> apiDetailsPost(const QString &posId, const QString &staff, qint64 menuId, qint64 itemId) const;
    QCoro::Task<ApiResponse> apiDetailsDelete(const QString &posId, const QStringList &detailIds,
                                              const QString &deleteBy) const;
    QCoro::Task<ApiResponse> apiDetailsNotePost(const QString &posId, const QString &detailId, const QString &note) const;
    QCoro::Task<ApiResponse> apiDetailsQuantityPost(const QString &posId, const QString &detailId, qint64 quantity) const;
    QCoro::Task<ApiResponse> apiDetailsVariantPost(const QString &posId, const QString &detailId, qint64 variantId) const;
    QCoro::Task<ApiResponse> apiDetailsSendAllPost(const QString &posId, bool includePacker) const;
    QCoro::Task<ApiResponse> apiModifierTogglePost(const QString &posId, const QString &detailId, qint64 modifierId) const;
    QCoro::Task<ApiResponse> apiModifierQuantityPost(const QString &posId, const QString &detailId, qint64 modifierId,
                                                     bool isCombo, qint64 quantity) const;
    QCoro::Task<ApiResponse> apiModifierDelete(const QString &posId, const QString &detailId, qint64 modifierId,
                                               bool isCombo) const;
    QCoro::Task<ApiResponse> apiComboDetailPost(const QString &posId, const QString &detailId,
                                                const QString &comboSectionId, qint64 itemId,
                                                std::optional<double> itemValue) const;
    QCoro::Task<ApiResponse> apiComboDetailDelete(const QString &posId, const QString &detailId,
                                                  const QString &comboDetailId) const;
    QCoro::Task<ApiResponse> apiComboDetailVariantPost(const QString &posId, const QString &detailId,
                                                       const QString &comboDetailId, qint64 variantId) const;
    QCoro::Task<ApiResponse> apiComboDetailModifierPost(const QString &posId, const QString &detailId,
                                                        const QString &comboDetailId, qint64 modifierId) const;

private:
    explicit OrderApi(QString baseUrl);
    // This client with the store data's reply limit.
    OrderApi storeDataClient() const;
    static ApiRequest dataRequest(const QString &branchId, const QString &companyId, const QString &posId);
};
