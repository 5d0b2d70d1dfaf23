#pragma once

#include <optional>

// One tip choice: as offered from the tips setting (index = its position), the no-tip choice
// (index -1, tip 0) or an amount the guest types (index -2).
struct TipSelection
{
    std::optional<double> percentage; // absent for fixed amounts, no tip and typed amounts
    std::optional<double> tip;
    int index = 0;

    friend bool operator==(const TipSelection &, const TipSelection &) = default;
};
