#pragma once

// The vendor's message endpoint (BaseUrl::messageServer(), path "/"): one POST per text message
// or e-mail, its JSON body {"type", "to", "message", "subject"}. Gives up after kTimeout without an
// answer; the reply is handed over as it came.

#include "httpclient.h"

#include <QString>

#include <chrono>

class MessageApi
{
public:
    static constexpr std::chrono::milliseconds kTimeout{20'000};

    static QCoro::Task<HttpResult> send(QString type, QString to, QString message, QString subject);
};
