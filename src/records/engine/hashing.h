#pragma once

// Small hashing helpers of the records. Hash values are never stored or sent; they only have to
// agree with equality within one process.

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rec {

// The hash of an absent value, whatever its kind.
inline constexpr std::size_t kAbsentHash = 0x2545f4914f6cdd1dULL;

constexpr std::size_t hashBytes(std::string_view bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(h);
}

constexpr std::size_t mix(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<std::size_t>(x);
}

constexpr std::size_t hashCombine(std::size_t seed, std::size_t value)
{
    return mix(seed * 31 + value);
}

inline std::size_t hashDouble(double value)
{
    if (value == 0.0)
        value = 0.0; // -0.0 equals 0.0, so it must hash alike
    return mix(std::bit_cast<std::uint64_t>(value));
}

inline std::size_t hashInt(qint64 value)
{
    return mix(static_cast<std::uint64_t>(value));
}

} // namespace rec
