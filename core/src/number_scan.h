// SPDX-License-Identifier: MIT
// The grammar of a number text, shared by ParseNumber and the exact arithmetic of ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvadrel::detail {

// Beyond this an exponent means overflow or underflow anyway; stops the sum from wrapping.
inline constexpr std::int64_t kExponentCap = 1'000'000'000;

// The text is trimmed first, with TrimBlanks.
// The parts of "[+-]digits[<separator>digits][(e|E)[+-]digits]"; the exponent stops growing at
// kExponentCap.
struct NumberParts {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0;
};

// The parts of a trimmed text, or nothing when it is no number.
std::optional<NumberParts> ScanNumber(std::string_view trimmed, std::string_view separator);

}  // namespace kvadrel::detail
