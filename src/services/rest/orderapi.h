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

    static OrderApi create();

    // GET "/api/Data": the store's whole data record.
    QCoro::Task<ApiResponse> apiDataGet(const QString &branchId, const QString &companyId, const QString &posId) const;
    // GET "/api/Data/terminal": registers this kiosk as a terminal.
    QCoro::Task<ApiResponse> apiDataTerminalGet(const QString &computerName) const;
    // POST "/api/Log/info" and "/api/Log/error": one line of the POS server's log.
    QCoro::Task<ApiResponse> apiLogInfoPost(const QString &line, const QString &logger) const;
    QCoro::Task<ApiResponse> apiLogErrorPost(const QString &line, const QString &logger) const;

private:
    explicit OrderApi(QString baseUrl);
};
