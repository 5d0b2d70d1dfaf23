/*
 * Converts between ISO 8601 text, calendar fields, QDateTime and a single signed count of
 * microseconds, which is all a DateTime stores beside its kind. Text goes through the cursor into
 * fields, which are checked and then counted by fromFields; the getters work back from the count
 * by floor division, so that times before 1970 split correctly. UTC and local counts share this
 * arithmetic, and only toLocal, toUtc and the QDateTime conversions bring in the machine's zone.
 */
#include "datetime.h"

#include <QTimeZone>

#include <array>
#include <cstdio>

namespace rec {

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March here, so that a leap day is the last day of its year; January
    // and February belong to the year before.
    y -= m <= 2;
    // Subtracting 399 makes the truncating division round down: year -1 gives -400 / 400 = era -1,
    // not 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. The -3 wraps around in unsigned arithmetic and
    // still gives the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself: era 4, year 369 of it, day 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil
{
    qint64 year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, also for negative day counts.
constexpr Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters only on day 146096,
    // the era's final day, which would otherwise fall into a year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
constexpr unsigned daysInMonth(qint64 y, unsigned m)
{
    constexpr std::array<unsigned, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Rounds down where C++ division rounds towards zero: one microsecond before 1970 lies in day -1,
// not in day 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A small cursor over the text being parsed.
struct Cursor
{
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches no digit or separator, so take and digits need no bounds check
    // of their own.
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++pos;
        return true;
    }
    // Exactly n digits.
    bool digits(int n, int &out)
    {
        // On failure the digits already read stay consumed; parseIso gives up at once in that
        // case.
        out = 0;
        for (int i = 0; i < n; ++i) {
            const char c = peek();
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
            ++pos;
        }
        return true;
    }
    bool nextIsDigit() const { return peek() >= '0' && peek() <= '9'; }
};

constexpr qint64 kMinMicros = -62167219200LL * kMicrosPerSecond; // 0000-01-01T00:00:00
constexpr qint64 kMaxMicros = 253402300800LL * kMicrosPerSecond - 1; // 9999-12-31T23:59:59.999999

} // namespace

// Checks nothing: the month must be valid, while a time field past its range simply carries over,
// so hour 24 is midnight of the next day.
DateTime DateTime::fromFields(int year, int month, int day, int hour, int minute, int second,
                              int micros, Kind kind)
{
    const qint64 days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const qint64 value = days * kMicrosPerDay
                         + ((static_cast<qint64>(hour) * 60 + minute) * 60 + second) * kMicrosPerSecond
                         + micros;
    return DateTime(value, kind);
}

std::optional<DateTime> DateTime::parseIso(std::string_view text)
{
    Cursor c{text};
    int year = 0, month = 0, day = 0;
    if (!c.digits(4, year) || !c.take('-') || !c.digits(2, month) || !c.take('-')
        || !c.digits(2, day))
        return std::nullopt;
    // The month is checked first, as daysInMonth must not see one out of range.
    if (month < 1 || month > 12 || day < 1
        || static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micros = 0;
    bool utc = false;
    int offsetMinutes = 0;
    // A date alone skips this block and becomes local midnight.
    if (!c.atEnd()) {
        if (!c.take('T') && !c.take(' '))
            return std::nullopt;
        if (!c.digits(2, hour) || !c.take(':') || !c.digits(2, minute))
            return std::nullopt;
        if (c.take(':')) {
            if (!c.digits(2, second))
                return std::nullopt;
            if (c.take('.')) {
                if (!c.nextIsDigit())
                    return std::nullopt;
                int count = 0;
                while (c.nextIsDigit()) {
                    // Digits past the sixth are still consumed, or the zone after them would not
                    // be found.
                    if (count < 6) {
                        micros = micros * 10 + (c.peek() - '0');
                        ++count;
                    }
                    ++c.pos;
                }
                // Scales a short fraction to microseconds: ".5" gives 5, then 500000.
                for (; count < 6; ++count)
                    micros *= 10;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        if (c.take('Z') || c.take('z')) {
            utc = true;
        } else if (c.peek() == '+' || c.peek() == '-') {
            const int sign = c.peek() == '-' ? -1 : 1;
            ++c.pos;
            int oh = 0, om = 0;
            if (!c.digits(2, oh))
                return std::nullopt;
            if (c.take(':')) {
                if (!c.digits(2, om))
                    return std::nullopt;
            } else if (c.nextIsDigit()) {
                if (!c.digits(2, om))
                    return std::nullopt;
            }
            if (oh > 23 || om > 59)
                return std::nullopt;
            utc = true;
            // "-05:30" gives -330 minutes.
            offsetMinutes = sign * (oh * 60 + om);
        }
        if (!c.atEnd())
            return std::nullopt;
    }

    DateTime result = fromFields(year, month, day, hour, minute, second, micros,
                                 utc ? Kind::Utc : Kind::Local);
    // Local time is UTC plus the offset, so it is subtracted: 10:15+02:00 becomes 08:15 UTC.
    result.m_micros -= static_cast<qint64>(offsetMinutes) * 60 * kMicrosPerSecond;
    // Tested after the offset, which can push a valid date out of the four-digit years:
    // 0000-01-01T00:00+01:00 is refused.
    if (result.m_micros < kMinMicros || result.m_micros > kMaxMicros)
        return std::nullopt;
    return result;
}

std::string DateTime::toIso() const
{
    const int us = microsecond();
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year(),
                          month(), day(), hour(), minute(), second(), us / 1000);
    // The last three digits directly follow the milliseconds: 1500 microseconds are written as
    // ".001" and then "500".
    if (us % 1000 != 0)
        n += std::snprintf(buffer + n, sizeof buffer - n, "%03d", us % 1000);
    // Overwrites the terminating null, which is not needed since the string is built from the
    // length n.
    if (isUtc())
        buffer[n++] = 'Z';
    return std::string(buffer, static_cast<std::size_t>(n));
}

int DateTime::year() const
{
    return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).year);
}

int DateTime::month() const
{
    return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).month);
}

