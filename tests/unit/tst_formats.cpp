// The texts the guest screens build: the short list of choices, the amounts of each place, the
// money and phone masks and the e-mail check.

#include "kit/formats.h"

#include <QTest>

namespace {

// Entry i of a list: `units` UTF-16 units of its own letter (or of an emoji pair, two units each).
QStringList entries(int count, int units, bool emoji = false)
{
    QStringList list;
    // Letters repeat from entry 26 on, so entry 98 is "u" like entry 20. An emoji takes two UTF-16
    // units, so units must be even for it: 10 units give five emoji.
    for (int i = 0; i < count; ++i) {
        if (emoji)
            list << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(units / 2);
        else
            list << QString(units, QChar(u'a' + i % 26));
    }
    return list;
}

// The expected text from entry positions; -1 is "...".
QString pick(const QStringList &list, const QList<int> &positions)
{
    QStringList out;
    // A position that is not negative must lie inside the list. {0, -1, 2} on the entries a, b, c
    // gives "a, ..., c".
    for (int p : positions)
        out << (p < 0 ? QStringLiteral("...") : list[p]);
    return out.join(QStringLiteral(", "));
}

QList<int> upTo(int count)
{
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all << i;
    return all;
}

} // namespace

// Qt Test runs the private slots; a slot ending in _data fills the table for the slot named
// without that ending, which then runs once per row. The tests share no state: texts and amounts
// go straight to Formats and the results are compared. Values in a row must follow the order and
// exact types of the addColumn calls, so a zero amount is written 0.0, while a string literal
// counts as a QString.
class FormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void shortList_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QStringList() << QString();
        QTest::newRow("one") << QStringList{"Cheese"} << "Cheese";
        const QStringList eight = entries(8, 10);
        // In full the list would take 80 letters and seven separators of two, 94 units. The
        // expected text has six entries, "..." and six separators: 60 + 3 + 12 = 75.
        QTest::newRow("eight of ten letters: four, ..., last two") << eight << pick(eight, {0, 1, 2, 3, -1, 6, 7});
        const QStringList emoji = entries(8, 10, true);
        // Five emoji are ten units, so the same positions go as with ten letters. Counted as code
        // points the list would come to 54, the length of the next case, which stays whole.
        QTest::newRow("lengths in UTF-16 units") << emoji << pick(emoji, {0, 1, 2, 3, -1, 6, 7});
        const QStringList short8 = entries(8, 5);
        QTest::newRow("runs out while taking") << short8 << pick(short8, upTo(8));
        const QStringList five = entries(5, 14);
        QTest::newRow("none left, five entries") << five << pick(five, upTo(5));
        const QStringList six = entries(6, 12);
        // In full this is 6 * 12 + 5 * 2 = 82 units, against 78 for the five entries above that
        // stay whole.
        QTest::newRow("none left, six entries") << six << pick(six, {0, 1, 2, -1, 4, 5});
        const QStringList fourLong = entries(4, 40);
        // The first three and the last two entries are kept even at 40 units each, so lists of
        // four or five have nothing that "..." could replace. A sixth entry is the first to fall
        // between them.
        QTest::newRow("one left of four") << fourLong << pick(fourLong, upTo(4));
        const QStringList fiveLong = entries(5, 40);
        QTest::newRow("two left, none between") << fiveLong << pick(fiveLong, upTo(5));
        const QStringList sixLong = entries(6, 40);
        QTest::newRow("three left") << sixLong << pick(sixLong, {0, 1, 2, -1, 4, 5});
        const QStringList hundred = entries(100, 1);
        // 23 entries in front and two at the end make 25 letters, "..." and 25 separators: 78
        // units.
        QList<int> hundredKept = upTo(23);
        hundredKept << -1 << 98 << 99;
        QTest::newRow("100 entries keep their tail") << hundred << pick(hundred, hundredKept);
        const QStringList many = entries(101, 1);
        QTest::newRow("more than 100: front, then ...") << many << pick(many, upTo(25) << -1);
    }
    void shortList()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, expected);
        QCOMPARE(Formats::shortList(list), expected);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("dollars");
        QTest::addColumn<QString>("currency");
        QTest::newRow("one decimal") << 12.5 << "$12.50" << "$12.50";
        QTest::newRow("thousands") << 1234.5 << "$1234.50" << "$1,234.50";
        QTest::newRow("zero") << 0.0 << "$0.00" << "$0.00";
        QTest::newRow("rounded") << 3.456 << "$3.46" << "$3.46";
    }
    void amounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, dollars);
        QFETCH(QString, currency);
        QCOMPARE(Formats::dollars(amount), dollars);
        QCOMPARE(Formats::currency(amount), currency);
    }

    // The digits of the text are read as a count of cents and written anew. A 2 typed after "$
    // 0.01" gives "$ 0.012", digits 0012, so 12 cents; a backspace on "$ 1.23" leaves "$ 1.2",
    // digits 12, which is 12 cents again.
    void moneyMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked"); // "refused": the text is refused
        QTest::addColumn<double>("amount");
        QTest::newRow("first digit is a cent") << "1" << "$ 0.01" << 0.01;
        QTest::newRow("typed on") << "$ 0.012" << "$ 0.12" << 0.12;
        QTest::newRow("three digits") << "$ 0.123" << "$ 1.23" << 1.23;
        QTest::newRow("backspace drops a digit") << "$ 1.2" << "$ 0.12" << 0.12;
        QTest::newRow("thousands") << "123450" << "$ 1,234.50" << 1234.5;
        QTest::newRow("no digits stays") << "$ " << "$ " << 0.0;
        QTest::newRow("empty stays") << "" << "" << 0.0;
        QTest::newRow("twelve whole digits") << "12345678901234" << "$ 123,456,789,012.34" << 123456789012.34;
        // Fifteen digits are one too many for the mask, yet moneyAmount still reads the amount
        // from them.
        QTest::newRow("thirteen whole digits refused") << "123456789012345" << "refused" << 1234567890123.45;
    }
    void moneyMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QFETCH(double, amount);
        const auto result = Formats::moneyMask(text);
        // A refusal is an empty optional, and maskMoney then answers with its second argument.
        if (masked == QLatin1String("refused")) {
            QVERIFY(!result);
            QCOMPARE(Formats::instance().maskMoney(text, QStringLiteral("$ 9.99")), QStringLiteral("$ 9.99"));
        } else {
            QCOMPARE(result, std::optional(masked));
        }
        // QCOMPARE on doubles allows a relative difference of about one part in 10^12; an expected
        // zero must match exactly.
        QCOMPARE(Formats::moneyAmount(text), amount);
    }

    void phoneMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("three digits, no dash yet") << "123" << "123";
        // A dash typed after three digits stays, although "123" does not get one until a fourth
        // digit comes.
        QTest::newRow("three and a dash") << "123-" << "123-";
        QTest::newRow("fourth digit brings the dash") << "1234" << "123-4";
        QTest::newRow("ten digits") << "1234567890" << "123-456-7890";
        QTest::newRow("eleventh dropped") << "123-456-78901" << "123-456-7890";
        QTest::newRow("brackets and spaces") << "(123) 456-7890" << "123-456-7890";
        QTest::newRow("letters dropped") << "12a3b4" << "123-4";
        QTest::newRow("already masked") << "123-456-7890" << "123-456-7890";
    }
    void phoneMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(Formats::phoneMask(text), masked);
    }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "guest@example.com" << true;
        QTest::newRow("dotted and plus") << "first.last+tag@mail.example.co" << true;
        QTest::newRow("dash in domain") << "a_b@my-shop.com" << true;
        QTest::newRow("no point after @") << "guest@example" << false;
        QTest::newRow("no @") << "guest.example.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space") << "gu est@example.com" << false;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("gäst@example.com") << false;
        QTest::newRow("double dot") << "guest@example..com" << false;
        // A pattern that ends in $ can also match before a final newline, so this text needs a
        // case of its own.
        QTest::newRow("trailing newline") << "guest@example.com\n" << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Formats::isEmail(text), valid);
    }
};

QTEST_GUILESS_MAIN(FormatsTest)
#include "tst_formats.moc"
