// SPDX-License-Identifier: MIT
// FormatResult over the whole extended range: every text has a result's shape, and reading it
// back gives the value to within the five-digit rounding.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "random_extended.h"
#include "result_shape.h"
#include "texts.h"

namespace kvadrel {
namespace {

using testing::RandomFinite;
using testing::ResultShapeError;
using testing::Xorshift;

TEST(ResultShape, TellsGoodTextsFromBad) {
    const char* const good[] = {"0",         "0,5",       "0,52255", "0,00035355", "0,0001",
                                "1,2345E-5", "1E5",       "12345",   "1200",       "1234,5",
                                "-150",      "1,8947E-8", "1E4932",  "9,9999E-5",  "3,6452E-4951"};
    for (const char* text : good) EXPECT_EQ(ResultShapeError(text, ","), "") << text;
    const char* const bad[] = {"",     "0,50",   "123456", "1,2E3",   "0,00001", "1E05", "1.5",
                               "01",   ",5",     "5,",     "1,23456", "0,0",     "00",   "1E",
                               "10E5", "1,2E+5", "0E5",    "1 5",     "1,5,5",   "-",    "1,2345E-4"};
    for (const char* text : bad) EXPECT_NE(ResultShapeError(text, ","), "") << text;
}

TEST(FormatResult, EveryTextHasTheShapeAndReadsBack) {
    Xorshift next;
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 5; ++i) {
        // Half spread over every exponent, half over the magnitudes results really have.
        const Extended value =
            i % 2 ? RandomFinite(next) : std::ldexp(1.0L + Extended(next() >> 11) * 0x1p-53L, int(next() % 80) - 60);
        const testing::Separator& sep = testing::kSeparators[i % 3];
        const std::string text = FormatResult(value, sep.code);
        const std::string error = ResultShapeError(text, sep.utf8);
        const Extended back = ParseNumber(text, sep.code);
        // Half a unit in the fifth digit is at most 5e-5 of the value; a subnormal adds its spacing.
        const bool close = std::fabs(back - value) <= std::fabs(value) * 5.0001e-5L + LDBL_TRUE_MIN;
        if (!error.empty() || !close) {
            ++failures;
            ADD_FAILURE() << text << ": " << (error.empty() ? "reads back too far off" : error);
        }
    }
}

}  // namespace
}  // namespace kvadrel
