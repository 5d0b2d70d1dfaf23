#include "accountapi.h"

#include "apiclient.h"
#include "services/settings/baseurl.h"

HttpOptions AccountApi::options(HeaderList headers)
{
    HttpOptions options;
    options.headers = std::move(headers);
    options.receiveTimeout = kTimeout;
    return options;
}

QCoro::Task<HttpResult> AccountApi::logIn(QString userName, QString passcode, Device device)
{
    rec::Json body = rec::Json::object();
    body["UserName"] = userName.toStdString();
    body["Passcode"] = passcode.toStdString();
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kLoginPath), std::move(body),
                                               options({
                                                   {"device_type", device.type},
                                                   {"device_id", device.id.toUtf8()},
                                                   {"device_name", device.name.toUtf8()},
                                               }));
}

QCoro::Task<HttpResult> AccountApi::confirmBranch(QString companyId, QString branchId, Device device, QString token)
{
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kConfirmPath), std::nullopt,
                                               options({
                                                   {"company_id", companyId.toUtf8()},
                                                   {"branch_id", branchId.toUtf8()},
                                                   {"device_id", device.id.toUtf8()},
                                                   {"device_name", device.name.toUtf8()},
                                                   {"Authorization", "Bearer " + token.toUtf8()},
                                               }));
}

QCoro::Task<HttpResult> AccountApi::findMember(QString phoneDigits, QString companyId)
{
    const QString address = BaseUrl::getCloudUrl() + QLatin1String(kMemberPath) + QStringLiteral("?phoneNumber=")
                            + ApiClient::encodeQueryValue(phoneDigits);
    co_return co_await sharedHttpClient().get(address, options({{"company_id", companyId.toUtf8()}}));
}

QCoro::Task<HttpResult> AccountApi::signUp(rec::Json body)
{
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kSignUpPath), std::move(body),
                                               options({{"device_type", "SelfOrder"}}));
}
