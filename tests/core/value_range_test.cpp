// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bits.h"
#include "kvadrel/number_text.h"
#include "kvadrel/value_range.h"

namespace kvadrel {
namespace {

using testing::BitsOf;

// Value `index` of a range is what ParseNumber makes of `decimal`.
struct Expected {
    // Zero-based, so 0 is the start itself; it has to stay below Count(), which ExpectValues
    // checks before it calls At.
    std::uint64_t index;
    // The sign of a zero counts here: "-0" and "0" name different bits, and ExpectValues compares
    // bits.
    const char* decimal;
};

// One row of the stepped table. `count` includes the start, and `values` lists just the positions
// worth checking, so a range of a million values needs three entries.
struct SteppedCase {
    const char* start;
    const char* step;
    const char* stop;
    std::uint64_t count;
    std::vector<Expected> values;
};

// A fatal assertion here leaves this helper but not the test that called it: the caller's loop
// goes on to its next row with the failure already recorded.
void ExpectValues(const ValueRange& range, const std::vector<Expected>& values) {
    for (const Expected& v : values) {
        ASSERT_LT(v.index, range.Count());
        // Bits are compared because == would take -0 for 0 and so miss a lost sign.
        EXPECT_EQ(BitsOf(range.At(v.index)), BitsOf(ParseNumber(v.decimal, U'.'))) << "value " << v.index;
    }
}

// The count is the number of whole steps that fit, plus one for the start: 0:0.3:1 fits 3 steps
// (0.9), giving 4 values. A falling range works alike: 0.7 to -1 by -0.3 is 1.7 / 0.3, 5 whole
// steps and 6 values. In -3e-5000:1e-5000:3e-5000 the six steps are counted from the decimals
// although both ends read as zero; value 2 is -1e-5000 and keeps its minus sign, value 3 is
// exactly zero and has none.
TEST(ValueRange, SteppedValuesAreTheExactDecimals) {
    // Named rather than written in the row because `cases` keeps a bare pointer to its characters;
    // it has to outlive the table.
    const std::string many = "0.12345678901234567890123456789";
    const SteppedCase cases[] = {
        // Octave's counts: 11 and 1001.
        {"0", "0.1", "1", 11, {{0, "0"}, {3, "0.3"}, {7, "0.7"}, {10, "1"}}},
        {"0", "0.001", "1", 1001, {{1, "0.001"}, {500, "0.5"}, {999, "0.999"}, {1000, "1"}}},
        // Floating point would give 0.049999999999999999997 for 0.05.
        {"0", "0.01", "0.1", 11, {{5, "0.05"}, {10, "0.1"}}},
        // 0.3 / 0.1 is 2.9999999999999996 in doubles, so a tool that floors the quotient without a
        // tolerance has 3 values; exactly it is 3 steps.
        {"0", "0.1", "0.3", 4, {{3, "0.3"}}},
        {"0", "0.3", "1", 4, {{1, "0.3"}, {3, "0.9"}}},  // STOP is no multiple: ends before it
        {"0", "0.7", "2", 3, {{2, "1.4"}}},
        {"1", "-0.1", "0", 11, {{1, "0.9"}, {7, "0.3"}, {10, "0"}}},
        {"0.7", "-0.3", "-1", 6, {{2, "0.1"}, {3, "-0.2"}, {5, "-0.8"}}},  // down across zero
        {"-0.5", "0.25", "0.5", 5, {{1, "-0.25"}, {2, "0"}, {4, "0.5"}}},
        {"-3", "1", "3", 7, {{0, "-3"}, {6, "3"}}},
        {"5", "1", "5", 1, {{0, "5"}}},
        {"5", "-1", "5", 1, {{0, "5"}}},
        {"1e-3", "1e-3", "5e-3", 5, {{0, "0.001"}, {2, "0.003"}, {4, "0.005"}}},
        {"0", "0.001", "1000", 1000001, {{123456, "123.456"}, {999999, "999.999"}, {1000000, "1000"}}},
        {"1e4932", "-1e4932", "0", 2, {{1, "0"}}},
        {"1E10", "2.5e9", "2e10", 5, {{1, "12500000000"}, {4, "20000000000"}}},
        // Digits far beyond an extended value's: each value rounded once from all of them.
        {many.c_str(), "1e-29", "0.1234567890123456789012345679", 2, {{1, "0.1234567890123456789012345679"}}},
        {"1.00000000000000000000000000001",
         "0.00000000000000000000000000001",
         "1.0000000000000000000000000001",
         10,
         {{4, "1.00000000000000000000000000005"}, {9, "1.0000000000000000000000000001"}}},
        // Halfway between two extended values (1 + 2^-64) and a step of 2^-64: ties go to even.
        {"1",
         "0.0000000000000000000542101086242752217003726400434970855712890625",
         "1.000000000000000000109",
         3,
         {{1, "1.0000000000000000000542101086242752217003726400434970855712890625"},
          {2, "1.000000000000000000108420217248550443400745280086994171142578125"}}},
        // Tiny values read as ParseNumber reads them: subnormal or zero.
        {"0", "1e-4950", "5e-4950", 6, {{1, "1e-4950"}, {5, "5e-4950"}}},
        {"-3e-5000", "1e-5000", "3e-5000", 7, {{0, "-0"}, {2, "-0"}, {3, "0"}, {6, "0"}}},
        // Exponents of any width, and far below the smallest value: the count from the decimals,
        // each value zero, and no power of ten of that many digits made.
        {"0", "1e-4294967296", "5e-4294967296", 6, {{1, "0"}, {5, "0"}}},
        {"0", "1e-100000000", "3e-100000000", 4, {{1, "0"}, {3, "0"}}},
        {"-1e-99999999999999999999",
         "1e-99999999999999999999",
         "1e-99999999999999999998",
         12,
         {{0, "-0"}, {1, "0"}, {11, "0"}}},
        {"1e-100000000000000000", "1e-100000000000000001", "1e-99999999999999999", 91, {{90, "0"}}},
    };
    for (const SteppedCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ":" + c.step + ":" + c.stop);
        const ValueRange range = ValueRange::Stepped(c.start, c.step, c.stop, U'.');
        // Being fatal in the test's own body, a wrong count ends the whole test, and the remaining
        // rows are not tried.
        ASSERT_EQ(range.Count(), c.count);
        ExpectValues(range, c.values);
    }
}

// The separator passed in governs all three texts, and the blanks around the start are skipped.
// The range is 0 to 0.1 by 0.01, so value 5 is 0.05; the expected number is read with a point,
// which keeps it independent of the comma being tested.
TEST(ValueRange, ReadsTheSeparatorGivenAndBlanks) {
    const ValueRange range = ValueRange::Stepped(" 0 ", "0,01", "0,1", U',');
    ASSERT_EQ(range.Count(), 11u);
    EXPECT_EQ(BitsOf(range.At(5)), BitsOf(ParseNumber("0.05", U'.')));
}

// The sign comes from the text of the start. Value 0 has to give it back, although -0 and 0 are
// the same number and a plain comparison could not tell them apart.
TEST(ValueRange, ANegativeZeroStartStaysAsWritten) {
    const ValueRange range = ValueRange::Stepped("-0", "1", "2", U'.');
    ASSERT_EQ(range.Count(), 3u);
    EXPECT_EQ(BitsOf(range.At(0)), BitsOf(-0.0L));
    EXPECT_EQ(BitsOf(range.At(2)), BitsOf(2.0L));
}

// Unlike in SteppedCase, `count` is an input as well as an expectation: the number of points, both
// ends included, so the span is divided into count - 1 parts.
struct SpacedCase {
    const char* start;
    const char* stop;
    std::uint64_t count;
    std::vector<Expected> values;
};

// Value i is start + i * (stop - start) / (count - 1), rounded once. From 20 to 0 in 401 points
// the spacing is -0.05, so value 1 is 19.95 and value 200 is 10. Between -1e4932 and 1e4932 the
// difference, 2e4932, is beyond the largest extended value, yet the middle point must come out as
// 0.
TEST(ValueRange, SpacedValuesAreTheExactFractions) {
    const SpacedCase cases[] = {
        {"0.1", "0.7", 4, {{0, "0.1"}, {1, "0.3"}, {2, "0.5"}, {3, "0.7"}}},
        {"0", "1", 5, {{1, "0.25"}, {3, "0.75"}, {4, "1"}}},
        {"0", "1.5708", 4, {{1, "0.5236"}, {2, "1.0472"}, {3, "1.5708"}}},
        {"20", "0", 401, {{1, "19.95"}, {200, "10"}, {399, "0.05"}, {400, "0"}}},
        {"0", "1", 3 + 1, {{1, "0.333333333333333333333333333333333333333"}}},
        {"-1", "1", 3, {{1, "0"}}},
        {"-1e4932", "1e4932", 3, {{0, "-1e4932"}, {1, "0"}, {2, "1e4932"}}},
        {"2", "2", 3, {{1, "2"}}},
        {"0", "1e-100000000", 5, {{1, "0"}, {4, "0"}}},
        {"-1e-4294967296", "1e-4294967296", 3, {{0, "-0"}, {1, "0"}, {2, "0"}}},
    };
    for (const SpacedCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ":" + c.stop + "/" + std::to_string(c.count));
        const ValueRange range = ValueRange::Spaced(c.start, c.stop, c.count, U'.');
        ASSERT_EQ(range.Count(), c.count);
        ExpectValues(range, c.values);
    }
}

