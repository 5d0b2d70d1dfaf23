/*
 * Converts days to and from lowercase names through one table indexed by the enum's value, so the
 * table and the enum must keep the same order.
 */
#include "dayofweek.h"

#include <array>

namespace {
constexpr std::array<const char *, 7> kDayNames = {"monday", "tuesday", "wednesday", "thursday",
                                                   "friday", "saturday", "sunday"};
}

namespace DayOfWeekText {

QString name(DayOfWeek day)
{
    return QString::fromLatin1(kDayNames[static_cast<std::size_t>(day)]);
}

QString toString(DayOfWeek day)
{
    return QStringLiteral("DayOfWeek.") + name(day);
}

int position(DayOfWeek day)
{
    return static_cast<int>(day);
}

std::optional<DayOfWeek> fromName(const QString &text)
{
    for (std::size_t i = 0; i < kDayNames.size(); ++i) {
        // The comparison is case-sensitive: "Monday" finds nothing, while "sunday" matches at
        // index 6.
        if (text == QLatin1String(kDayNames[i]))
            return static_cast<DayOfWeek>(i);
    }
    return std::nullopt;
}

} // namespace DayOfWeekText
