// SPDX-License-Identifier: MIT
// Extended values compared and printed by their bits, so that a test failure names the last-place
// difference that decimal printing would hide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "kvadrel/extended.h"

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

// The bits as the bridges to Python write them: sign-and-exponent:significand in hexadecimal,
// "3fff:8000000000000000" for 1.
inline Extended FromHexBits(const std::string& text) {
    const std::uint64_t signExponent = std::stoull(text.substr(0, 4), nullptr, 16);
    const std::uint64_t significand = std::stoull(text.substr(5), nullptr, 16);
    const auto top = static_cast<std::uint16_t>(signExponent);
    Extended value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &top, sizeof top);
    return value;
}

inline std::string HexBits(Extended value) {
    const ExtendedBits bits = BitsOf(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", unsigned{bits.signExponent},
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

}  // namespace kvadrel::testing