// Single takes a number already read, not a text, and has to hand back the same bits.
TEST(ValueRange, SingleHasOneValue) {
    const ValueRange range = ValueRange::Single(-2.5L);
    ASSERT_EQ(range.Count(), 1u);
    EXPECT_EQ(BitsOf(range.At(0)), BitsOf(-2.5L));
}

// The refusals differ in kind: no number at all, one too large, a comma where a point was asked
// for, and an empty text. Too small is no such error: the stepped table accepts 1e-5000 and reads
// it as zero.
TEST(ValueRange, ANumberThatIsNotOneIsRefusedAsParseNumberRefusesIt) {
    for (const char* bad : {"x", "1e5000", "0,5", ""}) {
        SCOPED_TRACE(bad);
        // Caught by hand instead of with EXPECT_THROW, because the text carried by the error is
        // checked too: it has to be the offending part itself.
        try {
            ValueRange::Stepped("0", bad, "1", U'.');
            ADD_FAILURE() << "no ConversionError";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.text(), bad);
        }
        // Here the bad text is the start, where above it was the step, so both factories and two
        // different positions are covered.
        EXPECT_THROW(ValueRange::Spaced(bad, "1", 3, U'.'), ConversionError);
    }
}

// The texts are std::string, not pointers as in the tables above, because one start is built at
// run time.
struct Refused {
    std::string name;
    RangeError::Reason reason;
    std::string start;
    std::string step;  // empty: START:STOP/count
    std::string stop;
    // Read for spaced rows only; stepped rows leave it at 0.
    std::uint64_t count = 0;
};

