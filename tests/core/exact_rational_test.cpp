// SPDX-License-Identifier: MIT
#include "exact_rational.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bits.h"
#include "exact_decimal.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "number_scan.h"
#include "xorshift.h"

namespace kvadrel::exact {
namespace {

using testing::BitsOf;

// Checks that decimal texts are read without losing a digit, that they are ordered by value, and
// that an exact fraction is rounded once to an Extended. ReadDecimal and ReadDecimals give a sign,
// bare digits and a power of ten, which Compare puts in order. NearestOf turns such a decimal into
// a fraction of whole numbers for Nearest, and the random and tie tests demand the same bits that
// ParseNumber gives for the same text. The tests share no state, and their generators start from
// fixed seeds.
struct Read {
    const char* text;
    bool negative;
    // Stripped of zeros at both ends, so a zero has no digits at all.
    const char* digits;
    // The power of ten of the last digit kept: 0012.3400e2 is 1234 * 10^0, and -120E+5 is -12 *
    // 10^6.
    std::int64_t exponent;
};

TEST(ReadDecimal, KeepsEveryDigitAsWritten) {
    const Read cases[] = {
        {"0012.3400e2", false, "1234", 0},
        {" -0.000 ", true, "", 0},
        {".5", false, "5", -1},
        {"+7.", false, "7", 0},
        {"1e-3", false, "1", -3},
        {"-120E+5", true, "12", 6},
        {"0.100000000000000000000000000001", false, "100000000000000000000000000001", -30},
        {"1e-99999999", false, "1", -99999999},  // ParseNumber reads it as 0; the decimal is kept
        {"1e-4294967296", false, "1", -4294967296},
        {"2.5e-99999999999999999", false, "25", -100000000000000000},
    };
    for (const Read& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = ReadDecimal(c.text, U'.');
        EXPECT_EQ(d.negative, c.negative);
        EXPECT_EQ(d.digits, c.digits);
        // A zero has no meaningful exponent, so the table's 0 for it is not compared.
        if (!d.IsZero()) {
            EXPECT_EQ(d.exponent, c.exponent);
        }
    }
    EXPECT_EQ(ReadDecimal("2,5", U',').digits, "25");
    EXPECT_THROW(ReadDecimal("2,5", U'.'), ConversionError);
    // The largest extended value is near 1.19e4932, so this text is refused, while texts far too
    // small for the range are kept.
    EXPECT_THROW(ReadDecimal("1e4933", U'.'), ConversionError);
}

TEST(ReadDecimals, ExponentsOfAnyWidthKeepTheirDistances) {
    const struct {
        const char* a;
        const char* b;
        // In the third case 0.1e-10^24 has the exponent -10^24 - 1 and 10e-(10^24 - 1) has -10^24
        // + 2, which are 3 apart though neither fits 64 bits.
        std::int64_t distance;  // of b's exponent above a's
        bool farBelow;          // both far below the extended range, where they stay
    } cases[] = {
        {"1e-99999999999999999999", "1e-99999999999999999998", 1, true},
        {"1e-100000000000000000", "1e-99999999999999999", 1, false},  // either side of the exact bound
        {"0.1e-1000000000000000000000000", "10e-999999999999999999999999", 3, true},
        {"1e-199999999999999999", "1e-100000000000000000", detail::kExponentCap - 1, true},
        {"1e-0000000000000000000000000000000000000000000007", "1e-5", 2, false},  // leading zeros
        // Too far apart: the bound.
        {"1e-200000000000000000", "1e-100000000000000000", detail::kExponentCap, true},
        {"1e-2000000000000000000000000", "1e-1000000000000000000000000", detail::kExponentCap, true},
        {"1e-99999999999999999999", "1", detail::kExponentCap, false},
        {"1e-99999999999999999999", "1e-5", detail::kExponentCap, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        // The decimals are read together, so both orders are tried; the indices below find a and b
        // again, and the same distance must come out.
        for (const bool swapped : {false, true}) {
            const std::vector<Decimal> d = ReadDecimals({swapped ? c.b : c.a, swapped ? c.a : c.b}, U'.');
            const Decimal& a = d[swapped ? 1 : 0];
            const Decimal& b = d[swapped ? 0 : 1];
            EXPECT_EQ(b.exponent - a.exponent, c.distance);
            // Distances cut to the bound must still leave the smaller decimal smaller.
            EXPECT_EQ(Compare(a, b), -1);
            if (c.farBelow) {
                EXPECT_LT(b.Lead(), -detail::kExponentCap / 2);
            }
        }
    }
    // Only the exponents of nonzero decimals count.
    const std::vector<Decimal> d = ReadDecimals({"0e99999999999999999999", "-3e-5", "0"}, U'.');
    // The first zero's huge exponent must not shift the nonzero decimal beside it, which keeps its
    // own -5.
    EXPECT_TRUE(d[0].IsZero() && d[2].IsZero());
    EXPECT_EQ(d[1].exponent, -5);
}

TEST(CompareDecimals, OrdersByValue) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"0.3", "0.30", 0}, {"-0", "0", 0},       {"0.3", "0.29999", 1}, {"-0.3", "-0.29999", -1}, {"1e3", "999.9", 1},
        {"-1", "0", -1},    {"0", "1e-9999", -1}, {"12", "120e-1", 0},   {"0.1234", "0.1235", -1}, {"5", "-5", 1},
    };
    // Each pair is compared both ways, so the sign must flip and equality must stay 0. An Extended
    // would hold 1e-9999 as 0, so that row passes only if the decimals themselves are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Compare(ReadDecimal(c.a, U'.'), ReadDecimal(c.b, U'.')), c.sign);
        EXPECT_EQ(Compare(ReadDecimal(c.b, U'.'), ReadDecimal(c.a, U'.')), -c.sign);
    }
}

