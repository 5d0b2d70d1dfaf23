#pragma once

// Text forms of numbers as the POS server and the settings store expect them.

#include <QString>

namespace NumberText {

// The shortest decimal text that reads back to the same double, always with a fraction for
// integral values: 2.5 -> "2.5", 8.0 -> "8.0", 0.1 + 0.2 -> "0.30000000000000004". Values from 1e21
// up and below 1e-6 take an exponent ("1e+21", "1e-7"), as the POS server's own clients write them.
QString decimal(double value);

// Fixed-point with exactly two decimals and no grouping: 3.5 -> "3.50".
QString fixed2(double value);

} // namespace NumberText
