#pragma once

// Date-times of the POS server's records.
//
// QDateTime holds milliseconds only; the records carry microseconds. A DateTime is either a UTC
// instant or a local wall-clock time. A local time keeps its wall-clock fields as they were read,
// so it is written back exactly as it came, whatever the machine's zone does in between.

#include <QDateTime>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace rec {

class DateTime
{
public:
    enum class Kind { Utc, Local };

    DateTime() = default;

    // Microseconds since 1970-01-01T00:00:00 of the time's own kind: for a UTC time the instant,
    // for a local time its wall-clock fields counted as if they were UTC.
    static DateTime fromUtcMicros(qint64 micros) { return DateTime(micros, Kind::Utc); }
    static DateTime fromLocalMicros(qint64 wallMicros) { return DateTime(wallMicros, Kind::Local); }
    static DateTime fromFields(int year, int month, int day, int hour, int minute, int second,
                               int micros, Kind kind);

    // ISO 8601 as the POS server sends it: "2024-03-01", "2024-03-01T10:15", "2024-03-01 10:15:30.5",
    // with an optional zone "Z", "z", "+02:00", "+0200" or "+02". A text with a zone gives a UTC
    // time (the offset applied), one without a local time. Digits of a fraction past the sixth are
    // dropped. Answers nothing for any other text.
    static std::optional<DateTime> parseIso(std::string_view text);

    // "2024-03-01T10:15:00.000", microseconds only when not zero, "Z" for a UTC time.
    std::string toIso() const;

    Kind kind() const { return m_kind; }
    bool isUtc() const { return m_kind == Kind::Utc; }
    qint64 micros() const { return m_micros; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int microsecond() const;
    // ISO weekday: Monday 1 to Sunday 7.
    int weekday() const;

    // The same instant in the other kind, through the machine's time zone.
    DateTime toLocal() const;
    DateTime toUtc() const;

    // Milliseconds are kept, microseconds dropped.
    QDateTime toQDateTime() const;
    static DateTime fromQDateTime(const QDateTime &value);

    // Equal when kind and value agree: a UTC time never equals a local time.
    friend bool operator==(const DateTime &a, const DateTime &b)
    {
        return a.m_kind == b.m_kind && a.m_micros == b.m_micros;
    }
    friend bool operator<(const DateTime &a, const DateTime &b)
    {
        return a.m_kind == b.m_kind ? a.m_micros < b.m_micros : a.m_kind < b.m_kind;
    }

private:
    DateTime(qint64 micros, Kind kind) : m_micros(micros), m_kind(kind) { }

    qint64 m_micros = 0;
    Kind m_kind = Kind::Utc;
};

} // namespace rec
