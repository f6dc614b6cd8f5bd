// SPDX-License-Identifier: MIT
// The first 18 digits made from the bits against the C library's, which the window's two-step
// rounding read before: every text must stay the same byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "first_digits.h"
#include "random_extended.h"
#include "xorshift.h"

namespace {

using kvadrel::Extended;

// "dddddddddddddddddd" and the lead, from std::to_chars with 17 digits after the point.
std::string Library(Extended value) {
    std::array<char, 64> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 17);
    const std::string text(buffer.data(), written.ptr);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    return digits + " " + std::to_string(std::stoi(text.substr(e + 1)) + 1);
}

std::string Ours(Extended value) {
    kvadrel::FirstDigitsText digits{};
    const std::int64_t lead = kvadrel::FirstDigits(value, digits);
    return std::string(digits.data(), digits.size()) + " " + std::to_string(lead);
}

Extended FromBits(std::uint64_t significand, int biased) {
    return std::ldexp(static_cast<Extended>(significand), biased - 16383 - 63);
}

TEST(FirstDigits, RandomBitPatternsOfEveryMagnitude) {
    kvadrel::testing::Xorshift next(20270104);
    for (int i = 0; i < 50000; ++i) {
        const Extended value = std::fabs(kvadrel::testing::RandomFinite(next));
        if (value == 0) continue;
        ASSERT_EQ(Ours(value), Library(value)) << "bits of a random value, case " << i;
    }
}

TEST(FirstDigits, RandomValuesOfTheTablesMagnitudes) {
    // From 10^-22 to 10^19: across both ends of the range the integer words hold.
    kvadrel::testing::Xorshift next(4);
    for (int i = 0; i < 400000; ++i) {
        const std::uint64_t significand = next() | (std::uint64_t{1} << 63);
        const int biased = 16383 - 74 + static_cast<int>(next() % 139);
        const Extended value = FromBits(significand, biased);
        ASSERT_EQ(Ours(value), Library(value)) << "significand " << significand << " exponent " << biased;
    }
}

TEST(FirstDigits, TiesAndPowersOfTen) {
    // Exact ties at the 19th digit go to the even 18th, up and down; powers of ten and their
    // neighbours sit where the first guess of the decimal exponent is one off.
    const Extended cases[] = {123456789012345678.5L,
                              123456789012345677.5L,
                              999999999999999999.5L,
                              100000000000000000.5L,
                              0.5L,
                              1,
                              10,
                              1e17L,
                              1e18L,
                              1e-21L,
                              1e-22L,
                              0.1L};
    for (const Extended value : cases) {
        for (const Extended near :
             {std::nextafter(value, Extended{0}), value, std::nextafter(value, Extended{2e18L})}) {
            SCOPED_TRACE(Library(near));
            EXPECT_EQ(Ours(near), Library(near));
        }
    }
    Extended power = 1e-25L;
    for (int i = 0; i < 50; ++i, power *= 10) {
        for (const Extended near :
             {std::nextafter(power, Extended{0}), power, std::nextafter(power, Extended{1e30L})}) {
            EXPECT_EQ(Ours(near), Library(near));
        }
    }
}

}  // namespace
