// SPDX-License-Identifier: MIT
// Random extended values for property tests: every finite bit pattern is equally likely, so
// subnormals, the largest values and both signs all come up.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kvadrel/extended.h"
#include "xorshift.h"

namespace kvadrel::testing {

inline Extended RandomFinite(Xorshift& next) {
    for (;;) {
        const auto exponent = static_cast<std::uint16_t>(next() % 0x7FFF);  // never all ones
        // The integer bit is set exactly for normal numbers; other patterns are no valid encoding.
        const std::uint64_t integerBit = exponent == 0 ? 0 : std::uint64_t{1} << 63;
        const std::uint64_t significand = (next() & ~(std::uint64_t{1} << 63)) | integerBit;
        const auto sign = static_cast<std::uint16_t>(next() & 0x8000);
        Extended value = 0;
        std::memcpy(&value, &significand, 8);
        const std::uint16_t top = static_cast<std::uint16_t>(sign | exponent);
        std::memcpy(reinterpret_cast<char*>(&value) + 8, &top, 2);
        if (std::isfinite(value)) return value;
    }
}

}  // namespace kvadrel::testing