// The decimal of a text as a fraction, rounded by Nearest.
Extended NearestOf(const std::string& text) {
    const Decimal d = ReadDecimal(text, U'.');
    // A negative exponent becomes the denominator and any other goes into the numerator: 2.5 is 25
    // with exponent -1, hence 25/10, while 12e6 is 12000000/1. The scale is therefore never above
    // 0, and its negation fits the unsigned cast.
    const std::int64_t scale = std::min<std::int64_t>(d.exponent, 0);
    return Nearest(InUnits(d, scale), PowerOfTen(static_cast<std::uint64_t>(-scale)));
}

TEST(Nearest, GivesParseNumbersBitsForRandomDecimals) {
    testing::Xorshift next(0x9E3779B97F4A7C15u);
    for (int i = 0; i < 20000; ++i) {
        std::string text = next() % 2 ? "-" : "";
        const auto length = static_cast<std::size_t>(1 + next() % 40);
        text += static_cast<char>('1' + next() % 9);  // a zero's sign is ParseNumber's to keep
        for (std::size_t j = 1; j < length; ++j) text += static_cast<char>('0' + next() % 10);
        // 0.<digits> * 10^lead: mostly ordinary magnitudes, some down among the subnormals (and
        // below them) and up to the largest values.
        const int lowest = i % 4 == 0 ? -4965 : -30;
        const int highest = i % 4 == 0 ? 4931 : 30;
        const int lead = lowest + static_cast<int>(next() % static_cast<std::uint64_t>(highest - lowest + 1));
        // The exponent counts from the last digit, so the length is taken off: 123 with lead 2
        // becomes 123e-1, which is 0.123 * 10^2. A lead of at most 4931 keeps every value below
        // 10^4931, inside the range.
        text += "e" + std::to_string(lead - static_cast<int>(length));
        SCOPED_TRACE(text);
        ASSERT_EQ(BitsOf(NearestOf(text)), BitsOf(ParseNumber(text, U'.')));
    }
}

