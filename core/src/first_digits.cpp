// SPDX-License-Identifier: MIT
#include "first_digits.h"

#include <algorithm>
#include <optional>

#include "exact_rational.h"
#include "x87.h"

namespace kvadrel {

namespace {

// The first digits of a value are made from its bits with integer arithmetic: no C library
// routine (MinGW-w64's takes a lock that every thread of a table would queue on) and, for every
// value from 10^-21 to 10^18, no allocation; the rest through the exact big integers.

// 64 x 64 -> 128 bits: the low half returned, the high one in `high`.
constexpr std::uint64_t MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& high) {
    const std::uint64_t a0 = a & 0xFFFFFFFFU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
    high = a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return (middle << 32) | (p00 & 0xFFFFFFFFU);
}

// 10^q for q up to 38, the largest below 2^128, as {low, high} words.
constexpr int kLargestPower = 38;
constexpr auto kPowersOfTen = [] {
    std::array<std::array<std::uint64_t, 2>, kLargestPower + 1> powers{};
    powers[0] = {1, 0};
    for (std::size_t q = 1; q < powers.size(); ++q) {
        std::uint64_t carry = 0;
        const std::uint64_t low = MultiplyWide(powers[q - 1][0], 10, carry);
        std::uint64_t ignored = 0;
        powers[q] = {low, MultiplyWide(powers[q - 1][1], 10, ignored) + carry};
    }
    return powers;
}();

// A number of three 64-bit words, the lowest first.
using Wide = std::array<std::uint64_t, 3>;

constexpr bool BitOf(const Wide& x, std::int64_t i) {
    return i >= 0 && i < 192 && ((x[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1U) != 0;
}

// Whether any bit below position i is set.
constexpr bool AnyBelow(const Wide& x, std::int64_t i) {
    for (std::int64_t word = 0; word * 64 < i && word < 3; ++word) {
        const std::int64_t bits = i - word * 64;
        const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        if ((x[static_cast<std::size_t>(word)] & mask) != 0) return true;
    }
    return false;
}

// x >> s for 0 <= s < 192, if it fits 64 bits.
constexpr std::optional<std::uint64_t> ShiftedDown(const Wide& x, std::int64_t s) {
    const auto word = static_cast<std::size_t>(s / 64);
    const auto bit = static_cast<unsigned>(s % 64);
    std::uint64_t result = x[word] >> bit;
    if (bit != 0 && word + 1 < x.size()) result |= x[word + 1] << (64 - bit);
    for (std::size_t above = word + 1; above < x.size(); ++above) {
        const std::uint64_t left = above == word + 1 && bit != 0 ? x[above] >> bit : x[above];
        if (left != 0) return std::nullopt;
    }
    return result;
}

constexpr std::uint64_t kLowest18 = 100'000'000'000'000'000;   // 10^17
constexpr std::uint64_t kAbove18 = 1'000'000'000'000'000'000;  // 10^18

// The 18 digits nearest to significand * 2^exponent2 (a normal value's 64 bits), ties to even,
// with the value 0.<digits> * 10^lead; nothing outside the range the words hold.
std::optional<std::int64_t> FirstDigitsFast(std::uint64_t significand, std::int64_t exponent2,
                                            FirstDigitsText& digits) {
    if ((significand >> 63) == 0 || exponent2 >= 0) return std::nullopt;
    const std::int64_t s = -exponent2;
    // 10^k <= value < 10^(k+1): a first guess from the binary exponent (78913 / 2^18 is just
    // below log10(2)), then put right.
    std::int64_t k = ((63 + exponent2) * 78913) >> 18;
    for (int tries = 0; tries < 3; ++tries) {
        const std::int64_t q = std::int64_t{kFirstDigitCount} - 1 - k;
        if (q < 0 || q > kLargestPower || s >= 192) return std::nullopt;
        // x = significand * 10^q
        const auto& power = kPowersOfTen[static_cast<std::size_t>(q)];
        std::uint64_t high0 = 0;
        std::uint64_t high1 = 0;
        const std::uint64_t low0 = MultiplyWide(significand, power[0], high0);
        const std::uint64_t low1 = MultiplyWide(significand, power[1], high1);
        const std::uint64_t middle = high0 + low1;
        const Wide x{low0, middle, high1 + (middle < high0 ? 1U : 0U)};
        const std::optional<std::uint64_t> floor = ShiftedDown(x, s);
        if (!floor || *floor >= kAbove18) {
            ++k;
            continue;
        }
        if (*floor < kLowest18) {
            --k;
            continue;
        }
        std::uint64_t nearest = *floor;
        if (BitOf(x, s - 1) && (AnyBelow(x, s - 1) || (nearest & 1U) != 0)) ++nearest;
        std::int64_t lead = k + 1;
        if (nearest == kAbove18) {  // 99...9|5 carries into a new digit
            nearest = kLowest18;
            ++lead;
        }
        for (std::size_t i = kFirstDigitCount; i-- > 0; nearest /= 10)
            digits[i] = static_cast<char>('0' + nearest % 10);
        return lead;
    }
    return std::nullopt;
}

}  // namespace

std::int64_t FirstDigits(Extended magnitude, FirstDigitsText& digits) {
    const auto [significand, signExponent] = x87::BitsOf(magnitude);
    const int biased = signExponent & 0x7FFF;
    const std::int64_t exponent = std::int64_t{biased == 0 ? 1 : biased} - 16383 - 63;
    if (const std::optional<std::int64_t> lead = FirstDigitsFast(significand, exponent, digits)) return *lead;
    const exact::Decimal exact = exact::NearestDigits(significand, exponent, kFirstDigitCount);
    digits.fill('0');
    std::copy(exact.digits.begin(), exact.digits.end(), digits.begin());
    return exact.Lead();
}

}  // namespace kvadrel