// All texts here are valid numbers; it is their combination that is refused, and the reason must
// match. A zero step is reported even where start equals stop, as in 1:0:1. A tiny step from 0
// gives too many values, whereas a tiny nonzero start with step 1 gives few values but needs too
// many digits to add exactly.
TEST(ValueRange, RefusesRangesThatCannotBeMade) {
    using R = RangeError::Reason;
    // 25000 decimals, more than the digit bound allows; a start of 1e-19990 with a stop of 1e4 is
    // still accepted in TheWidestSpanAllowedIsStillWorkedOut.
    const std::string longDigits = "0." + std::string(25000, '3');
    const Refused cases[] = {
        {"0:0:1", R::ZeroStep, "0", "0", "1"},
        {"1:0:1", R::ZeroStep, "1", "-0.000", "1"},
        {"1:0.1:0", R::Empty, "1", "0.1", "0"},
        {"0:-1:1", R::Empty, "0", "-1", "1"},
        {"0:1e-30:1", R::TooMany, "0", "1e-30", "1"},
        {"0:1e-18:10 is 10^19 steps", R::TooMany, "0", "1e-18", "10"},
        // Known from the exponents alone, before any big number is made.
        {"0:1e-99999999:1", R::TooMany, "0", "1e-99999999", "1"},
        {"1:1e-99999999999:2", R::TooMany, "1", "1e-99999999999", "2"},
        {"-1e4932:1:1e4932", R::TooMany, "-1e4932", "1", "1e4932"},
        {"1e-99999999:1:2", R::TooManyDigits, "1e-99999999", "1", "2"},
        {"25000 digits:1:2", R::TooManyDigits, longDigits, "1", "2"},
        {"0:1/1", R::TooFewPoints, "0", "", "1", 1},
        {"0:1/0", R::TooFewPoints, "0", "", "1", 0},
        {"0:1/2^63+1", R::TooMany, "0", "", "1", (std::uint64_t{1} << 63) + 1},
        {"1e-99999:1/3", R::TooManyDigits, "1e-99999", "", "1", 3},
        {"1e-4294967296:1e-4294967296:1", R::TooManyDigits, "1e-4294967296", "1e-4294967296", "1"},
        {"0:1e-4294967296:1", R::TooMany, "0", "1e-4294967296", "1"},
        {"1e-100000020001:1e-100000000001/3", R::TooManyDigits, "1e-100000020001", "", "1e-100000000001", 3},
        {"0:1e-99999999999999999999:1e-99999999999999999980", R::TooMany, "0", "1e-99999999999999999999",
         "1e-99999999999999999980"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // An empty step selects the factory: such a row goes to Spaced with its count, the
            // others to Stepped.
            if (c.step.empty()) {
                ValueRange::Spaced(c.start, c.stop, c.count, U'.');
            } else {
                ValueRange::Stepped(c.start, c.step, c.stop, U'.');
            }
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below, so it ends the test as a failure.
            ADD_FAILURE() << "no RangeError";
        } catch (const RangeError& error) {
            EXPECT_EQ(error.reason(), c.reason) << error.what();
        }
    }
}