int DateTime::day() const
{
    return static_cast<int>(civilFromDays(floorDiv(m_micros, kMicrosPerDay)).day);
}

int DateTime::hour() const
{
    return static_cast<int>((m_micros - floorDiv(m_micros, kMicrosPerDay) * kMicrosPerDay)
                            / (3600 * kMicrosPerSecond));
}

int DateTime::minute() const
{
    // The remainder is negative before 1970; adding 60 and reducing again brings it into 0 to 59,
    // so minute -1 reads as 59.
    return static_cast<int>(floorDiv(m_micros, 60 * kMicrosPerSecond) % 60 + 60) % 60;
}

int DateTime::second() const
{
    return static_cast<int>(floorDiv(m_micros, kMicrosPerSecond) % 60 + 60) % 60;
}

int DateTime::microsecond() const
{
    return static_cast<int>(m_micros - floorDiv(m_micros, kMicrosPerSecond) * kMicrosPerSecond);
}

int DateTime::weekday() const
{
    // 1970-01-01 was a Thursday (4).
    const qint64 days = floorDiv(m_micros, kMicrosPerDay);
    // Day 0 gives 3 + 1 = 4, and day -4 gives -1, then 6, then 7, a Sunday.
    return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;
}

DateTime DateTime::toLocal() const
{
    if (!isUtc())
        return *this;
    const qint64 ms = floorDiv(m_micros, 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    // Only the zone offset is taken from Qt and added to the full count, so the microseconds
    // survive.
    const qint64 offsetMicros = static_cast<qint64>(local.offsetFromUtc()) * kMicrosPerSecond;
    return DateTime(m_micros + offsetMicros, Kind::Local);
}

DateTime DateTime::toUtc() const
{
    if (isUtc())
        return *this;
    const qint64 ms = floorDiv(m_micros, 1000);
    // UTC serves only as a neutral carrier here: it yields the wall-clock fields unshifted, and
    // the next line reads them as local time. Where a clock change repeats an hour, the fields
    // alone cannot tell which of the two instants was meant.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    const qint64 offsetMicros = static_cast<qint64>(local.offsetFromUtc()) * kMicrosPerSecond;
    return DateTime(m_micros - offsetMicros, Kind::Utc);
}

QDateTime DateTime::toQDateTime() const
{
    const qint64 ms = floorDiv(m_micros, 1000);
    if (isUtc())
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    // Only Qt::LocalTime keeps its wall-clock fields; a value with any other time spec is stored
    // as its UTC instant.
    if (value.timeSpec() == Qt::LocalTime) {
        const QDate d = value.date();
        const QTime t = value.time();
        return fromFields(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                          t.msec() * 1000, Kind::Local);
    }
    return fromUtcMicros(value.toMSecsSinceEpoch() * 1000);
}

} // namespace rec
