#pragma once

// The POS server's print service (port 5001): renders an order's receipt as an image.

#include "apiclient.h"
#include "records/orderApiV2.h"

class PrinterApi : public ApiClient
{
public:
    // The receipt image is rendered while the kiosk waits; a print service that does not answer in
    // this time fails the receipt (logged and toasted) instead of holding it for ever.
    static constexpr std::chrono::milliseconds kTransferTimeout{30'000};

    static PrinterApi create();

    // POST "/api/printv2/order/image" with the order as the body; the reply, declared as any
    // value, is the receipt image as Base64 text.
    QCoro::Task<ApiResponse> apiPrintv2OrderImagePost(const orderApiV2::Order &order, const QString &printer) const;

private:
    explicit PrinterApi(QString baseUrl);
};
