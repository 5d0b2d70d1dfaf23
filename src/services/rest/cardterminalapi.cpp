#include "cardterminalapi.h"

#include "services/settings/baseurl.h"

QCoro::Task<HttpResult> CardTerminalApi::sale(QString terminalType, rec::Json body)
{
    HttpOptions options;
    options.sendTimeout = kSendTimeout;
    options.receiveTimeout = kReceiveTimeout;
    co_return co_await sharedHttpClient().post(BaseUrl::paymentServer() + QStringLiteral("api/") + terminalType
                                                   + QStringLiteral("/pay"),
                                               std::move(body), options);
}
