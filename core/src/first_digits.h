// SPDX-License-Identifier: MIT
// The first 18 significant digits of an extended value, nearest, ties to even: what
// std::to_chars writes with 17 digits after the point, without its C library routine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kvadrel/extended.h"

namespace kvadrel {

constexpr std::size_t kFirstDigitCount = 18;
using FirstDigitsText = std::array<char, kFirstDigitCount>;

// The digits of a positive finite value, and its lead: value ≈ 0.<digits> * 10^lead.
std::int64_t FirstDigits(Extended magnitude, FirstDigitsText& digits);

}  // namespace kvadrel
