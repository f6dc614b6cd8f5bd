// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "bits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "random_extended.h"
#include "xorshift.h"

namespace kvadrel {
namespace {

struct Formatted {
    Extended value;
    const char* text;  // with ',' as the separator
};

TEST(FormatResult, FiveDigitsInTheFixedAndScientificForms) {
    const Formatted cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {0.5L, "0,5"},
        {0.5225485554L, "0,52255"},
        {0.4763853467L, "0,47639"},
        {0.4944008749L, "0,4944"},  // trailing zero dropped
        {0.70710677515L, "0,70711"},
        {0.00035355336L, "0,00035355"},  // E = -3: still fixed
        {0.0001L, "0,0001"},
        {0.00009999996L, "0,0001"},  // rounding carries into the fixed range
        {0.0000999994L, "9,9999E-5"},
        {0.000012345L, "1,2345E-5"},
        {1.89468529e-8L, "1,8947E-8"},
        {123456, "1,2346E5"},
        {99999.4L, "99999"},
        {99999.5L, "1E5"},  // the carry leaves the fixed range
        {100000, "1E5"},
        {12345, "12345"},
        {1200, "1200"},
        {1234.5L, "1234,5"},
        {1, "1"},
        {0.999995L, "1"},  // the carry adds a digit in front
        {0.9999949L, "0,99999"},
        {2.0L / 3.0L, "0,66667"},
        {-150, "-150"},
        {-1.89468529e-8L, "-1,8947E-8"},
        {1e4932L, "1E4932"},
        {LDBL_MAX, "1,1897E4932"},
        {LDBL_TRUE_MIN, "3,6452E-4951"},
        {1e-10L, "1E-10"},
    };
    for (const Formatted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatResult(c.value, U','), c.text);
    }
}

TEST(FormatResult, RoundsInTwoSteps) {
    // 18 digits first: 0.123454999999999999|85 becomes 0.123455000000000000, whose sixth digit
    // then rounds up. Rounding the binary value once to five digits would give 0,12345.
    EXPECT_EQ(FormatResult(0.12345499999999999985L, U','), "0,12346");
    // Below the 18-digit rounding point the sixth digit stays 4.
    EXPECT_EQ(FormatResult(0.1234549999999999L, U','), "0,12345");
}

TEST(FormatResult, WritesTheSeparatorGiven) {
    EXPECT_EQ(FormatResult(0.5225485554L, U'.'), "0.52255");
    EXPECT_EQ(FormatResult(1.89468529e-8L, U'.'), "1.8947E-8");
    EXPECT_EQ(FormatResult(0.5225485554L, U'\u066B'),
              "0\u066B"
              "52255");
    EXPECT_EQ(FormatResult(12345, U'.'), "12345");
}

TEST(FormatResult, NamesValuesThatAreNoNumbers) {
    EXPECT_EQ(FormatResult(INFINITY, U','), "INF");
    EXPECT_EQ(FormatResult(-INFINITY, U','), "-INF");
    EXPECT_EQ(FormatResult(NAN, U','), "NAN");
}

struct Significant {
    Extended value;
    int digits;
    const char* text;  // with '.' as the separator
};

TEST(FormatSignificant, OtherDigitCountsFollowTheSameRules) {
    const Significant cases[] = {
        {0.5225485554L, 1, "0.5"},
        {0.5225485554L, 3, "0.523"},
        {0.5225485554L, 12, "0.5225485554"},  // no trailing zeros
        {2.0L / 3.0L, 18, "0.666666666666666667"},
        {0.1L, 18, "0.1"},      // the 18-digit text of 0.1L is 0.100000000000000000
        {123456, 6, "123456"},  // fixed up to 10^digits
        {1234567, 6, "1.23457E6"},
        {99.96L, 3, "100"},
        {999.5L, 3, "1E3"},  // the carry leaves the fixed range
        {0.00012345L, 2, "0.00012"},
        {0.000012345L, 8, "1.2345E-5"},  // scientific below 0.0001 whatever the digits
        {9.5L, 1, "1E1"},
        {-150, 3, "-150"},
        {-150, 2, "-1.5E2"},  // 150 needs three digits in the fixed form
        {0, 7, "0"},
        // Once from the exact value: 0.12449999999999999999 stays below 0.1245 (the window's two
        // steps would give 0.125).
        {0.12449999999999999999L, 3, "0.124"},
        {0.12345499999999999985L, 5, "0.12345"},
    };
    for (const Significant& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSignificant(c.value, c.digits, U'.'), c.text);
    }
}

