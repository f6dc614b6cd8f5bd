// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "bits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "random_extended.h"

namespace kvadrel {
namespace {

using testing::BitsOf;

constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();

struct Shortest {
    Extended value;
    char32_t separator;
    const char* text;
};

TEST(FormatShortest, WritesTheFewestCharactersThatReadBack) {
    const Shortest cases[] = {
        {3, U'.', "3"},  // an integer stays an integer
        {0, U'.', "0"},
        {-0.0L, U'.', "-0"},
        {0.1L, U'.', "0.1"},  // the extended value nearest 0.1, not the double's 0.1000000000000000055...
        {0.3L, U'.', "0.3"},
        {2.0L / 3.0L, U'.', "0.6666666666666666667"},  // 19 digits tell it from its neighbours
        {0.5225485554L, U'.', "0.5225485554"},
        {100, U'.', "100"},
        {1e10L, U'.', "1e+10"},  // shorter than the fixed 10000000000
        {1e-5L, U'.', "1e-05"},
        {Period, U'.', "6.2831852"},
        {LDBL_MAX, U'.', "1.189731495357231765e+4932"},
        {LDBL_TRUE_MIN, U'.', "4e-4951"},  // any text that rounds to the smallest subnormal will do
        {2.5L, U',', "2,5"},
        {-1.5e-20L, U',', "-1,5e-20"},
        {0.25L, U'\u066B',
         "0\u066B"
         "25"},
        {kInfinity, U'.', "inf"},
        {-kInfinity, U'.', "-inf"},
        {std::numeric_limits<Extended>::quiet_NaN(), U'.', "nan"},
    };
    for (const Shortest& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatShortest(c.value, c.separator), c.text);
    }
}

// The promise tables rely on: every finite value, subnormals and both signs included, comes back
// from ParseNumber with the same 80 bits, with either separator.
TEST(FormatShortest, EveryValueReadsBackBitForBit) {
    testing::Xorshift next;
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 5; ++i) {
        // Half over every exponent, half over the magnitudes of alpha, beta, R1 and R2.
        const Extended value = i % 2 ? testing::RandomFinite(next)
                                     : std::ldexp(1.0L + Extended(next() >> 1) * 0x1p-63L, int(next() % 80) - 60);
        const char32_t separator = i % 4 < 2 ? U'.' : U',';
        const std::string text = FormatShortest(value, separator);
        if (BitsOf(ParseNumber(text, separator)) != BitsOf(value)) {
            ++failures;
            ADD_FAILURE() << text << " reads back as " << BitsOf(ParseNumber(text, separator)) << ", not "
                          << BitsOf(value);
        }
    }
}

}  // namespace
}  // namespace kvadrel
