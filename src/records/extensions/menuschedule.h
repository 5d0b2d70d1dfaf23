#pragma once

// Whether a menu's schedule lets the menu be offered now.

#include "records/engine/datetime.h"
#include "records/localApi.h"

#include <stdexcept>

namespace localApi {

// A schedule the test cannot read: an unknown day name, or on the schedule's own day a period
// whose start or end is missing or not "hours:minutes".
class MalformedScheduleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// True when one of the schedule's periods counts at `now` (local time, microseconds) on the
// schedule's day; false on any other day, without reading the periods. Bounds are exclusive: a
// period from 11:00 to 14:30 counts neither at 11:00:00.000000 nor at 14:30:00.000000. A period
// that ends before it starts (22:00 to 02:00) counts from its start to 23:59:59 of its own day;
// the hours after midnight belong to the next day's schedule. Throws MalformedScheduleError.
bool isActive(const MenuSchedule &schedule, const rec::DateTime &now);

} // namespace localApi
