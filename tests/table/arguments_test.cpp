// SPDX-License-Identifier: MIT
// The RANGE arguments and the numbers of the command line and of input files, as kvadrel-tab
// reads them, under a comma locale that must not matter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kvadrel/number_shortest.h"
#include "kvadrel/table/arguments.h"
#include "kvadrel/table/text.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {
namespace {

// Checks how range texts and single numbers are parsed, through tables of cases. Accepted ranges
// are turned into a ValueRange, whose count and values at both ends are compared as shortest
// decimal texts. Refused ones must throw UsageError with exactly the expected message. Single
// numbers are compared directly with extended literals, without a tolerance.
struct RangeCase {
    const char* name;
    std::string text;
    // With a count of 1 the middle entry of values is not compared, and the first and last both
    // describe index 0.
    std::uint64_t count;
    // The first, second and last values, as the shortest texts of the extended values.
    std::string values[3];
};

// Both ways of giving a step are covered. START:STEP:STOP keeps the values that do not pass STOP:
// 0:0.7:2 gives 0, 0.7 and 1.4, as 2.1 would be beyond 2. START:STOP/N includes both ends, so N
// values have N - 1 steps: 0:20/401 steps by 20/400 = 0.05.
TEST(ReadRange, GivesItsValues) {
    const RangeCase cases[] = {
        {"Octave's example", "0:0.1:1", 11, {"0", "0.1", "1"}},
        {"counting down", "1:-0.25:0", 5, {"1", "0.75", "0"}},
        {"STOP between two steps", "0:0.7:2", 3, {"0", "0.7", "1.4"}},
        {"step of 1", "-2:2", 5, {"-2", "-1", "2"}},
        {"N values", "0:20/401", 401, {"0", "0.05", "20"}},
        {"N values downwards", "1:0/5", 5, {"1", "0.75", "0"}},
        {"single value", "3", 1, {"3", "3", "3"}},
        {"exponents and signs", "-1.5e1:+5e0:1.5E1", 7, {"-15", "-10", "15"}},
        {"exact decimals", "0:0.001:1", 1001, {"0", "0.001", "1"}},
        {"as wide as the numbers go", "-1e4932:1e4932/3", 3, {"-1e+4932", "0", "1e+4932"}},
        {"blanks around numbers", " 0 : 1 / 3 ", 3, {"0", "0.5", "1"}},
        // A blank is any byte up to the space, around a count as around a number.
        {"newline after STOP", "0:1\n", 2, {"0", "1", "1"}},
        {"newline after N", "0:1/5\n", 5, {"0", "0.25", "1"}},
        {"control characters around N",
         "\v0:1/\x01"
         "3\f",
         3,
         {"0", "0.5", "1"}},
    };
    for (const RangeCase& c : cases) {
        // The cases share the same assertion lines, so a failure needs the case's name to be told
        // apart.
        SCOPED_TRACE(c.name);
        const ValueRange range = ReadRange(c.text);
        EXPECT_EQ(range.Count(), c.count);
        const auto shortest = [&](std::uint64_t i) { return FormatShortest(range.At(i), U'.'); };
        EXPECT_EQ(shortest(0), c.values[0]);
        // A range of one value has no index 1 to ask for.
        if (c.count > 1) {
            EXPECT_EQ(shortest(1), c.values[1]);
        }
        EXPECT_EQ(shortest(c.count - 1), c.values[2]);
    }
}

// Messages are compared whole, so a change of wording in the parser must be made here too. A long
// quoted part is shortened in the middle: 100000 characters become 30, an ellipsis and 29.
TEST(ReadRange, RefusesWhatIsNoRange) {
    const std::string notARange = "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"zero step", "0:0:1", "the step is zero"},
        {"empty range", "1:0.1:0", "the range is empty: the step leads away from STOP"},
        {"decimal comma", "0:0,1:1", "'0,1' has a decimal comma; numbers take a full stop here: 0.1"},
        {"decimal comma, one value", "2,5", "'2,5' has a decimal comma; numbers take a full stop here: 2.5"},
        {"not a number", "0:x:1", "'x' is not a number"},
        {"nothing", "", "'' is not a number"},
        {"missing STOP", "0:1:", "'' is not a number"},
        {"four parts", "1:2:3:4", notARange},
        {"N without START", "1/3", notARange},
        {"N with a step", "0:1:2/3", notARange},
        {"N of one", "0:1/1", "START:STOP/N needs N of at least 2 (one value is written X)"},
        {"N not whole", "0:1/2.5", "'2.5' is not a whole number of values"},
        {"too many values", "0:1e-30:1", "the range has too many values"},
        {"digits too far apart", "1e-99999:1/3", "the numbers of the range span more than 20000 decimal places"},
        {"beyond the largest number", "1e5000", "'1e5000' is beyond the largest number (about ±1.19e4932)"},
        {"below the lowest number", "-1e5000:0/3", "'-1e5000' is beyond the largest number (about ±1.19e4932)"},
        {"an escape", "0:\x1b[2J:1", "'<U+001B>[2J' is not a number"},
        {"a control character within N",
         "0:1/\x01"
         "2\x02"
         "3",
         "'2<U+0002>3' is not a whole number of values"},
        {"a long part", "0:" + std::string(100000, 'x') + ":1",
         "'" + std::string(30, 'x') + "…" + std::string(29, 'x') + "' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadRange(c.text);
            // Reached only if ReadRange returned; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "no UsageError";
        } catch (const UsageError& error) {
            // Made a std::string so that the characters are compared, not a pointer.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(ReadNumber, ReadsBackExactly) {
    // The full stop whatever the locale: the numbers' locale has a decimal comma here.
    EXPECT_EQ(ReadNumber("0.1"), 0.1L);
    EXPECT_EQ(ReadNumber(" -1.5e2 "), -150.0L);
    // Far beyond a double's largest value of about 1.8e308, so a detour through double would fail
    // here.
    EXPECT_EQ(ReadNumber("1e4932"), 1e4932L);
}

}  // namespace
}  // namespace kvadrel::tab
