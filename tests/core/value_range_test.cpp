#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bits.h"
#include "kvadrel/core.h"

namespace kvadrel {
namespace {

using testing::BitsOf;

struct Stepped {
    const char* name;
    Extended start;
    Extended step;
    Extended stop;
    std::uint64_t count;
    Extended last;
};

TEST(ValueRange, SteppedCountsLikeOctave) {
    const Stepped cases[] = {
        {"0:0.1:1", 0, 0.1L, 1, 11, 1},  // the quotient is 10 within rounding: STOP is in
        {"0:0.01:10", 0, 0.01L, 10, 1001, 10},
        {"0:0.7:2", 0, 0.7L, 2, 3, 1.4L},   // STOP is not a multiple: the range ends before it
        {"1:-0.25:0", 1, -0.25L, 0, 5, 0},  // a negative step counts down
        {"5:1:5", 5, 1, 5, 1, 5},           // START = STOP: one value
        {"-3:1:3", -3, 1, 3, 7, 3},
        {"0:0.1:0.3", 0, 0.1L, 0.3L, 4, 0.3L},
        {"1e4932:-1e4932:0", 1e4932L, -1e4932L, 0, 2, 0},
    };
    for (const Stepped& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueRange range = ValueRange::Stepped(c.start, c.step, c.stop);
        ASSERT_EQ(range.Count(), c.count);
        EXPECT_EQ(BitsOf(range.At(0)), BitsOf(c.start));
        EXPECT_EQ(BitsOf(range.At(range.Count() - 1)), BitsOf(c.last));
    }
}

TEST(ValueRange, SteppedValuesComeFromTheIndexNotFromRepeatedAddition) {
    const Extended step = 0.1L;
    const ValueRange range = ValueRange::Stepped(0, step, 10000);
    ASSERT_EQ(range.Count(), 100001u);
    Extended sum = 0;
    int differences = 0;
    for (std::uint64_t i = 0; i < range.Count(); ++i) {
        const Extended expected = static_cast<Extended>(i) * step;
        ASSERT_EQ(BitsOf(range.At(i)), BitsOf(expected)) << "index " << i;
        differences += BitsOf(range.At(i)) != BitsOf(sum);
        sum += step;
    }
    // Repeated addition drifts away; had At() added up, the loop above would have failed.
    EXPECT_GT(differences, 0);
}

TEST(ValueRange, ALastValuePastStopByRoundingIsStop) {
    // STOP one unit below 3 * 0.1: within the count's tolerance, so a fourth value is in, and
    // it is STOP rather than a value past it.
    const Extended stop = 3 * 0.1L - 0x1p-65L;
    ASSERT_LT(stop, 3 * 0.1L);
    const ValueRange range = ValueRange::Stepped(0, 0.1L, stop);
    ASSERT_EQ(range.Count(), 4u);
    EXPECT_EQ(BitsOf(range.At(3)), BitsOf(stop));
}

TEST(ValueRange, SpacedHasBothEndsExactly) {
    const ValueRange quarters = ValueRange::Spaced(0, 1, 5);
    ASSERT_EQ(quarters.Count(), 5u);
    const Extended expected[] = {0, 0.25L, 0.5L, 0.75L, 1};
    for (std::uint64_t i = 0; i < 5; ++i) EXPECT_EQ(BitsOf(quarters.At(i)), BitsOf(expected[i])) << i;

    // 0:1.5708/4 steps by 0.5236, which does not add up to 1.5708 in binary: the end is kept.
    const ValueRange betas = ValueRange::Spaced(0, 1.5708L, 4);
    EXPECT_EQ(BitsOf(betas.At(3)), BitsOf(1.5708L));
    EXPECT_EQ(BitsOf(betas.At(1)), BitsOf(1.5708L / 3));

    const ValueRange down = ValueRange::Spaced(20, 0, 401);
    EXPECT_EQ(BitsOf(down.At(400)), BitsOf(Extended{0}));
    EXPECT_EQ(BitsOf(down.At(1)), BitsOf(20 - 0.05L));
}

TEST(ValueRange, SingleHasOneValue) {
    const ValueRange range = ValueRange::Single(-2.5L);
    ASSERT_EQ(range.Count(), 1u);
    EXPECT_EQ(BitsOf(range.At(0)), BitsOf(-2.5L));
}

struct Refused {
    const char* name;
    RangeError::Reason reason;
    void (*make)();
};

TEST(ValueRange, RefusesRangesThatCannotBeMade) {
    const Refused cases[] = {
        {"0:0:1", RangeError::Reason::ZeroStep, [] { ValueRange::Stepped(0, 0, 1); }},
        {"1:0:1", RangeError::Reason::ZeroStep, [] { ValueRange::Stepped(1, 0, 1); }},
        {"1:0.1:0", RangeError::Reason::Empty, [] { ValueRange::Stepped(1, 0.1L, 0); }},
        {"0:-1:1", RangeError::Reason::Empty, [] { ValueRange::Stepped(0, -1, 1); }},
        {"0:1e-30:1", RangeError::Reason::TooMany, [] { ValueRange::Stepped(0, 1e-30L, 1); }},
        {"-1e4932:1:1e4932", RangeError::Reason::OutOfRange, [] { ValueRange::Stepped(-1e4932L, 1, 1e4932L); }},
        {"0:1/1", RangeError::Reason::TooFewPoints, [] { ValueRange::Spaced(0, 1, 1); }},
        {"0:1/0", RangeError::Reason::TooFewPoints, [] { ValueRange::Spaced(0, 1, 0); }},
        {"-1e4932:1e4932/3", RangeError::Reason::OutOfRange, [] { ValueRange::Spaced(-1e4932L, 1e4932L, 3); }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.make();
            ADD_FAILURE() << "no RangeError";
        } catch (const RangeError& error) {
            EXPECT_EQ(error.reason(), c.reason) << error.what();
        }
    }
}

}  // namespace
}  // namespace kvadrel