TEST(FormatSignificant, FiveDigitsAreFormatResultUnlessItsTwoStepsDiffer) {
    const Extended values[] = {0.5225485554L, 0.00009999996L, 99999.5L, 0.999996L, 1.89468529e-8L};
    for (const Extended value : values) EXPECT_EQ(FormatSignificant(value, 5, U','), FormatResult(value, U','));
    EXPECT_EQ(FormatResult(0.12345499999999999985L, U','), "0,12346");
    EXPECT_EQ(FormatSignificant(0.12345499999999999985L, 5, U','), "0,12345");
}

TEST(FormatSignificant, RoundsOnceFromTheExactValue) {
    // R1 at alpha = 2.1830000000000000001, beta = -3 is 0.52074328248314922455...: 18 digits
    // would give ...49225, whose rounding to 17 digits would wrongly end in 3.
    const Extended r1 = CalcRMS1(ParseNumber("2.1830000000000000001", U'.'), -3);
    EXPECT_EQ(FormatSignificant(r1, 18, U'.'), "0.520743282483149225");
    EXPECT_EQ(FormatSignificant(r1, 17, U'.'), "0.52074328248314922");
    EXPECT_EQ(FormatSignificant(r1, 16, U'.'), "0.5207432824831492");
    EXPECT_EQ(FormatSignificant(r1, 5, U'.'), "0.52074");
    // Values that are exact halves of the last digit shown go to the even digit.
    const Significant ties[] = {
        {0.125L, 2, "0.12"},
        {0.375L, 2, "0.38"},
        {2.5L, 1, "2"},
        {-3.5L, 1, "-4"},
        {1.0000000000000000000542101086242752217003726400434970855712890625L, 18, "1"},
        {LDBL_TRUE_MIN, 18, "3.6451995318824746E-4951"},
        {LDBL_MAX, 18, "1.18973149535723177E4932"},
    };
    for (const Significant& c : ties) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSignificant(c.value, c.digits, U'.'), c.text);
    }
}

#if defined(__GLIBC__)
// The same digits as glibc's printf, which rounds the exact binary value once, ties to even.
std::string AsPrintfRounds(Extended value, int digits) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*Le", digits - 1, value);
    const std::string text = buffer.data();
    std::string shown;
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') shown += c;
    }
    const int exponent = std::stoi(text.substr(text.find('e') + 1)) + 1;  // of 0.<shown>
    while (shown.size() > 1 && shown.back() == '0') shown.pop_back();
    const int count = static_cast<int>(shown.size());
    std::string out = value < 0 ? "-" : "";
    if (exponent < -3 || exponent > digits) {
        out += shown.substr(0, 1) + (count > 1 ? "." + shown.substr(1) : "") + "E" + std::to_string(exponent - 1);
    } else if (exponent <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent), '0') + shown;
    } else if (count <= exponent) {
        out += shown + std::string(static_cast<std::size_t>(exponent - count), '0');
    } else {
        out += shown.substr(0, static_cast<std::size_t>(exponent)) + "." +
               shown.substr(static_cast<std::size_t>(exponent));
    }
    return out;
}

TEST(FormatSignificant, RoundsAsGlibcsPrintfForEveryDigitCount) {
    testing::Xorshift next(0x5851F42D4C957F2Du);
    for (int i = 0; i < 6000; ++i) {
        Extended value = testing::RandomFinite(next);
        if (i % 3 == 0) {
            // Like R1 and R2: near 0.5, with every significand bit random.
            const std::uint64_t significand = next() | (std::uint64_t{1} << 63);
            const std::uint16_t exponent = 16381 + static_cast<std::uint16_t>(next() % 2);
            std::memcpy(&value, &significand, 8);
            std::memcpy(reinterpret_cast<char*>(&value) + 8, &exponent, 2);
        }
        if (value == 0) continue;
        for (int digits = 1; digits <= 18; ++digits) {
            ASSERT_EQ(FormatSignificant(value, digits, U'.'), AsPrintfRounds(value, digits))
                << testing::BitsOf(value) << ", " << digits << " digits";
        }
    }
}
#endif
TEST(FormatSignificant, RefusesDigitCountsOutsideOneToEighteen) {
    EXPECT_THROW(FormatSignificant(1, 0, U'.'), std::invalid_argument);
    EXPECT_THROW(FormatSignificant(1, 19, U'.'), std::invalid_argument);
}

}  // namespace
}  // namespace kvadrel
