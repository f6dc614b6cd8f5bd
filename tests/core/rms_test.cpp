// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "bits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "reference_rms.h"
#include "x87.h"
#include "xorshift.h"

namespace kvadrel {
namespace {

using testing::BitsOf;
using testing::ExtendedBits;

TEST(Constants, PeriodIsTheExtendedValueNearestTheDecimal) {
    EXPECT_EQ(BitsOf(Period), (ExtendedBits{0x4001, 0xC90FDA6896C24EC5}));
}

TEST(Constants, StepIsPeriodDividedByTheNodeCount) {
    EXPECT_EQ(BitsOf(Step), (ExtendedBits{0x3FF4, 0xA4B5BDFABF7ED187}));
    // One unit in the last place above what the decimal literal would give.
    EXPECT_NE(BitsOf(Step), BitsOf(0.00062831852L));
}

// A value known to its first digits: the true value lies in [digits, digits + unit).
struct Leading {
    long double digits;
    long double unit;
};

void ExpectLeading(Extended value, Leading expected) {
    EXPECT_GE(value, expected.digits);
    EXPECT_LT(value, expected.digits + expected.unit);
}

struct KnownValue {
    Extended alpha;
    Extended beta;
    Leading rms1;
    Leading rms2;
};

// The published values of the program's users' tables, cut after the digits given.
TEST(CalcRMS, KnownValues) {
    const KnownValue cases[] = {
        {3, 0, {0.5225485554L, 1e-10L}, {0.4763853467L, 1e-10L}},
        {0.001L, 0, {0.00035355336L, 1e-11L}, {0.70710668676L, 1e-11L}},
        {0, 1.5707963L, {0.70710677515L, 1e-11L}, {1.89468529e-8L, 1e-16L}},
        {0, 0, {0, 1e-4000L}, {0.70710677515L, 1e-11L}},
        {-3, 0, {0.5225485554L, 1e-10L}, {0.4763853467L, 1e-10L}},  // sin^2, cos^2 are even in alpha
    };
    for (const KnownValue& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alpha " << double(c.alpha) << " beta " << double(c.beta));
        ExpectLeading(CalcRMS1(c.alpha, c.beta), c.rms1);
        ExpectLeading(CalcRMS2(c.alpha, c.beta), c.rms2);
    }
}

TEST(CalcRMS, ZeroAlphaAndBetaGiveExactlyZeroR1) {
    EXPECT_EQ(BitsOf(CalcRMS1(0, 0)), BitsOf(0.0L));
}

TEST(CalcRMS, ArgumentsFromTwoToTheSixtyThreeOnCountAsZero) {
    const Extended at = 0x1p63L;
    const Extended cases[] = {1e19L, at, -at, 1e4000L};
    for (const Extended beta : cases) {
        SCOPED_TRACE(::testing::Message() << "beta " << double(beta));
        EXPECT_EQ(BitsOf(CalcRMS1(0, beta)), BitsOf(0.0L));
        EXPECT_EQ(BitsOf(CalcRMS2(0, beta)), BitsOf(0.0L));
    }
    // Just below the limit FSIN still reduces the argument, so the result is not zero.
    EXPECT_GT(CalcRMS1(0, std::nextafter(at, 0.0L)) + CalcRMS2(0, std::nextafter(at, 0.0L)), 0.1L);
}

TEST(CalcRMS, SumOfSquaresIsTheSameForEveryAlphaAndBeta) {
    const Extended expected = CalcRMS2(0, 0) * CalcRMS2(0, 0);  // R1(0,0) is 0
    EXPECT_NEAR(double(expected), 0.4999999915, 1e-10);
    const Extended params[][2] = {{3, 0}, {2.5L, 0.7L}, {-7, 123}, {1e6L, -2}, {0.001L, 1.5707963L}};
    for (const auto& p : params) {
        SCOPED_TRACE(::testing::Message() << double(p[0]) << ", " << double(p[1]));
        const RMSValues r = CalcRMS(p[0], p[1]);
        EXPECT_LE(std::fabs(r.rms1 * r.rms1 + r.rms2 * r.rms2 - expected), 1e-17L);
    }
}

// Over a whole period the integrals have a closed form in the Bessel function J1. Period is a
// little short of 2*pi, so the midpoint values may differ from it by about 1e-7.
TEST(CalcRMS, AgreesWithTheClosedFormOverAWholePeriod) {
    const double alphas[] = {0.5, 1, 2.5, 3, 10};
    const double betas[] = {0, 0.7, -1.2};
    for (const double a : alphas) {
        for (const double b : betas) {
            SCOPED_TRACE(::testing::Message() << "alpha " << a << " beta " << b);
            const double bessel = std::cos(2 * b) * std::cyl_bessel_j(1.0, 2 * a) / (4 * a);
            const double r1 = std::sqrt(0.25 - bessel);
            const double r2 = std::sqrt(0.25 + bessel);
            EXPECT_NEAR(double(CalcRMS1(a, b)), r1, r1 * 2e-7);
            EXPECT_NEAR(double(CalcRMS2(a, b)), r2, r2 * 2e-7);
        }
    }
}

// The one-pass evaluation reorders nothing; it must give the bits of the algorithm as written.
TEST(CalcRMS, OnePassGivesTheBitsOfTheStraightforwardEvaluation) {
    const Extended params[][2] = {
        {3, 0},          {0, 0},         {2.5L, 0.7L},       {0.001L, 0},
        {0, 1.5707963L}, {-3, 0.25L},    {1e-300L, 1e-300L}, {12345.678L, -9.87L},
        {1e18L, 1e18L},  {1e30L, 0},     {0, 1e19L},         {7, 1e19L},
        {1e4000L, 0},    {-0.3L, -1e3L}, {0x1p62L, 0x1p62L},
    };
    for (const auto& p : params) {
        SCOPED_TRACE(::testing::Message() << double(p[0]) << ", " << double(p[1]));
        const RMSValues pass = CalcRMS(p[0], p[1]);
        const ExtendedBits ref1 = BitsOf(reference::CalcRMS1(p[0], p[1]));
        const ExtendedBits ref2 = BitsOf(reference::CalcRMS2(p[0], p[1]));
        EXPECT_EQ(BitsOf(pass.rms1), ref1);
        EXPECT_EQ(BitsOf(pass.rms2), ref2);
        EXPECT_EQ(BitsOf(CalcRMS1(p[0], p[1])), ref1);
        EXPECT_EQ(BitsOf(CalcRMS2(p[0], p[1])), ref2);
    }
}

// The one pass uses FSINCOS where the algorithm names FSIN and FCOS.
TEST(X87, SinCosGivesTheBitsOfSinAndCos) {
    const x87::Guard guard;
    testing::Xorshift next(0x9E3779B97F4A7C15u);
    std::vector<Extended> arguments;
    arguments.reserve(NodeCount + 200000);
    for (int i = 0; i < NodeCount; ++i) arguments.push_back((i + 0.5L) * Step);
    for (int i = 0; i < 200000; ++i) {
        // magnitudes from 2^-20 to 2^62, both signs, all significand bits random
        const int exponent = int(next() % 83) - 20;
        const Extended mantissa = 1 + Extended(next() >> 11) * 0x1p-53L + Extended(next() >> 53) * 0x1p-64L;
        arguments.push_back((next() & 1 ? -1 : 1) * std::ldexp(mantissa, exponent));
    }
    int mismatches = 0;
    for (const Extended x : arguments) {
        const x87::SinCos sc = x87::SinAndCos(x);
        if (BitsOf(sc.sin) != BitsOf(x87::Sin(x)) || BitsOf(sc.cos) != BitsOf(x87::Cos(x))) {
            if (++mismatches < 5) ADD_FAILURE() << "argument " << BitsOf(x);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CalcRMS, OverflowOfTheInnerArgumentThrows) {
    try {
        CalcRMS1(1e4932L, 1e4932L);
        FAIL() << "no error";
    } catch (const ConversionError&) {
        FAIL() << "reported as a conversion error";
    } catch (const FloatOverflowError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_THROW(CalcRMS2(-1e4932L, -1e4932L), FloatOverflowError);
    EXPECT_THROW(CalcRMS(1e4932L, 1e4932L), FloatOverflowError);
    // The largest values whose sum still fits are fine.
    EXPECT_NO_THROW(CalcRMS(1e4932L, 0));
    EXPECT_NO_THROW(CalcRMS(5e4931L, 5e4931L));
}

// ParseNumber never gives an infinite value, but a caller of the core can: the calculation and
// the reference then agree that the argument has left the range, whichever of the two is infinite.
TEST(CalcRMS, InfiniteParameterThrowsAsTheReferenceDoes) {
    constexpr Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended cases[][2] = {{inf, 0}, {-inf, 0}, {0, inf}, {3, -inf}, {inf, inf}};
    for (const auto& p : cases) {
        SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
        EXPECT_THROW(CalcRMS(p[0], p[1]), FloatOverflowError);
        EXPECT_THROW(reference::CalcRMS1(p[0], p[1]), FloatOverflowError);
        EXPECT_THROW(reference::CalcRMS2(p[0], p[1]), FloatOverflowError);
    }
}

struct CallerEnvironment {
    const char* name;
    std::uint16_t controlWord;
};

// Whatever the caller did to the x87 control word, the bits are the same, and the caller gets
// its own control word and flags back, overflow or not.
TEST(X87, CallersEnvironmentNeitherChangesResultsNorIsChanged) {
    const RMSValues expected = CalcRMS(2.5L, 0.7L);
    const CallerEnvironment cases[] = {
        {"traps on, as the original program ran", 0x1332},
        {"double precision, round to zero", 0x0E7F},
        {"single precision, round up", 0x087F},
        {"round down", 0x077F},
        {"denormal-operand trap on", 0x137D},
    };
    for (const CallerEnvironment& c : cases) {
        SCOPED_TRACE(c.name);
        asm volatile("fnclex");
        x87::SetControlWord(c.controlWord);
        const std::uint16_t before = x87::ControlWord();  // reads back with its reserved bits
        RMSValues got{};
        bool overflowed = false;
        got = CalcRMS(2.5L, 0.7L);
        try {
            CalcRMS(1e4932L, 1e4932L);
        } catch (const FloatOverflowError&) {
            overflowed = true;
        }
        const Extended parsed = ParseNumber("0,1", U',');
        const std::string formatted = FormatResult(2.0L / 3.0L, U',');
        // Subnormal values raise the denormal flag wherever they are looked at.
        const Extended tiny = ParseNumber("-1E-4950", U',');
        const std::string tinyText = FormatResult(LDBL_TRUE_MIN, U',');
        const ResultTexts tinyResults = RunCalculation("1E-4950", "1E-4950", U',');
        const std::uint16_t after = x87::ControlWord();
        std::uint16_t status;
        asm volatile("fnstsw %0" : "=m"(status));
        x87::SetControlWord(0x037F);
        asm volatile("fnclex");

        EXPECT_EQ(after, before);
        EXPECT_EQ(status & 0x3F, 0) << "flags raised inside the core leaked to the caller";
        EXPECT_TRUE(overflowed);
        EXPECT_EQ(BitsOf(got.rms1), BitsOf(expected.rms1));
        EXPECT_EQ(BitsOf(got.rms2), BitsOf(expected.rms2));
        EXPECT_EQ(BitsOf(parsed), BitsOf(0.1L));
        EXPECT_EQ(formatted, "0,66667");
        EXPECT_EQ(BitsOf(tiny), BitsOf(-1e-4950L));
        EXPECT_EQ(tinyText, "3,6452E-4951");
        EXPECT_EQ(tinyResults.rms1, "0");
    }
}

TEST(CalcRMS, ManyThreadsAtOnceGetTheSameBits) {
    // Each test runs in a process of its own, so the node table is built here, under contention.
    const Extended params[][2] = {{3, 0}, {2.5L, 0.7L}, {0.001L, 0}, {-5, 1}};
    std::vector<RMSValues> results(64);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            const auto& p = params[t % 4];
            for (int k = 0; k < 5; ++k) results[t] = CalcRMS(p[0], p[1]);
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < results.size(); ++t) {
        const auto& p = params[t % 4];
        EXPECT_EQ(BitsOf(results[t].rms1), BitsOf(reference::CalcRMS1(p[0], p[1])));
        EXPECT_EQ(BitsOf(results[t].rms2), BitsOf(reference::CalcRMS2(p[0], p[1])));
    }
}

}  // namespace
}  // namespace kvadrel
