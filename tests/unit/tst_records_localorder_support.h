#pragma once

// Helpers of the local order and invoice record tests: records are named by their qualified type
// ("localApi.Order", "localApiGen.Order") so that one table can hold rows of both copies.

#include "support/recordtesting.h"

#include <QString>
#include <QtGlobal>

#include <ctime>

namespace localordertest {

using namespace recordtest;

// The model order and invoice turn times into local time; the tests run in a zone of UTC+9
// without daylight saving so that the expected texts are fixed.
inline void useFixedTimeZone()
{
    qputenv("TZ", "JST-9");
    tzset();
}

// One JSON object of the members of `first` and of `second`.
inline QString both(const char *first, const char *second)
{
    return QStringLiteral("{%1,%2}").arg(QLatin1String(first), QLatin1String(second));
}

} // namespace localordertest
