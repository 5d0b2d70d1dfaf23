/*
 * Posts an order as JSON to the print service and returns the reply task, with a fresh client made
 * for the address current at that moment.
 */
#include "printerapi.h"

#include "records/printerApi.h"
#include "services/settings/baseurl.h"

PrinterApi::PrinterApi(QString baseUrl) : ApiClient(std::move(baseUrl), &generatedJsonDecoder())
{
    setTransferTimeout(kTransferTimeout);
}

PrinterApi PrinterApi::create()
{
    // The print service is reached at the payment server's address, not at the local server's as
    // the order clients are.
    return PrinterApi(BaseUrl::paymentServer());
}

QCoro::Task<ApiResponse> PrinterApi::apiPrintv2OrderImagePost(const orderApiV2::Order &order,
                                                              const QString &printer) const
{
    // Entered for the reply type the print service declares; the reply itself is read as text.
    generatedMapping().put(&printerApi::OrderDTO::recordType(), &printerApi::OrderDTO::fromJsonFactory);
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/api/printv2/order/image");
    r.query = {{QStringLiteral("printer"), printer}};
    r.body = order.toJson();
    // Sent without a record type, so registering OrderDTO above does not make the reply be checked
    // against it.
    return send(std::move(r));
}
