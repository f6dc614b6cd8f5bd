// SPDX-License-Identifier: MIT
// The grammar of a number text, shared by ParseNumber and the exact arithmetic of ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvadrel::detail {

// An exponent's value stops growing here: far beyond the length of any text, so that no run of
// digits can bring such a number back into the extended range, and small enough that the sums
// with text lengths fit in 64 bits.
inline constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;

// For value = 0.d1d2... * 10^E: up to E = -4951 it is below half the smallest extended value
// (3.6e-4951) and rounds to zero.
inline constexpr std::int64_t kZeroExponent = -4951;

// The text is trimmed first, with TrimBlanks.
// The parts of "[+-]digits[<separator>digits][(e|E)[+-]digits]".
struct NumberParts {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    // The exponent as written, of any length; empty without one.
    bool negativeExponent = false;
    std::string_view exponentDigits;
    // Its value: exact while its magnitude is below kExponentCap, and at least that otherwise.
    std::int64_t exponent = 0;
};

// The parts of a trimmed text, or nothing when it is no number.
std::optional<NumberParts> ScanNumber(std::string_view trimmed, std::string_view separator);

// a.exponent - b.exponent from the digits as written, however many: exact within
// ±kExponentCap, and that bound beyond.
std::int64_t ExponentDifference(const NumberParts& a, const NumberParts& b);

}  // namespace kvadrel::detail
