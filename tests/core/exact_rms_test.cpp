// SPDX-License-Identifier: MIT
// The exact R1 and R2 at the edges of their domain, and from several threads. Their values over
// every magnitude are compared with mpmath's in exact_rms_test.py.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "bits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"

namespace {

using kvadrel::Extended;
using kvadrel::testing::BitsOf;

// Compares the pair function CalcExactRMS with fixed values, with its one-value forms and with its
// own results under other conditions, bit for bit. The edge tests take expected bits or exceptions
// from tables; the exponent-range and thread tests first compute a reference in the ordinary
// setting and then demand the same bits again.
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended kMax = std::numeric_limits<Extended>::max();
// Sixteen hexadecimal digits with the top bit set fill the 64-bit significand, so the literal
// itself is not rounded. It is R2 at α = β = 0, the root of 1/4 + 1/4.
const Extended kHalfRoot2 = 0xb.504f333f9de6484p-4L;  // 1/√2, rounded

struct Case {
    Extended alpha;
    Extended beta;
    Extended r1;
    Extended r2;
};

TEST(ExactRMS, ValuesAtTheEdges) {
    // In the last row R1 is close to β/√2, about 0.71 of the smallest subnormal, so it rounds up
    // to that subnormal and not to 0.
    const Case cases[] = {
        {0, 0, 0, kHalfRoot2},
        {-0.0L, -0.0L, 0, kHalfRoot2},
        {0x1p64L, 0, 0.5L, 0.5L},  // from 2^64 on both are 1/2
        {-0x1p64L, 1, 0.5L, 0.5L},
        {kMax, kMax, 0.5L, 0.5L},
        {std::numeric_limits<Extended>::denorm_min(), 0, 0, kHalfRoot2},  // α/√8 rounds to 0
        {0, std::numeric_limits<Extended>::denorm_min(), std::numeric_limits<Extended>::denorm_min(), kHalfRoot2},
    };
    for (const Case& c : cases) {
        const kvadrel::RMSValues both = kvadrel::CalcExactRMS(c.alpha, c.beta);
        // Comparing bits also tells 0 from -0, so negative zero arguments must still give a
        // positive zero for R1.
        EXPECT_EQ(BitsOf(both.rms1), BitsOf(c.r1)) << c.alpha << ' ' << c.beta;
        EXPECT_EQ(BitsOf(both.rms2), BitsOf(c.r2)) << c.alpha << ' ' << c.beta;
        EXPECT_EQ(BitsOf(kvadrel::CalcExactRMS1(c.alpha, c.beta)), BitsOf(c.r1));
        EXPECT_EQ(BitsOf(kvadrel::CalcExactRMS2(c.alpha, c.beta)), BitsOf(c.r2));
    }
}

TEST(ExactRMS, NaNGivesNaNAndInfinityOverflows) {
    // The last pair holds both a NaN and an infinity: the NaN wins, and nothing is thrown.
    for (const auto& [alpha, beta] : {std::pair{kNaN, Extended{1}}, {Extended{1}, kNaN}, {kNaN, kInf}}) {
        EXPECT_TRUE(std::isnan(kvadrel::CalcExactRMS1(alpha, beta)));
        EXPECT_TRUE(std::isnan(kvadrel::CalcExactRMS2(alpha, beta)));
        EXPECT_TRUE(std::isnan(kvadrel::CalcExactRMS(alpha, beta).rms1));
    }
    for (const auto& [alpha, beta] : {std::pair{kInf, Extended{0}}, {-kInf, Extended{3}}, {Extended{3}, -kInf}}) {
        EXPECT_THROW(kvadrel::CalcExactRMS1(alpha, beta), kvadrel::FloatOverflowError);
        EXPECT_THROW(kvadrel::CalcExactRMS2(alpha, beta), kvadrel::FloatOverflowError);
        EXPECT_THROW(kvadrel::CalcExactRMS(alpha, beta), kvadrel::FloatOverflowError);
    }
}

// A caller's narrow exponent range (gmpy2 sets its own) neither changes the results nor is lost.
TEST(ExactRMS, KeepsTheCallersExponentRange) {
    // Computed before the range is narrowed, as the reference for the second call.
    const kvadrel::RMSValues wide = kvadrel::CalcExactRMS(3, 0.25L);
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    ASSERT_EQ(mpfr_set_emin(-20), 0);
    ASSERT_EQ(mpfr_set_emax(20), 0);
    const kvadrel::RMSValues narrow = kvadrel::CalcExactRMS(3, 0.25L);
    // Read before the range is put back, since these lines show whether the call restored the
    // caller's limits.
    EXPECT_EQ(mpfr_get_emin(), -20);
    EXPECT_EQ(mpfr_get_emax(), 20);
    // The range is MPFR's global state and would otherwise stay narrow for whatever runs next.
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    EXPECT_EQ(BitsOf(narrow.rms1), BitsOf(wide.rms1));
    EXPECT_EQ(BitsOf(narrow.rms2), BitsOf(wide.rms2));
}

TEST(ExactRMS, SameBitsFromSeveralThreads) {
    std::vector<Extended> alphas(64);
    // The values run from 1.37 * 2^-60 to 1.37 * 2^66 in steps of a factor 4, so the last two lie
    // beyond 2^64, where both results are 1/2.
    for (std::size_t i = 0; i < alphas.size(); ++i)
        alphas[i] = std::ldexp(Extended{1.37L}, 2 * static_cast<int>(i) - 60);
    std::vector<kvadrel::RMSValues> alone(alphas.size());
    for (std::size_t i = 0; i < alphas.size(); ++i) alone[i] = kvadrel::CalcExactRMS(alphas[i], 0.7L);
    // Each thread gets its own row, sized beforehand, so no two threads write to the same element
    // and nothing is reallocated while they run.
    std::vector<std::vector<kvadrel::RMSValues>> together(6, std::vector<kvadrel::RMSValues>(alphas.size()));
    {
        // The jthreads join when this block ends, so every row is complete before the comparison
        // below reads it.
        std::vector<std::jthread> threads;
        threads.reserve(together.size());
        for (auto& results : together) {
            // Capturing results by reference binds to the row itself, which outlives the loop
            // step; alphas is only read.
            threads.emplace_back([&] {
                for (std::size_t i = 0; i < alphas.size(); ++i) results[i] = kvadrel::CalcExactRMS(alphas[i], 0.7L);
            });
        }
    }
    for (const auto& results : together) {
        for (std::size_t i = 0; i < alphas.size(); ++i) {
            EXPECT_EQ(BitsOf(results[i].rms1), BitsOf(alone[i].rms1)) << alphas[i];
            EXPECT_EQ(BitsOf(results[i].rms2), BitsOf(alone[i].rms2)) << alphas[i];
        }
    }
}

}  // namespace
