#include "amounts.h"

#include "numbertext.h"

#include <array>
#include <cmath>
#include <optional>

double MathHelper::roundDouble(double value)
{
    return std::round(value * 100) / 100;
}

QString CurrencyFormat::format(double amount)
{
    // Rounded to the cent first (ties away from zero), then grouped.
    const QString fixed = NumberText::fixed2(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    QString digits = negative ? fixed.mid(1) : fixed;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    const QString cents = digits.mid(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + cents;
}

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
        if (text == QLatin1String(kDayNames[i]))
            return static_cast<DayOfWeek>(i);
    }
    return std::nullopt;
}

} // namespace DayOfWeekText
