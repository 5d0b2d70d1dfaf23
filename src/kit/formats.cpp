/*
 * Builds display text from values and masks or checks typed text, in static functions that carry
 * nothing from one call to the next. Money text has one reading, shared by the mask and the
 * amount: its digits in order are cents, whatever stands between them. Long lists are cut by a
 * running weight, a character count that stands in for measured width.
 */
#include "formats.h"

#include "services/util/amounts.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr int kLimit = 80;
constexpr int kManyEntries = 100;
constexpr int kManyLimit = 75;
const QString kEllipsis = QStringLiteral("...");
constexpr int kEllipsisWeight = 5;

int weight(const QString &entry)
{
    return int(entry.size()) + 2;
}

// The cents of every digit in the text, in order; nothing without digits.
std::optional<qint64> centsOf(const QString &text, bool *tooLong = nullptr)
{
    qint64 cents = 0;
    bool any = false;
    bool overflow = false;
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            continue;
        any = true;
        // Checked before multiplying, so cents stays below 10^15 and cannot overflow; later digits
        // are dropped but the overflow is remembered.
        if (cents >= 100'000'000'000'000LL) {
            overflow = true;
            continue;
        }
        cents = cents * 10 + (c.unicode() - '0');
    }
    if (tooLong)
        *tooLong = overflow || cents >= 100'000'000'000'000LL; // 13 digits before the point
    if (!any)
        return std::nullopt;
    return cents;
}

} // namespace

Formats &Formats::instance()
{
    static Formats formats;
    return formats;
}

QString Formats::shortList(const QStringList &entries)
{
    const int count = int(entries.size());
    int sum = 0;
    int taken = 0;
    // Takes at least three entries however long they are, then stops once the weight reaches 80.
    while (taken < count && (sum < kLimit || taken < 3))
        sum += weight(entries[taken++]);
    const int remaining = count - taken;
    // The list ran out while still taking.
    if (remaining == 0 && (sum < kLimit || taken < 3))
        return entries.join(QStringLiteral(", "));

    QStringList front = entries.mid(0, taken);
    QStringList tail;
    bool ellipsis = false;
    // Every entry was taken but the weight reached the limit: the last two become the tail, so the
    // trimming below removes entries from the middle.
    if (remaining == 0) {
        if (count <= 5)
            return entries.join(QStringLiteral(", "));
        tail = front.mid(front.size() - 2);
        front.resize(front.size() - 2);
    } else if (remaining == 1) {
        if (count == 4)
            return entries.join(QStringLiteral(", "));
        tail = {front.takeLast(), entries.last()};
        sum += weight(entries.last());
    } else if (count > kManyEntries) {
        // Past 100 entries no tail is kept: the front shrinks to a weight of 75 and the ellipsis
        // ends the text.
        while (!front.isEmpty() && sum > kManyLimit)
            sum -= weight(front.takeLast());
        front.append(kEllipsis);
        return front.join(QStringLiteral(", "));
    } else {
        tail = entries.mid(count - 2);
        sum += weight(tail[0]) + weight(tail[1]);
        if (remaining > 2) {
            ellipsis = true;
            sum += kEllipsisWeight;
        }
    }
    // Ten entries of 18 characters weigh 20 each: four are taken (80), the tail and ellipsis make
    // 125, and one drop leaves 105. Three front entries always stay, so the result may exceed the
    // limit.
    while (sum > kLimit && front.size() > 3) {
        sum -= weight(front.takeLast());
        if (!ellipsis) {
            ellipsis = true;
            sum += kEllipsisWeight;
        }
    }
    if (ellipsis)
        front.append(kEllipsis);
    return (front + tail).join(QStringLiteral(", "));
}

QString Formats::dollars(double amount)
{
    return QLatin1Char('$') + QString::number(amount, 'f', 2);
}

QString Formats::currency(double amount)
{
    return CurrencyFormat::format(amount);
}

QString Formats::moneyText(qint64 cents)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString whole = english.toString(cents / 100);
    // The cents are padded to two digits: 5 gives "$ 0.05".
    return QStringLiteral("$ %1.%2").arg(whole).arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

std::optional<QString> Formats::moneyMask(const QString &text)
{
    bool tooLong = false;
    const auto cents = centsOf(text, &tooLong);
    if (!cents)
        return text;
    if (tooLong)
        return std::nullopt;
    // Typing 4 after "$ 1.23" gives the digits 1234, shown as "$ 12.34".
    return moneyText(*cents);
}

double Formats::moneyAmount(const QString &text)
{
    const auto cents = centsOf(text);
    // Digits are cents even without a point: "12" is 0.12.
    return cents ? double(*cents) / 100.0 : 0.0;
}

QString Formats::phoneMask(const QString &text)
{
    static const QString mask = QStringLiteral("000-000-0000");
    QString out;
    int place = 0;
    for (const QChar c : text) {
        if (place >= mask.size())
            break;
        if (c == mask[place]) {
            out += c;
            ++place;
            continue;
        }
        // A dash is written only when another character follows: "555" stays, "5551" becomes
        // "555-1".
        if (mask[place] == QLatin1Char('-')) {
            out += QLatin1Char('-');
            ++place;
        }
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out += c;
            ++place;
        }
    }
    return out;
}

bool Formats::isEmail(const QString &text)
{
    // Anchored at both ends: "$" alone would also accept a line feed after the address.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "[A-Za-z0-9_]+([-+.][A-Za-z0-9_]+)*@[A-Za-z0-9_]+([-.][A-Za-z0-9_]+)*\\.[A-Za-z0-9_]+([-.][A-Za-z0-9_]+)*")));
    return pattern.match(text).hasMatch();
}
