// SPDX-License-Identifier: MIT
// What the core computes for pairs given by their bits, for the Python module's tests to compare
// with. Each line of standard input is "alpha beta", each value as sign-and-exponent:significand in
// hexadecimal ("3fff:8000000000000000" is 1); each line out is "R1 R2" (CalcRMS1 and CalcRMS2) in
// the same form, or "overflow".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "bits.h"
#include "kvadrel/core.h"

namespace {

kvadrel::Extended Read(const std::string& text) {
    const std::uint64_t signExponent = std::stoull(text.substr(0, 4), nullptr, 16);
    const std::uint64_t significand = std::stoull(text.substr(5), nullptr, 16);
    const auto top = static_cast<std::uint16_t>(signExponent);
    kvadrel::Extended value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &top, sizeof top);
    return value;
}

std::string Written(kvadrel::Extended value) {
    const kvadrel::testing::ExtendedBits bits = kvadrel::testing::BitsOf(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", unsigned{bits.signExponent},
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

}  // namespace

int main() {
    std::string alpha;
    std::string beta;
    while (std::cin >> alpha >> beta) {
        try {
            const kvadrel::Extended a = Read(alpha);
            const kvadrel::Extended b = Read(beta);
            std::cout << Written(kvadrel::CalcRMS1(a, b)) << ' ' << Written(kvadrel::CalcRMS2(a, b)) << '\n';
        } catch (const kvadrel::FloatOverflowError&) {
            std::cout << "overflow\n";
        }
    }
    return 0;
}
