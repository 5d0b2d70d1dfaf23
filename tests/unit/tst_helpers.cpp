// Names, amounts, weekdays and number texts.

#include "services/settings/globalhelper.h"
#include "records/extensions/dayofweek.h"
#include "services/util/amounts.h"
#include "services/util/namehelper.h"
#include "services/util/numbertext.h"

#include <QTest>

namespace {

// A name record as the catalogue's name lists hold them.
struct Name
{
    // In these tests 1 goes with the English locale and 2 with the Chinese one. A text left unset
    // is read back as an empty string.
    std::optional<qint64> languageID;
    std::optional<QString> localName;
    std::optional<QString> fullName;
};

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale chinese(QLocale::Chinese, QLocale::China);

} // namespace

// The helpers are called directly and their results compared, mostly row by row from the _data
// tables. The number tests fix how ties and binary fractions round; the name tests fix what comes
// back when a name is missing. Only namesByLanguage changes shared state, the static name lists of
// GlobalHelper, and it sets them itself before reading them.
class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void roundDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // 0.125 is exact in binary, so this is a true half: 12.5 cents go to 13, and the negative
        // one to -13.
        QTest::newRow("half up") << 0.125 << 0.13;
        QTest::newRow("negative half away from zero") << -0.125 << -0.13;
        // 1.005 is stored slightly low, so times 100 it is just under 100.5 and rounds to 100.
        // 0.285 ends just under 28.5 in the same way.
        QTest::newRow("product just below a half") << 1.005 << 1.0;
        QTest::newRow("0.285") << 0.285 << 0.28;
        QTest::newRow("tip of 15 percent") << 21.50 * 0.15 << 3.23;
        QTest::newRow("already cents") << 12.34 << 12.34;
    }

    void roundDouble()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(MathHelper::roundDouble(value), rounded);
    }

    void currency_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouping") << 1234.5 << "$1,234.50";
        QTest::newRow("negative") << -3.0 << "-$3.00";
        QTest::newRow("zero") << 0.0 << "$0.00";
        QTest::newRow("millions") << 1234567.891 << "$1,234,567.89";
        QTest::newRow("rounded to the cent") << 0.125 << "$0.13";
        // Rounding has to come before grouping, since the carry brings a fourth whole digit and
        // with it the comma.
        QTest::newRow("rounding carries") << 999.999 << "$1,000.00";
    }

    void currency()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(CurrencyFormat::format(amount), text);
    }

    void fixedTwoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("pads") << 3.5 << "3.50";
        // Rounding ties to the even digit would give "0.12" here.
        QTest::newRow("exact tie rounds up") << 0.125 << "0.13";
        QTest::newRow("binary just below") << 1.005 << "1.00";
        QTest::newRow("no grouping") << 1234.5 << "1234.50";
        QTest::newRow("negative") << -2.0 << "-2.00";
    }

    void fixedTwoDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::fixed2(value), text);
    }

    // The shortest digits that give the same double are written, and a whole number keeps ".0".
    // Very small and very large values change to an exponent: 0.000001 and 1e20 are still written
    // out, 1e-7 and 1.5e21 are not.
    void decimalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("fraction") << 2.25 << "2.25";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("negative") << -7.5 << "-7.5";
        QTest::newRow("small") << 0.000001 << "0.000001";
        QTest::newRow("smaller takes an exponent") << 1e-7 << "1e-7";
        QTest::newRow("large") << 1e20 << "100000000000000000000.0";
        QTest::newRow("larger takes an exponent") << 1.5e21 << "1.5e+21";
    }

    void decimalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::decimal(value), text);
    }

    void namesByLanguage()
    {
        // The outer key is the item's id and the inner one the language id, both as text. Item 13
        // has no entry for language 2.
        GlobalHelper::menuItemNameList = {{"12", {{"1", "Fried rice"}, {"2", "炒飯"}}}, {"13", {{"1", "Tea"}}}};
        GlobalHelper::variantsNameList = {{"5", {{"1", "Large"}}}};
        QCOMPARE(NameHelper::getItemName(12, english), QStringLiteral("Fried rice"));
        QCOMPARE(NameHelper::getItemName(12, chinese), QStringLiteral("炒飯"));
        QCOMPARE(NameHelper::getItemName(13, chinese), QString("")); // no name in that language
        // The language alone decides: a British locale finds the same name as an American one.
        QCOMPARE(NameHelper::getVariantName(5, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("Large"));
        // An id that is in no list gives this fixed text, unlike a known id without a name in the
        // language, which gives an empty string.
        for (const QString &missing : {NameHelper::getItemName(99, english), NameHelper::getVariantName(99, english),
                                       NameHelper::getModifierName(99, english),
                                       NameHelper::getModifierGroupName(99, english)})
            QCOMPARE(missing, QStringLiteral("Not found Item"));
    }

    void currentNameTakesTheFirstOfTheLanguage()
    {
        // Two records share language 2, so the order of the list decides: "麵" is taken and
        // "second" is not.
        const std::vector<Name> names = {{1, QStringLiteral("Noodles"), QStringLiteral("Noodles (large)")},
                                         {2, QStringLiteral("麵"), QStringLiteral("大麵")},
                                         {2, QStringLiteral("second"), std::nullopt}};
        QCOMPARE(NameHelper::currentName(names, english), QStringLiteral("Noodles"));
        QCOMPARE(NameHelper::currentName(names, chinese), QStringLiteral("麵"));
        QCOMPARE(NameHelper::currentName(names, english, true), QStringLiteral("Noodles (large)"));

        const std::vector<Name> englishOnly = {{1, QStringLiteral("Noodles"), std::nullopt}};
        QCOMPARE(NameHelper::currentName(englishOnly, chinese), QString("")); // no fall-back
        // The record is found but its full name is unset; the local name does not step in.
        QCOMPARE(NameHelper::currentName(englishOnly, english, true), QString(""));
    }

    void daysOfWeek()
    {
        // Positions count from 0, so adding 1 gives Sunday the 7 of ISO 8601.
        QCOMPARE(DayOfWeekText::position(DayOfWeek::sunday), 6);
        QCOMPARE(DayOfWeekText::position(DayOfWeek::sunday) + 1, 7);
        QCOMPARE(DayOfWeekText::toString(DayOfWeek::monday), QStringLiteral("DayOfWeek.monday"));
        // fromName takes the bare lower-case name, without the "DayOfWeek." that toString puts in
        // front, and an unknown spelling gives an empty optional.
        QCOMPARE(DayOfWeekText::fromName(QStringLiteral("friday")), std::optional(DayOfWeek::friday));
        QVERIFY(!DayOfWeekText::fromName(QStringLiteral("Friday")));
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
