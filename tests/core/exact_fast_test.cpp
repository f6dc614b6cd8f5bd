// SPDX-License-Identifier: MIT
// The fast evaluation of the exact R1 and R2: its error bound against MPFR at 1000 bits, and its
// decisions against the MPFR path's, bit for bit, on random pairs of every band of α and on pairs
// that lie nearest to midpoints for the fast evaluation itself.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bits.h"
#include "exact_fast.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "x87.h"
#include "xorshift.h"

namespace {

using kvadrel::Extended;
using kvadrel::detail::FastBound;
using kvadrel::testing::BitsOf;
using kvadrel::testing::HexBits;

struct Band {
    Extended low;
    Extended high;
};
constexpr Band kBands[] = {{1e-4L, 1},   {1, 10},      {10, 16},      {16, 100},       {100, 1e3L},
                           {1e3L, 1e4L}, {1e4L, 1e6L}, {1e6L, 1e18L}, {1e18L, 0x1p64L}};

// α spread evenly over the band's logarithm, β mostly ordinary, sometimes near a multiple of π/4
// or large.
Extended Uniform(kvadrel::testing::Xorshift& next) {
    return static_cast<Extended>(next() >> 11) * 0x1p-53L;
}

std::pair<Extended, Extended> Pair(const Band& band, kvadrel::testing::Xorshift& next) {
    const Extended alpha = band.low * std::pow(band.high / band.low, Uniform(next));
    Extended beta = 0;
    switch (next() % 4) {
        case 0:
            beta = 20 * Uniform(next) - 10;
            break;
        case 1:
            beta = 1.5L;
            beta = std::nextafter(beta, Extended{2}) * Uniform(next);
            break;
        case 2:
            beta = 0.78539816339744830962L * static_cast<Extended>(next() % 4000);
            break;
        default:
            beta = std::ldexp(Uniform(next), static_cast<int>(next() % 53));
            break;
    }
    if (next() % 2 == 0) beta = -beta;
    return {(next() % 8 == 0) ? -alpha : alpha, beta};
}

// R1 and R2 at 1000 bits from the definitions: near 2^-200 of their size for the pairs here.
void Reference(Extended alpha, Extended beta, mpfr_t r1, mpfr_t r2) {
    mpfr_t a, b, h, c;
    mpfr_inits2(1000, a, b, h, c, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(a, std::fabs(alpha), MPFR_RNDN);
    mpfr_set_ld(b, beta, MPFR_RNDN);
    if (alpha == 0) {
        mpfr_set_d(h, 0.25, MPFR_RNDN);
    } else {
        mpfr_mul_2ui(h, a, 1, MPFR_RNDN);
        mpfr_j1(h, h, MPFR_RNDN);
        mpfr_div(h, h, a, MPFR_RNDN);
        mpfr_div_2ui(h, h, 2, MPFR_RNDN);
    }
    mpfr_mul_2ui(c, b, 1, MPFR_RNDN);
    mpfr_cos(c, c, MPFR_RNDN);
    mpfr_mul(c, c, h, MPFR_RNDN);
    mpfr_set_d(r1, 0.25, MPFR_RNDN);
    mpfr_sub(r1, r1, c, MPFR_RNDN);
    mpfr_sqrt(r1, r1, MPFR_RNDN);
    mpfr_set_d(r2, 0.25, MPFR_RNDN);
    mpfr_add(r2, r2, c, MPFR_RNDN);
    mpfr_sqrt(r2, r2, MPFR_RNDN);
    mpfr_clears(a, b, h, c, static_cast<mpfr_ptr>(nullptr));
}

// |R − (hi + lo)| over the bound.
double ErrorOverBound(const FastBound& bound, mpfr_srcptr exact) {
    mpfr_t d;
    mpfr_init2(d, 1000);
    mpfr_sub_d(d, exact, 0, MPFR_RNDN);
    mpfr_t part;
    mpfr_init2(part, 64);
    mpfr_set_ld(part, bound.hi, MPFR_RNDN);
    mpfr_sub(d, d, part, MPFR_RNDN);
    mpfr_set_ld(part, bound.lo, MPFR_RNDN);
    mpfr_sub(d, d, part, MPFR_RNDN);
    mpfr_set_ld(part, bound.error, MPFR_RNDN);
    mpfr_div(d, d, part, MPFR_RNDN);
    const double ratio = std::fabs(mpfr_get_d(d, MPFR_RNDN));
    mpfr_clears(d, part, static_cast<mpfr_ptr>(nullptr));
    return ratio;
}

void CheckBounds(int pairsPerBand) {
    mpfr_t r1, r2;
    mpfr_inits2(1000, r1, r2, static_cast<mpfr_ptr>(nullptr));
    kvadrel::testing::Xorshift next(0x9E3779B97F4A7C15u);
    for (const Band& band : kBands) {
        double worst = 0;
        int valid = 0;
        for (int i = 0; i < pairsPerBand; ++i) {
            const auto [alpha, beta] = Pair(band, next);
            const kvadrel::detail::FastBounds bounds = kvadrel::detail::FastEvaluation(alpha, beta);
            Reference(alpha, beta, r1, r2);
            for (const auto& [bound, exact] : {std::pair{bounds.r1, r1}, std::pair{bounds.r2, r2}}) {
                if (!bound.valid) continue;
                ++valid;
                const double ratio = ErrorOverBound(bound, exact);
                if (ratio > worst) worst = ratio;
                ASSERT_LT(ratio, 1) << BitsOf(alpha) << " " << BitsOf(beta);
            }
        }
        std::printf("alpha %Lg - %Lg: %d bounds, worst error %.3g of its bound\n", band.low, band.high, valid, worst);
        EXPECT_GT(valid, pairsPerBand);  // most are valid
    }
    mpfr_clears(r1, r2, static_cast<mpfr_ptr>(nullptr));
}

void CheckDecisions(int pairsPerBand) {
    kvadrel::testing::Xorshift next(0x243F6A8885A308D3u);
    for (const Band& band : kBands) {
        int fallbacks = 0;
        for (int i = 0; i < pairsPerBand; ++i) {
            const auto [alpha, beta] = Pair(band, next);
            const kvadrel::RMSValues fast = kvadrel::detail::FastExactRMS(alpha, beta);
            const kvadrel::RMSValues slow = kvadrel::detail::SlowExactRMS(alpha, beta);
            const kvadrel::RMSValues both = kvadrel::CalcExactRMS(alpha, beta);
            SCOPED_TRACE(HexBits(alpha) + " " + HexBits(beta));
            if (!std::isnan(fast.rms1)) {
                ASSERT_EQ(BitsOf(fast.rms1), BitsOf(slow.rms1));
            }
            if (!std::isnan(fast.rms2)) {
                ASSERT_EQ(BitsOf(fast.rms2), BitsOf(slow.rms2));
            }
            fallbacks += std::isnan(fast.rms1) + std::isnan(fast.rms2);
            ASSERT_EQ(BitsOf(both.rms1), BitsOf(slow.rms1));
            ASSERT_EQ(BitsOf(both.rms2), BitsOf(slow.rms2));
        }
        std::printf("alpha %Lg - %Lg: %d of %d values left to MPFR\n", band.low, band.high, fallbacks,
                    2 * pairsPerBand);
        EXPECT_LT(fallbacks, pairsPerBand / 50 + 2);
    }
}

TEST(ExactFast, BoundHolds) {
    CheckBounds(300);
}

TEST(ExactFast, SameBitsAsMPFR) {
    CheckDecisions(1000);
}

TEST(ExactFastSlow, BoundHoldsOnManyPairs) {
    CheckBounds(20000);
}

TEST(ExactFastSlow, SameBitsAsMPFROnManyPairs) {
    CheckDecisions(50000);
}

// β stepped by ulps from random starts: the pairs whose fast approximation of R lies nearest a
// midpoint between extended values (within 2^-14 of an ulp), where the bound decides or gives way.
TEST(ExactFast, NearItsOwnMidpoints) {
    kvadrel::testing::Xorshift next(0x13198A2E03707344u);
    int near = 0;
    int decided = 0;
    for (const Band& band : kBands) {
        for (int start = 0; start < 8; ++start) {
            auto [alpha, beta] = Pair(band, next);
            for (int step = 0; step < 5000; ++step) {
                beta = std::nextafter(beta, Extended{1e6});
                const kvadrel::detail::FastBounds bounds = kvadrel::detail::FastEvaluation(alpha, beta);
                bool close = false;
                for (const FastBound& b : {bounds.r1, bounds.r2}) {
                    if (!b.valid || !(b.hi > 0x1p-16000L)) continue;
                    const Extended ulp = std::nextafter(b.hi, Extended{2}) - b.hi;
                    const Extended offset = std::fabs(std::fabs(b.lo) / ulp - 0.5L);
                    if (offset < 0x1p-14L) close = true;
                }
                if (!close) continue;
                ++near;
                const kvadrel::RMSValues fast = kvadrel::detail::FastExactRMS(alpha, beta);
                const kvadrel::RMSValues slow = kvadrel::detail::SlowExactRMS(alpha, beta);
                SCOPED_TRACE(HexBits(alpha) + " " + HexBits(beta));
                for (const auto& [quick, mpfr] : {std::pair{fast.rms1, slow.rms1}, std::pair{fast.rms2, slow.rms2}}) {
                    if (std::isnan(quick)) continue;
                    ASSERT_EQ(BitsOf(quick), BitsOf(mpfr));
                    ++decided;
                }
            }
        }
    }
    std::printf("%d pairs near a midpoint, %d values decided fast\n", near, decided);
    EXPECT_GT(near, 20);
}

// Where the double pairs meet the extended ones, and where their reduction is hardest: α at the
// borders between the two (8, 24, 2^50, 2^52, 2^-300) and near zeros of J₁, β near large multiples
// of π/4 up to the doubles' limit 2^51, with all 64 bits of both in use. Every bound holds, nearly
// all are valid, and every decision is MPFR's.
TEST(ExactFast, WhereTheDoublesMeetTheExtendedValues) {
    const Extended alphas[] = {0x1p-300L,
                               std::nextafter(0x1p-300L, Extended{0}),
                               0.7L,
                               7.999999999999999999L,
                               8,
                               23.99999999999999999L,
                               24,
                               3.8317059702075123156L / 2,
                               7.0155866698156187535L / 2,
                               1e3L + 0.1L,
                               std::nextafter(0x1p50L, Extended{0}),
                               0x1p50L,
                               0x1.fffffffffffffffep51L,
                               0x1p52L,
                               3.3e17L};
    std::vector<Extended> betas = {0, 0x1p-300L, 0.3L, std::nextafter(0x1p51L, Extended{0}), 0x1p51L};
    for (const std::int64_t k :
         {std::int64_t{1}, std::int64_t{3}, std::int64_t{1000001}, std::int64_t{0x123456789},
          std::int64_t{0x3ffffffffffff}, std::int64_t{0xfffffffffffff}, std::int64_t{0x28be60db9391}}) {
        const Extended near = 0.785398163397448309615660845819875721L * static_cast<Extended>(k);
        betas.push_back(near);
        betas.push_back(std::nextafter(near, Extended{0}));
        betas.push_back(std::nextafter(near, Extended{1e20}));
    }
    mpfr_t r1, r2;
    mpfr_inits2(1000, r1, r2, static_cast<mpfr_ptr>(nullptr));
    int valid = 0;
    int all = 0;
    for (const Extended alpha : alphas) {
        for (const Extended beta : betas) {
            SCOPED_TRACE(HexBits(alpha) + " " + HexBits(beta));
            const kvadrel::detail::FastBounds bounds = kvadrel::detail::FastEvaluation(alpha, beta);
            Reference(alpha, beta, r1, r2);
            for (const auto& [bound, exact] : {std::pair{bounds.r1, r1}, std::pair{bounds.r2, r2}}) {
                ++all;
                if (!bound.valid) continue;
                ++valid;
                ASSERT_LT(ErrorOverBound(bound, exact), 1);
            }
            const kvadrel::RMSValues fast = kvadrel::detail::FastExactRMS(alpha, beta);
            const kvadrel::RMSValues slow = kvadrel::detail::SlowExactRMS(alpha, beta);
            if (!std::isnan(fast.rms1)) {
                ASSERT_EQ(BitsOf(fast.rms1), BitsOf(slow.rms1));
            }
            if (!std::isnan(fast.rms2)) {
                ASSERT_EQ(BitsOf(fast.rms2), BitsOf(slow.rms2));
            }
        }
    }
    mpfr_clears(r1, r2, static_cast<mpfr_ptr>(nullptr));
    EXPECT_GT(valid, all * 95 / 100);
}

// Under the calculation's own control word the fast evaluation gives the caller its flags back as
// they were, whether none, the usual inexact one or all were raised before.
TEST(ExactFast, KeepsTheCallersFlags) {
    const Extended pairs[][2] = {{3, 0.3L}, {1e-3000L, 1e-3000L}, {0, 0}, {1e6L, 1e300L}, {100, 1}};
    for (const int flags : {0x00, 0x20, 0x3F}) {
        for (const auto& pair : pairs) {
            kvadrel::x87::SetControlWord(kvadrel::x87::kCalculationControlWord);
            asm volatile("fnclex");
            kvadrel::x87::RestoreFlags(static_cast<std::uint16_t>(flags));
            const kvadrel::RMSValues values = kvadrel::detail::FastExactRMS(pair[0], pair[1]);
            std::uint16_t status;
            asm volatile("fnstsw %0" : "=m"(status));
            asm volatile("fnclex");
            EXPECT_EQ(status & 0x3F, flags) << HexBits(pair[0]) << " " << HexBits(values.rms1);
        }
    }
}

// The double pairs' SSE flags are the caller's again afterwards too; and under a caller's flush to
// zero (FTZ and DAZ, as some libraries set them) the doubles stand aside, and the values are the
// same bits.
TEST(ExactFast, KeepsTheCallersSSEState) {
    const Extended pairs[][2] = {{3, 0.3L}, {0.7L, 1e-3000L}, {0, 0}, {1e6L, 1.2L}, {100, 1}, {1e-310L, 1e-310L}};
    std::uint32_t saved;
    asm volatile("stmxcsr %0" : "=m"(saved));
    for (const std::uint32_t mode : {0x1F80U, 0x9FC0U}) {
        for (const std::uint32_t flags : {0x00U, 0x20U, 0x3FU}) {
            for (const auto& pair : pairs) {
                const std::uint32_t before = mode | flags;
                asm volatile("ldmxcsr %0" : : "m"(before));
                const kvadrel::RMSValues fast = kvadrel::detail::FastExactRMS(pair[0], pair[1]);
                std::uint32_t after;
                asm volatile("stmxcsr %0" : "=m"(after));
                asm volatile("ldmxcsr %0" : : "m"(saved));
                EXPECT_EQ(after, before) << HexBits(pair[0]);
                const kvadrel::RMSValues slow = kvadrel::detail::SlowExactRMS(pair[0], pair[1]);
                if (!std::isnan(fast.rms1)) {
                    EXPECT_EQ(BitsOf(fast.rms1), BitsOf(slow.rms1)) << HexBits(pair[0]);
                }
                if (!std::isnan(fast.rms2)) {
                    EXPECT_EQ(BitsOf(fast.rms2), BitsOf(slow.rms2)) << HexBits(pair[0]);
                }
            }
        }
    }
}

}  // namespace
