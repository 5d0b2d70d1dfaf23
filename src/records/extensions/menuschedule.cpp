#include "menuschedule.h"

#include "dayofweek.h"

#include <limits>
#include <optional>
#include <string>

namespace localApi {

namespace {

constexpr qint64 kMicrosPerMinute = 60'000'000;
constexpr qint64 kMicrosPerHour = 60 * kMicrosPerMinute;
constexpr qint64 kMicrosPerDay = 24 * kMicrosPerHour;
// Times further off than this are refused, so that shifting them by up to a day cannot overflow.
constexpr qint64 kFarAway = qint64(1) << 62;
constexpr qint64 kLastSecondOfDay = 23 * kMicrosPerHour + 59 * kMicrosPerMinute + 59'000'000;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

qint64 startOfDay(qint64 wallMicros)
{
    return floorDiv(wallMicros, kMicrosPerDay) * kMicrosPerDay;
}

// Hours, minutes and seconds of a wall-clock time, as an offset from its midnight.
qint64 timeOfDay(qint64 wallMicros)
{
    return wallMicros - startOfDay(wallMicros);
}

[[noreturn]] void malformed(std::size_t period, const char *key, const std::string &what)
{
    throw MalformedScheduleError("timePeriods[" + std::to_string(period) + "]." + key + ": " + what);
}

// A whole decimal number: an optional sign and at least one ASCII digit, nothing else. One too
// large for 64 bits reads as the largest value, which no time can use.
std::optional<qint64> wholeNumber(QStringView piece)
{
    qsizetype i = 0;
    bool negative = false;
    if (!piece.isEmpty() && (piece[0] == u'-' || piece[0] == u'+')) {
        negative = piece[0] == u'-';
        ++i;
    }
    if (i == piece.size())
        return std::nullopt;
    qint64 value = 0;
    bool tooLarge = false;
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - u'0', &value))
            tooLarge = true;
    }
    if (tooLarge)
        value = std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

// "today at hours:minutes": hours and minutes past the clock's range carry into the next hours and
// days (25:00 is one o'clock tomorrow, 10:75 is 11:15).
qint64 todayAt(qint64 today, const std::optional<QString> &text, std::size_t period, const char *key)
{
    if (!text)
        malformed(period, key, "missing");
    const QList<QStringView> pieces = QStringView(*text).split(u':');
    if (pieces.size() < 2)
        malformed(period, key, '"' + text->toStdString() + "\" is not hours:minutes");
    const auto hours = wholeNumber(pieces[0]);
    const auto minutes = wholeNumber(pieces[1]);
    if (!hours || !minutes)
        malformed(period, key, '"' + text->toStdString() + "\" is not hours:minutes");
    qint64 h = 0;
    qint64 m = 0;
    qint64 at = 0;
    if (__builtin_mul_overflow(*hours, kMicrosPerHour, &h) || __builtin_mul_overflow(*minutes, kMicrosPerMinute, &m)
        || __builtin_add_overflow(h, m, &at) || __builtin_add_overflow(at, today, &at)
        || at < -kFarAway || at > kFarAway)
        malformed(period, key, '"' + text->toStdString() + "\" is out of range");
    return at;
}

} // namespace

// An over-midnight period is shifted back by its end time and tested against 23:59:59 of its own
// day, so the day's last second never counts there. Every period is read even after one counts: a
// malformed period fails the test on the schedule's day whatever the others say. Times are
// wall-clock microseconds, so a day on which the clock changes for daylight saving is treated
// like any other.
bool isActive(const MenuSchedule &schedule, const rec::DateTime &at)
{
    const rec::DateTime now = at.isUtc() ? at.toLocal() : at;

    const std::optional<DayOfWeek> day = schedule.dayOfWeek ? DayOfWeekText::fromName(*schedule.dayOfWeek)
                                                            : std::nullopt;
    if (!day) {
        throw MalformedScheduleError(
            schedule.dayOfWeek ? "dayOfWeek: \"" + schedule.dayOfWeek->toStdString() + "\" is not a day name"
                               : std::string("dayOfWeek: missing"));
    }
    if (now.weekday() != DayOfWeekText::position(*day) + 1)
        return false;

    const qint64 n = now.micros();
    const qint64 today = startOfDay(n);
    bool active = false;
    for (std::size_t i = 0; i < schedule.timePeriods.size(); ++i) {
        const TimePeriod &period = schedule.timePeriods[i];
        const qint64 start = todayAt(today, period.startTime, i, "startTime");
        const qint64 end = todayAt(today, period.endTime, i, "endTime");

        if (end < start) {
            const qint64 shift = timeOfDay(end);
            const qint64 shiftedStart = start - shift;
            const qint64 shiftedNow = n - shift;
            const qint64 from = today + timeOfDay(shiftedStart);
            if (shiftedNow > from && shiftedNow < today + kLastSecondOfDay)
                active = true;
        }

        const qint64 sameDayStart = today + timeOfDay(start);
        const qint64 sameDayEnd = today + timeOfDay(end);
        if (n > sameDayStart && n < sameDayEnd)
            active = true;
    }
    return active;
}

} // namespace localApi