// The upper limit from its allowed side: 2^63 points are made, while the table of refusals has
// 2^63 + 1 turned down. The shift starts from a 64-bit unsigned one because 2^63 fits neither int
// nor a signed 64-bit type.
TEST(ValueRange, CountsUpToTwoToTheSixtyThree) {
    EXPECT_EQ(ValueRange::Spaced("0", "1", std::uint64_t{1} << 63, U'.').Count(), std::uint64_t{1} << 63);
    // 10^18 steps, and the last value exact.
    const ValueRange range = ValueRange::Stepped("0", "1e-18", "1", U'.');
    EXPECT_EQ(range.Count(), 1'000'000'000'000'000'001u);
    // The last index is 10^18, one less than the count, and has to land on the stop without any
    // accumulated error.
    EXPECT_EQ(BitsOf(range.At(range.Count() - 1)), BitsOf(1.0L));
    EXPECT_EQ(BitsOf(range.At(3)), BitsOf(ParseNumber("3e-18", U'.')));
}

// The tiny start decides the count: 1e4 - 1e-19990 is just short of 20000 steps of 0.5, so 19999
// fit and there are 20000 values. Had the start been rounded to zero first, there would be 20001.
TEST(ValueRange, TheWidestSpanAllowedIsStillWorkedOut) {
    // The digits span just under the bound: 1e-19990 to 1e4.
    const ValueRange range = ValueRange::Stepped("1e-19990", "0.5", "1e4", U'.');
    ASSERT_EQ(range.Count(), 20000u);
    EXPECT_EQ(BitsOf(range.At(3)), BitsOf(1.5L));
    // The start itself is far below the smallest subnormal, so it reads as a positive zero.
    EXPECT_EQ(BitsOf(range.At(0)), BitsOf(0.0L));
}

