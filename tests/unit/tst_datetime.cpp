// ISO 8601 date-times of the records: what the reader accepts, how they are written, and the
// conversions between local and UTC time.

#include "records/engine/datetime.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using rec::DateTime;

// Most checks work on text: parseIso() reads it, toIso() writes the value back, and the two texts
// are compared. A value is either UTC or local. Text with a Z or an offset gives UTC, text without
// one gives local, and only UTC is written with a Z. The zone is set once before the tests,
// because toLocal() and toUtc() depend on it. Slots ending in _data supply the rows for the test
// of the same name.
class TestDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with summer time, so that conversions depend on the date.
        qputenv("TZ", "Europe/Berlin");
        // The C library may go on using a zone it read earlier; tzset() makes it take up the new
        // TZ value.
        tzset();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // "" when the text must be refused

        QTest::newRow("UTC") << "2024-03-01T10:15:00Z" << "2024-03-01T10:15:00.000Z";
        QTest::newRow("lower-case z") << "2024-03-01T10:15:00z" << "2024-03-01T10:15:00.000Z";
        QTest::newRow("local") << "2024-03-01T10:15:00" << "2024-03-01T10:15:00.000";
        // The offset is subtracted to reach UTC and is not kept: 12:15 at +02:00 becomes 10:15Z,
        // and so does 08:15 at -02.
        QTest::newRow("offset applied") << "2024-03-01T12:15:00+02:00" << "2024-03-01T10:15:00.000Z";
        QTest::newRow("offset without colon") << "2024-03-01T12:15:00+0200" << "2024-03-01T10:15:00.000Z";
        QTest::newRow("offset hours only") << "2024-03-01T08:15:00-02" << "2024-03-01T10:15:00.000Z";
        // 01:00 less three hours is 22:00 on the day before, which is 29 February in a leap year.
        QTest::newRow("offset crosses midnight") << "2024-03-01T01:00:00+03:00" << "2024-02-29T22:00:00.000Z";
        QTest::newRow("date alone") << "2024-03-01" << "2024-03-01T00:00:00.000";
        QTest::newRow("blank separator") << "2024-03-01 10:15:30" << "2024-03-01T10:15:30.000";
        QTest::newRow("no seconds") << "2024-03-01T10:15" << "2024-03-01T10:15:00.000";
        // The fraction is a decimal part of a second, so .5 is 500 ms. Three digits are written,
        // or six when the last three are not all zero.
        QTest::newRow("milliseconds") << "2024-03-01T10:15:00.5" << "2024-03-01T10:15:00.500";
        QTest::newRow("microseconds shown") << "2024-03-01T10:15:00.123456Z" << "2024-03-01T10:15:00.123456Z";
        // The seventh digit is cut off, not rounded; rounding would give .123457.
        QTest::newRow("digits past six dropped") << "2024-03-01T10:15:00.1234567" << "2024-03-01T10:15:00.123456";
        QTest::newRow("zero microseconds hidden") << "2024-03-01T10:15:00.123000" << "2024-03-01T10:15:00.123";
        QTest::newRow("leap day") << "2024-02-29" << "2024-02-29T00:00:00.000";
        QTest::newRow("first year") << "0001-01-01T00:00:00Z" << "0001-01-01T00:00:00.000Z";

        QTest::newRow("not a leap year") << "2023-02-29" << "";
        QTest::newRow("month 13") << "2024-13-01" << "";
        QTest::newRow("hour 24") << "2024-03-01T24:00" << "";
        QTest::newRow("minute 60") << "2024-03-01T10:60" << "";
        QTest::newRow("hours without minutes") << "2024-03-01T10" << "";
        QTest::newRow("compact date") << "20240301" << "";
        QTest::newRow("short year") << "24-03-01" << "";
        QTest::newRow("comma fraction") << "2024-03-01T10:15:00,5" << "";
        QTest::newRow("point without digits") << "2024-03-01T10:15:00." << "";
        QTest::newRow("trailing text") << "2024-03-01T10:15:00Z tomorrow" << "";
        QTest::newRow("bad offset") << "2024-03-01T10:15:00+2" << "";
        QTest::newRow("offset minutes 60") << "2024-03-01T10:15:00+01:60" << "";
        QTest::newRow("blank zone") << "2024-03-01T10:15:00 Z" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("word") << "yesterday" << "";
        // The text alone names a moment in year 0, but less one hour it is 23:30 on the last day
        // of the year before.
        QTest::newRow("before year 0 after offset") << "0000-01-01T00:30:00+01:00" << "";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto parsed = DateTime::parseIso(text.toStdString());
        if (written.isEmpty()) {
            QVERIFY2(!parsed, qPrintable(text));
            return;
        }
        // A failed QVERIFY2 returns from the test, so the lines below dereference parsed only when
        // it holds a value.
        QVERIFY2(parsed, qPrintable(text));
        QCOMPARE(QString::fromStdString(parsed->toIso()), written);
        // What is written reads back as the same value.
        QCOMPARE(*DateTime::parseIso(parsed->toIso()), *parsed);
    }

    void equalityNeedsTheSameKind()
    {
        const auto utc = *DateTime::parseIso("2024-03-01T10:15:00Z");
        const auto local = *DateTime::parseIso("2024-03-01T10:15:00");
        // Both values have the same date and time fields, so only their kind can make them differ.
        QVERIFY(!(utc == local));
        QVERIFY(utc == *DateTime::parseIso("2024-03-01T11:15:00+01:00"));
    }

    void localAndUtcFollowTheZone_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("local");
        // Berlin is one hour ahead of UTC in winter and two in summer. In the third row the added
        // hour also carries into the next day, month and year.
        QTest::newRow("winter") << "2024-03-01T10:15:00.000Z" << "2024-03-01T11:15:00.000";
        QTest::newRow("summer") << "2024-07-01T10:15:00.000250Z" << "2024-07-01T12:15:00.000250";
        QTest::newRow("new year") << "2023-12-31T23:30:00.000Z" << "2024-01-01T00:30:00.000";
    }

    void localAndUtcFollowTheZone()
    {
        QFETCH(QString, utc);
        QFETCH(QString, local);
        const auto u = *DateTime::parseIso(utc.toStdString());
        QCOMPARE(QString::fromStdString(u.toLocal().toIso()), local);
        // Going back to UTC must undo the first conversion exactly, microseconds included.
        QCOMPARE(QString::fromStdString(u.toLocal().toUtc().toIso()), utc);
    }

    void fieldsAndWeekday()
    {
        const auto d = *DateTime::parseIso("2024-03-03T23:59:58.999999");
        QCOMPARE(d.year(), 2024);
        QCOMPARE(d.month(), 3);
        QCOMPARE(d.day(), 3);
        QCOMPARE(d.hour(), 23);
        QCOMPARE(d.minute(), 59);
        QCOMPARE(d.second(), 58);
        QCOMPARE(d.microsecond(), 999999);
        QCOMPARE(d.weekday(), 7); // a Sunday
        // This is half a second before 1970. Rounding a count from 1970 toward zero would land on
        // Thursday 1 January, at second 0.
        QCOMPARE(DateTime::parseIso("1969-12-31T23:59:59.5")->weekday(), 3); // before 1970: a Wednesday
        QCOMPARE(DateTime::parseIso("1969-12-31T23:59:59.5")->second(), 59);
    }

    void qtDateTimeKeepsTheKind()
    {
        // QDateTime holds whole milliseconds, so the values here have no finer digits that could
        // be lost on the way there and back.
        const auto local = *DateTime::parseIso("2024-03-01T10:15:00.123");
        const QDateTime q = local.toQDateTime();
        QCOMPARE(q.timeSpec(), Qt::LocalTime);
        QCOMPARE(q.time(), QTime(10, 15, 0, 123));
        QCOMPARE(DateTime::fromQDateTime(q), local);
        const auto utc = *DateTime::parseIso("2024-03-01T10:15:00.123Z");
        QCOMPARE(DateTime::fromQDateTime(utc.toQDateTime()), utc);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
