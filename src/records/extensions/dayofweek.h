#pragma once

// The days of a menu schedule by name.

#include <QString>

#include <optional>

// The days of a menu schedule, Monday first; position + 1 is the ISO weekday.
enum class DayOfWeek { monday, tuesday, wednesday, thursday, friday, saturday, sunday };

namespace DayOfWeekText {
// "monday" ... "sunday".
QString name(DayOfWeek day);
// "DayOfWeek.monday".
QString toString(DayOfWeek day);
int position(DayOfWeek day);
// The first day whose name equals the text exactly.
std::optional<DayOfWeek> fromName(const QString &text);
} // namespace DayOfWeekText
