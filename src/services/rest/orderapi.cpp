#include "orderapi.h"

#include "services/settings/baseurl.h"

OrderApi::OrderApi(QString baseUrl) : ApiClient(std::move(baseUrl), &orderApiJsonDecoder())
{
    setTransferTimeout(kTransferTimeout);
}

OrderApi OrderApi::create()
{
    return OrderApi(BaseUrl::localServer());
}

QCoro::Task<ApiResponse> OrderApi::apiDataGet(const QString &branchId, const QString &companyId,
                                              const QString &posId) const
{
    ApiRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/api/Data");
    request.query = {{QStringLiteral("company_id"), companyId}, {QStringLiteral("branch_id"), branchId}};
    request.headers = {{"pos_id", posId.toUtf8()}};
    return send(std::move(request));
}

QCoro::Task<ApiResponse> OrderApi::apiDataTerminalGet(const QString &computerName) const
{
    ApiRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/api/Data/terminal");
    request.query = {{QStringLiteral("computer_name"), computerName}};
    return send(std::move(request));
}

QCoro::Task<ApiResponse> OrderApi::apiLogInfoPost(const QString &line, const QString &logger) const
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/Log/info");
    request.query = {{QStringLiteral("logger"), logger}};
    request.body = rec::Json(line.toStdString());
    return send(std::move(request));
}

QCoro::Task<ApiResponse> OrderApi::apiLogErrorPost(const QString &line, const QString &logger) const
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/Log/error");
    request.query = {{QStringLiteral("logger"), logger}};
    request.body = rec::Json(line.toStdString());
    return send(std::move(request));
}
