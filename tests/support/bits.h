// SPDX-License-Identifier: MIT
// Extended values compared and printed by their bits, so that a test failure names the last-place
// difference that decimal printing would hide.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>

#include "kvadrel/core.h"

namespace kvadrel::testing {

struct ExtendedBits {
    std::uint16_t signExponent;
    std::uint64_t significand;
    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(Extended value) {
    ExtendedBits bits{};
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof bits.signExponent);
    return bits;
}

inline std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits) {
    const auto flags = out.flags();
    out << std::hex << std::uppercase << "0x" << bits.signExponent << ":" << bits.significand;
    out.flags(flags);
    return out;
}

}  // namespace kvadrel::testing
