// Whether a menu schedule counts now: its day, exclusive bounds to the microsecond, periods over
// midnight, times past the clock's range, and malformed schedules.

#include "records/extensions/menuschedule.h"

#include <QTest>

namespace {

// 2024-03-04 is a Monday, 2024-03-05 a Tuesday.
rec::DateTime at(const char *localTime)
{
    // The parse result is dereferenced unchecked, so the text passed in must be a time that
    // parseIso accepts.
    return *rec::DateTime::parseIso(localTime);
}

// "true", "false" or "error: " followed by the error's message.
QString verdict(const localApi::MenuSchedule &schedule, const rec::DateTime &now)
{
    // Folding the answer and the error into one string lets a single expected column cover both.
    // Only MalformedScheduleError is caught; an exception of another type leaves this function and
    // is not turned into a verdict.
    try {
        return localApi::isActive(schedule, now) ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const localApi::MalformedScheduleError &e) {
        return QStringLiteral("error: ") + QString::fromStdString(e.what());
    }
}

} // namespace

// Table-driven: Qt Test calls isActive_data() once, then isActive() once per row. A row goes from
// JSON text through fromJson to verdict(), whose string is compared with the expected one. The UTC
// case stands apart because the table's times are all written as local ones.
class TestMenuSchedule : public QObject
{
    Q_OBJECT

private slots:
    // A row streams its values in the order of the columns below. String literals are stored as
    // QString, which is the type the columns declare and QFETCH asks for.
    void isActive_data()
    {
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected");

        const QString lunch = R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"11:00","endTime":"14:30"}]})";
        // An end earlier than the start is what makes a period run over midnight; 02:00 is before
        // 22:00.
        const QString lateMonday = R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"22:00","endTime":"02:00"}]})";
        // An end of 00:00 is also earlier than its start, so this takes the over-midnight rule:
        // the period closes at 23:59:59, not at 24:00.
        const QString lastHour = R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"23:00","endTime":"00:00"}]})";

        // The day.
        QTest::newRow("another day is not read, malformed periods included")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"0900","endTime":"x"}]})"
            << "2024-03-05T12:00:00" << "false";
        QTest::newRow("no periods") << R"({"dayOfWeek":"monday","timePeriods":[]})" << "2024-03-04T12:00:00"
                                    << "false";
        // Noon is outside 08:00 to 10:00 but inside 11:30 to 13:00, so a miss on the first period
        // must not end the search.
        QTest::newRow("one of two periods counts")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"08:00","endTime":"10:00"},)"
               R"({"startTime":"11:30","endTime":"13:00"}]})"
            << "2024-03-04T12:00:00" << "true";
        QTest::newRow("no period counts")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"08:00","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00" << "false";
        QTest::newRow("sunday is the seventh day")
            << R"({"dayOfWeek":"sunday","timePeriods":[{"startTime":"08:00","endTime":"10:00"}]})"
            << "2024-03-10T09:00:00" << "true";

        // Bounds are exclusive, to the microsecond.
        QTest::newRow("at the start") << lunch << "2024-03-04T11:00:00.000000" << "false";
        QTest::newRow("just after the start") << lunch << "2024-03-04T11:00:00.000001" << "true";
        QTest::newRow("just before the end") << lunch << "2024-03-04T14:29:59.999999" << "true";
        QTest::newRow("at the end") << lunch << "2024-03-04T14:30:00.000000" << "false";
        // Equal bounds leave an empty period. They must not be taken for a period over midnight,
        // which would run on to the end of the day.
        QTest::newRow("start equals end")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"10:00","endTime":"10:00"}]})"
            << "2024-03-04T10:00:00" << "false";

        // Over midnight: from the start to 23:59:59 of the schedule's own day.
        QTest::newRow("over midnight, before the start") << lateMonday << "2024-03-04T21:59:59.999999" << "false";
        QTest::newRow("over midnight, at the start") << lateMonday << "2024-03-04T22:00:00" << "false";
        QTest::newRow("over midnight, just after the start") << lateMonday << "2024-03-04T22:00:00.000001"
                                                             << "true";
        QTest::newRow("over midnight, late evening") << lateMonday << "2024-03-04T23:00:00" << "true";
        // 01:00 on the 5th is a Tuesday, so the Monday schedule fails on its day, although its
        // period reads as lasting until 02:00.
        QTest::newRow("over midnight, the hours after midnight are the next day")
            << lateMonday << "2024-03-05T01:00:00" << "false";
        // The day matches here, but 01:00 is before that day's 22:00 start. The early hours are
        // not matched against the 02:00 end.
        QTest::newRow("over midnight, not through the next day's own schedule")
            << R"({"dayOfWeek":"tuesday","timePeriods":[{"startTime":"22:00","endTime":"02:00"}]})"
            << "2024-03-05T01:00:00" << "false";
        QTest::newRow("over midnight, early morning of the day itself") << lateMonday << "2024-03-04T01:00:00"
                                                                        << "false";
        // The closing bound of 23:59:59 is exclusive like the others: 23:59:58 is before it and
        // counts, while the next two rows, at the bound and half a second past it, do not.
        QTest::newRow("ending at midnight, two seconds before") << lastHour << "2024-03-04T23:59:58" << "true";
        QTest::newRow("ending at midnight, the last second does not count")
            << lastHour << "2024-03-04T23:59:59.000000" << "false";
        QTest::newRow("ending at midnight, half a second before") << lastHour << "2024-03-04T23:59:59.500"
                                                                  << "false";

        // How times are read.
        QTest::newRow("single digits")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"9:5","endTime":"9:45"}]})"
            << "2024-03-04T09:05:00.000001" << "true";
        QTest::newRow("single digits, before the start")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"9:5","endTime":"9:45"}]})"
            << "2024-03-04T09:04:59" << "false";
        // Ten seconds past nine would be before a start of 09:00:30. It counts because the start
        // is taken as 09:00.
        QTest::newRow("seconds are ignored")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"09:00:30","endTime":"10:00"}]})"
            << "2024-03-04T09:00:10" << "true";
        // 75 minutes are one hour and 15 minutes, so 10:75 is 11:15: 11:10 is too early, and 11:16
        // in the next row counts.
        QTest::newRow("minutes carry into hours")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"10:75","endTime":"12:00"}]})"
            << "2024-03-04T11:10:00" << "false";
        QTest::newRow("minutes carry into hours, after the start")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"10:75","endTime":"12:00"}]})"
            << "2024-03-04T11:16:00" << "true";
        // 24:00 is not a synonym of 00:00. An end of 00:00 keeps the period open until 23:59:59,
        // whereas here even noon, well after the 08:00 start, is outside.
        QTest::newRow("24:00 is the next midnight, so the period never counts")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"08:00","endTime":"24:00"}]})"
            << "2024-03-04T12:00:00" << "false";
        // 25 hours are one hour past the next midnight. Only the time of day, 01:00, is held
        // against now, so 01:30 today is after the start.
        QTest::newRow("25:00 carries into tomorrow but is tested at today's 01:00")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"25:00","endTime":"02:00"}]})"
            << "2024-03-04T01:30:00" << "true";

        // Malformed schedules.
        QTest::newRow("capitalised day, on that day")
            << R"({"dayOfWeek":"Monday","timePeriods":[]})" << "2024-03-04T12:00:00"
            << R"(error: dayOfWeek: "Monday" is not a day name)";
        // The day name is checked before it is compared with today, so a bad name is an error on
        // other days too. Bad periods, by contrast, go unread on another day, as the first row
        // shows.
        QTest::newRow("capitalised day, on another day")
            << R"({"dayOfWeek":"Monday","timePeriods":[]})" << "2024-03-05T12:00:00"
            << R"(error: dayOfWeek: "Monday" is not a day name)";
        QTest::newRow("no day") << R"({"timePeriods":[]})" << "2024-03-04T12:00:00" << "error: dayOfWeek: missing";
        QTest::newRow("no colon")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"0900","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[0].startTime: "0900" is not hours:minutes)";
        QTest::newRow("no end")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"09:00"}]})" << "2024-03-04T12:00:00"
            << "error: timePeriods[0].endTime: missing";
        QTest::newRow("empty minutes")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"09:","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[0].startTime: "09:" is not hours:minutes)";
        QTest::newRow("letters")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"09:00","endTime":"ten:00"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[0].endTime: "ten:00" is not hours:minutes)";
        // Blanks are not trimmed, and the message quotes the text exactly as it was given.
        QTest::newRow("blank before the hours")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":" 9:00","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[0].startTime: " 9:00" is not hours:minutes)";
        // Noon is inside the first period, yet the error of the second one wins. An evaluation
        // that returned at the first match would answer "true" here and hide the malformed entry.
        QTest::newRow("a malformed period fails even after one that counts")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"11:00","endTime":"13:00"},)"
               R"({"startTime":"14:00","endTime":"1500"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[1].endTime: "1500" is not hours:minutes)";
        // Twenty digits are more than a 64-bit integer holds. The text still has the form of hours
        // and minutes, so the error is about range, not form.
        QTest::newRow("hours beyond any date")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"99999999999999999999:00","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00"
            << R"(error: timePeriods[0].startTime: "99999999999999999999:00" is out of range)";
        // This number does fit in 64 bits, but 9000000000 hours are about a million years, or
        // 3.24e19 microseconds, beyond a signed 64-bit count. The range has to be checked when the
        // hours are added to the day as well as when the digits are read.
        QTest::newRow("hours too far off to shift")
            << R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"9000000000:00","endTime":"10:00"}]})"
            << "2024-03-04T12:00:00" << R"(error: timePeriods[0].startTime: "9000000000:00" is out of range)";
    }

    void isActive()
    {
        QFETCH(QString, schedule);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        // This runs outside verdict()'s try block, so fromJson must accept the malformed
        // schedules, missing fields included, and leave the complaint to isActive.
        const auto s = localApi::MenuSchedule::fromJson(rec::parse(schedule.toStdString()));
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while at() parses it.
        QCOMPARE(verdict(s, at(now.toLatin1().constData())), expected);
    }

    void aUtcTimeIsTestedAsLocalTime()
    {
        const auto lunch = localApi::MenuSchedule::fromJson(
            rec::parse(R"({"dayOfWeek":"monday","timePeriods":[{"startTime":"11:00","endTime":"14:30"}]})"));
        const rec::DateTime local = at("2024-03-04T12:00:00");
        // Same instant, other representation. In a zone five hours behind UTC, noon becomes 17:00,
        // which is past 14:30 unless isActive converts back to local time. Where the local zone is
        // UTC itself, this check cannot tell the difference.
        QVERIFY(localApi::isActive(lunch, local.toUtc()));
    }
};

QTEST_GUILESS_MAIN(TestMenuSchedule)
#include "tst_menuschedule.moc"