// Splitting looks at the separators only and does not check that the parts are numbers. Two parts
// without a count get the step "1", so 0:3 becomes 0, 1, 3.
TEST(SplitRangeText, TheFourFormsAndNoOther) {
    using Form = RangeText::Form;
    struct Case {
        const char* text;
        // Whether the text splits at all. Where this is false, the fields after it are fillers
        // that are not compared.
        bool range;
        Form form;
        const char *start, *step, *stop, *count;
    };
    const Case cases[] = {
        {"2.5", true, Form::Single, "2.5", "", "", ""},
        {"0:0.1:1", true, Form::Stepped, "0", "0.1", "1", ""},
        {"1:-0.1:0", true, Form::Stepped, "1", "-0.1", "0", ""},
        {"0:3", true, Form::Stepped, "0", "1", "3", ""},
        {"0:1.5708/5", true, Form::Spaced, "0", "", "1.5708", "5"},
        {" 0 : 1 / 5 ", true, Form::Spaced, " 0 ", "", " 1 ", " 5 "},  // blanks are the readers'
        {"::", true, Form::Stepped, "", "", "", ""},                   // and so are empty parts
        {"0:1:2:3", false, Form::Single, "", "", "", ""},
        {"1/5", false, Form::Single, "", "", "", ""},
        {"0:1:2/5", false, Form::Single, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<RangeText> parts = SplitRangeText(c.text);
        ASSERT_EQ(parts.has_value(), c.range) << c.text;
        // A refused text has no parts, and reading through the empty optional would be undefined.
        if (!parts) continue;
        EXPECT_EQ(parts->form, c.form) << c.text;
        EXPECT_EQ(parts->start, c.start) << c.text;
        EXPECT_EQ(parts->step, c.step) << c.text;
        EXPECT_EQ(parts->stop, c.stop) << c.text;
        EXPECT_EQ(parts->count, c.count) << c.text;
    }
}

// The two callbacks log what they are handed, so the order of reading can be compared as one
// string.
TEST(MakeRange, ReadsThePartsLeftToRightThenWorksFromTheTexts) {
    std::string read;
    const auto number = [&read](std::string_view part) {
        // Logged before parsing, so that a part whose parsing throws still appears in the log.
        read += std::string(part) + ";";
        return ParseNumber(part, U'.');
    };
    const auto count = [&read](std::string_view n) {
        // The "N" sets the count apart from the numbers; the result is 4 whatever the text.
        read += "N" + std::string(n) + ";";
        return std::uint64_t{4};
    };
    // Four points from 0.1 to 0.7 are 0.2 apart, so value 1 is 0.3. The optional returned by
    // SplitRangeText is gone after this statement, so the later call of At has to work without it.
    const ValueRange spaced = MakeRange(*SplitRangeText("0.1:0.7/4"), number, count, U'.');
    EXPECT_EQ(read, "0.1;0.7;N4;");
    EXPECT_EQ(BitsOf(spaced.At(1)), BitsOf(ParseNumber("0.3", U'.')));
    read.clear();
    const ValueRange stepped = MakeRange(*SplitRangeText("0:0.01:0.1"), number, count, U'.');
    EXPECT_EQ(read, "0;0.01;0.1;");
    EXPECT_EQ(BitsOf(stepped.At(5)), BitsOf(ParseNumber("0.05", U'.')));
    read.clear();
    // Reading stops at "x": "y" is just as bad but must not show up in the log.
    EXPECT_THROW(MakeRange(*SplitRangeText("0:x:y"), number, count, U'.'), ConversionError);
    EXPECT_EQ(read, "0;x;");  // the first bad part is the one named
}

}  // namespace
}  // namespace kvadrel
