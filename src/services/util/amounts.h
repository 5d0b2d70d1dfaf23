#pragma once

// Amounts: rounding and display.

#include <QString>

class MathHelper
{
public:
    // Rounds to two decimals as the POS server's clients do: the value times 100 in binary floating
    // point, rounded half away from zero, divided by 100. The product is rounded, not the decimal
    // value, so 1.005 gives 1.0 (1.005 * 100 is 100.49999999999999).
    static double roundDouble(double value);
};

class CurrencyFormat
{
public:
    // "$1,234.50", "-$3.00", "$0.00": US English currency form, rounded to the cent.
    static QString format(double amount);
};
