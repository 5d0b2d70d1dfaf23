/*
 * Turns amounts into rounded numbers and into display text; the text is assembled from digits that
 * fixed2() has already rounded.
 */
#include "amounts.h"

#include "numbertext.h"

#include <cmath>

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
    // Going from the right keeps the earlier positions valid: 1234567 gets commas at 4, then at 1,
    // giving 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + cents;
}
