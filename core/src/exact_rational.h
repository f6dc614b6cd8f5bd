// SPDX-License-Identifier: MIT
// Exact arithmetic for the values of a range: the decimals as the user wrote them, fractions of
// big integers, and the extended value nearest to a fraction.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/extended.h"

namespace kvadrel::exact {

using Integer = boost::multiprecision::cpp_int;

// (-1)^negative * digits * 10^exponent, exactly as written (but see ReadDecimals).
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    std::int64_t exponent = 0;

    bool IsZero() const { return digits.empty(); }
    // One past the place of the first digit: the value is 0.<digits> * 10^Lead().
    std::int64_t Lead() const { return exponent + static_cast<std::int64_t>(digits.size()); }
    // -1, 0 or 1.
    int Sign() const { return IsZero() ? 0 : negative ? -1 : 1; }

    // The positive 0.<digits> * 10^lead.
    static Decimal Scientific(std::string digits, std::int64_t lead) {
        const auto size = static_cast<std::int64_t>(digits.size());
        return {false, std::move(digits), lead - size};
    }
};

// The decimals that texts used together stand for (a range's START, STEP and STOP). Throws
// ConversionError for any text that ParseNumber refuses. An exponent is exact however many digits
// it is written with, except that where the largest of the nonzero decimals lies far below the
// extended range (an exponent of -kExponentCap or less), all of them are scaled up by one power of
// ten to lie just as far below it: they keep their signs, their order, the distances between their
// digits and each value's rounding to zero, and their exponents stay in 64 bits.
std::vector<Decimal> ReadDecimals(std::initializer_list<std::string_view> texts, char32_t decimalSeparator);
// The decimal of one text, as ReadDecimals reads it.
Decimal ReadDecimal(std::string_view text, char32_t decimalSeparator);

// The sign of a - b, from the digits alone.
int Compare(const Decimal& a, const Decimal& b);

// The decimal as a whole number of units of 10^scale; scale must not exceed a nonzero decimal's
// exponent.
Integer InUnits(const Decimal& decimal, std::int64_t scale);

Integer PowerOfTen(std::uint64_t n);

// numerator / denominator to the nearest whole number, ties to even, for numbers of one sign
// (denominator > 0, numerator >= 0); `floor`, if given, receives the quotient rounded down.
Integer DivideToNearest(const Integer& numerator, const Integer& denominator, Integer* floor = nullptr);

// The extended value nearest to numerator / denominator (denominator > 0), ties to even, with
// subnormals; infinity beyond the largest value. Zero is +0; a negative fraction too small for
// the smallest subnormal is -0. Integer arithmetic only: no flag of the x87 unit changes.
Extended Nearest(const Integer& numerator, const Integer& denominator);

// The decimal of `count` significant digits nearest to significand * 2^exponent2 (significand
// > 0), ties to even.
Decimal NearestDigits(std::uint64_t significand, std::int64_t exponent2, std::size_t count);

}  // namespace kvadrel::exact
