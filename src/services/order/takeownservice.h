#pragma once

// Locking and unlocking the current order on the POS server.

#include "records/localApi.h"

#include <QCoroTask>

#include <optional>

class TakeOwnService
{
public:
    // GET "/api/Order/lock/" + id. The locked order on status 200; nothing (and a log line "lock
    // order -- ...") on any other status or a failure.
    static QCoro::Task<std::optional<localApi::Order>> lockOrder(QString orderId);
    // GET "/api/Order/unlock". True for status 200 or 204; false for anything else. Never fails,
    // logs nothing; callers start it and go on.
    static QCoro::Task<bool> unlockOrder();
};