TEST(Nearest, GivesParseNumbersBitsOnAndNextToTies) {
    testing::Xorshift next(0xD1342543DE82EF95u);
    for (int i = 0; i < 300; ++i) {
        // The midpoint above m * 2^(e+1), normal or subnormal, and texts a last digit beside it.
        const std::uint64_t m = i % 10 == 0 ? next() >> 1 : next() | (std::uint64_t{1} << 63);
        // With -16446 the midpoint lies half a unit of 2^-16445, the spacing of the subnormals,
        // above m of them.
        const int e = i % 10 == 0 ? -16446 : static_cast<int>(next() % 2200) - 1100;
        const std::string halfway = testing::ExactHalfway(m, e);
        const std::size_t at = halfway.find('e');
        const std::string digits = halfway.substr(0, at);
        // One more digit makes the whole number ten times as large, so the exponent drops by one:
        // 125e-2 becomes 1251e-3, just above the tie. This needs digits without a decimal point.
        const int exponent = std::stoi(halfway.substr(at + 1)) - 1;
        for (const std::string& text : {halfway, digits + "1e" + std::to_string(exponent)}) {
            SCOPED_TRACE(text.substr(0, 40));
            ASSERT_EQ(BitsOf(NearestOf(text)), BitsOf(ParseNumber(text, U'.')));
            // Ties to even are symmetric about zero, so a negated text must give the negated
            // value.
            ASSERT_EQ(BitsOf(NearestOf("-" + text)), BitsOf(ParseNumber("-" + text, U'.')));
        }
    }
}

TEST(Nearest, RoundsAtTheEndsOfTheRange) {
    const Integer smallest = Integer(1) << 16445;  // 1 / smallest is the smallest subnormal
    EXPECT_EQ(BitsOf(Nearest(0, 1)), BitsOf(0.0L));
    EXPECT_EQ(BitsOf(Nearest(1, smallest)), BitsOf(LDBL_TRUE_MIN));
    EXPECT_EQ(BitsOf(Nearest(1, smallest * 2)), BitsOf(0.0L));  // halfway to zero: to even
    EXPECT_EQ(BitsOf(Nearest(-1, smallest * 2)), BitsOf(-0.0L));
    // Three quarters of the smallest subnormal, past the halfway point, so it rounds up to one
    // unit.
    EXPECT_EQ(BitsOf(Nearest(3, smallest * 4)), BitsOf(LDBL_TRUE_MIN));
    EXPECT_EQ(BitsOf(Nearest(3, smallest * 2)), BitsOf(2 * LDBL_TRUE_MIN));  // 1.5 units: to even
    EXPECT_EQ(BitsOf(Nearest(1, Integer(1) << 16382)), BitsOf(LDBL_MIN));
    // Just below the smallest normal value, rounding up into it.
    EXPECT_EQ(BitsOf(Nearest((Integer(1) << 64) - 1, Integer(1) << 16446)), BitsOf(LDBL_MIN));
    EXPECT_EQ(BitsOf(Nearest((Integer(1) << 64) - 1, 1)), BitsOf(0x1p64L - 1));  // 64 bits: exact
    EXPECT_EQ(BitsOf(Nearest((Integer(1) << 65) - 1, 1)), BitsOf(0x1p65L));      // a tie, carried up to 2^65
    const Integer largest = ((Integer(1) << 64) - 1) << 16320;
    EXPECT_EQ(BitsOf(Nearest(largest, 1)), BitsOf(LDBL_MAX));
    // Half a spacing above the largest value is a tie; its significand is all ones and so odd, and
    // rounding to even carries to 2^16384, which is infinity here and not an exception.
    EXPECT_TRUE(std::isinf(Nearest(largest + (Integer(1) << 16319), 1)));
    EXPECT_EQ(BitsOf(Nearest(-7, 2)), BitsOf(-3.5L));
}

TEST(DivideToNearest, RoundsHalvesToEven) {
    Integer floor;
    // The quotient 2.5 goes down to the even 2, while 3.5 below goes up to 4. The optional third
    // argument receives the quotient rounded down.
    EXPECT_EQ(DivideToNearest(5, 2, &floor), 2);
    EXPECT_EQ(floor, 2);
    EXPECT_EQ(DivideToNearest(7, 2), 4);
    EXPECT_EQ(DivideToNearest(8, 3), 3);
    EXPECT_EQ(DivideToNearest(7, 3), 2);
}

}  // namespace
}  // namespace kvadrel::exact
