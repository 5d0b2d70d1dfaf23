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
    // The options are named first: g++ 12 cannot build a brace list inside a co_await expression.
    HttpOptions login = options({
        {"device_type", device.type},
        {"device_id", device.id.toUtf8()},
        {"device_name", device.name.toUtf8()},
    });
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kLoginPath), std::move(body),
                                               std::move(login));
}

QCoro::Task<HttpResult> AccountApi::confirmBranch(QString companyId, QString branchId, Device device, QString token)
{
    HttpOptions confirmation = options({
        {"company_id", companyId.toUtf8()},
        {"branch_id", branchId.toUtf8()},
        {"device_id", device.id.toUtf8()},
        {"device_name", device.name.toUtf8()},
        {"Authorization", "Bearer " + token.toUtf8()},
    });
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kConfirmPath), std::nullopt,
                                               std::move(confirmation));
}

QCoro::Task<HttpResult> AccountApi::findMember(QString phoneDigits, QString companyId)
{
    const QString address = BaseUrl::getCloudUrl() + QLatin1String(kMemberPath) + QStringLiteral("?phoneNumber=")
                            + ApiClient::encodeQueryValue(phoneDigits);
    HttpOptions lookUp = options({{"company_id", companyId.toUtf8()}});
    co_return co_await sharedHttpClient().get(address, std::move(lookUp));
}

QCoro::Task<HttpResult> AccountApi::signUp(rec::Json body)
{
    HttpOptions signUp = options({{"device_type", "SelfOrder"}});
    co_return co_await sharedHttpClient().post(BaseUrl::getCloudUrl() + QLatin1String(kSignUpPath), std::move(body),
                                               std::move(signUp));
}
