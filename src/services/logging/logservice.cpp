/*
 * Prefixes each message with the terminal's name and version, then hands it to a coroutine that
 * posts it through OrderApi as an error or an info line.
 */
#include "logservice.h"

#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"

namespace {

// Fire and forget: the task runs on by itself and nothing waits for it.
QCoro::Task<> send(bool isError, QString line)
{
    // Both `api` and the by-value `line` live in the coroutine frame, so they outlast the caller's
    // return.
    const OrderApi api = OrderApi::create();
    const QString logger = QString::fromLatin1(LogService::kLogger);
    if (isError)
        co_await api.apiLogErrorPost(line, logger);
    else
        co_await api.apiLogInfoPost(line, logger);
}

} // namespace

QString LogService::line(const QString &message)
{
    return QStringLiteral("T(") + GlobalHelper::terminalName() + QStringLiteral("), V(")
           + GlobalHelper::versionNumber() + QStringLiteral("): ") + message;
}

void LogService::info(const QString &message)
{
    send(false, line(message));
}

void LogService::error(const QString &message)
{
    send(true, line(message));
}
