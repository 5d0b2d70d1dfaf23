/*
 * Writes doubles as text by moving digit characters rather than by further arithmetic, which would
 * add rounding errors. One function places the point among the shortest digits that still identify
 * the value; the other cuts a long fixed expansion after two decimals and carries by hand.
 * Infinities and NaN take the same words in both.
 */
#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace NumberText {

QString decimal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: "d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    std::string sign;
    if (sci.front() == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const auto ePos = sci.find('e');
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int k = static_cast<int>(digits.size());
    // 2.5 arrives as 2.5e+00: digits 25, k = 2, n = 1, so the point goes after the first digit.
    const int n = exponent + 1; // value = 0.digits x 10^n

    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.000001 has n = -5 and becomes five zeros and a 1 after the point; 1e-7 has n = -6 and
        // falls through to the exponent form.
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        const int e = n - 1;
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += e < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(e));
    }
    return QString::fromStdString(sign + out);
}

QString fixed2(double value)
{
    if (!std::isfinite(value))
        return decimal(value);
    // printf rounds exact ties to even (0.125 -> "0.12"); the POS server's clients round them away
    // from zero (0.125 -> "0.13"). glibc prints the exact binary value, so round that text by hand.
    char buffer[400];
    // The largest double has 309 digits before the point, so with 60 decimals the text still fits
    // the buffer.
    std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(value));
    std::string exact(buffer);
    const auto point = exact.find('.');
    std::string whole = exact.substr(0, point);
    std::string frac = exact.substr(point + 1, 2);
    const bool up = exact[point + 3] >= '5';
    std::string digits = whole + frac;
    if (up) {
        // The carry runs left through the nines: 99.999 gives 9999, which turns to 0000 and gets a
        // 1 in front, ending as 100.00.
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    std::string out = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    if (value < 0) // as the clients do: -0.001 gives "-0.00", -0.0 gives "0.00"
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

} // namespace NumberText
