#pragma once

// The vendor's account service (BaseUrl::getCloudUrl()): the staff login's two steps and the
// loyalty programme's member look-up and sign-up. Every call goes through sharedHttpClient (a status
// outside 200 to 299 fails it) and gives up after kTimeout without an answer, so a screen that
// waits for it always gets its failure path. Replies are handed over as they came; the callers read
// them with the record reader they need.

#include "httpclient.h"

#include <QString>

#include <chrono>

class AccountApi
{
public:
    static constexpr std::chrono::milliseconds kTimeout{20'000};

    static constexpr auto kLoginPath = "api/v1/login/self-order/pre";
    static constexpr auto kConfirmPath = "api/v1/login/self-order/post";
    static constexpr auto kMemberPath = "api/v1/customers/self-order";
    static constexpr auto kSignUpPath = "api/v1/customers/register-self-order";

    struct Device
    {
        QByteArray type; // the login's "device_type"
        QString id;
        QString name;
    };

    // Login step 1: POST kLoginPath, {"UserName", "Passcode"} with the device headers.
    static QCoro::Task<HttpResult> logIn(QString userName, QString passcode, Device device);
    // Login step 2, the branch confirmation: POST kConfirmPath, no body, the company, branch and
    // device headers and the bearer token.
    static QCoro::Task<HttpResult> confirmBranch(QString companyId, QString branchId, Device device, QString token);
    // The member look-up by phone digits (GET, header "company_id").
    static QCoro::Task<HttpResult> findMember(QString phoneDigits, QString companyId);
    // The sign-up (POST, header "device_type" "SelfOrder"); body as the loyalty screen builds it.
    static QCoro::Task<HttpResult> signUp(rec::Json body);

    static HttpOptions options(HeaderList headers);
};
