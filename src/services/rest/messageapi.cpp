/*
 * Posts four strings as one JSON object through the shared HTTP client and returns that client's
 * result untouched.
 */
#include "messageapi.h"

#include "services/settings/baseurl.h"

QCoro::Task<HttpResult> MessageApi::send(QString type, QString to, QString message, QString subject)
{
    rec::Json body = rec::Json::object();
    body["type"] = type.toStdString();
    body["to"] = to.toStdString();
    body["message"] = message.toStdString();
    body["subject"] = subject.toStdString();
    QString address = BaseUrl::messageServer();
    // An address already ending in a slash is kept, so none is doubled.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    HttpOptions options;
    options.receiveTimeout = kTimeout;
    co_return co_await sharedHttpClient().post(address, std::move(body), options);
}
