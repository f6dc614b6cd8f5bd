// SPDX-License-Identifier: MIT
// The exact R1 and R2, correctly rounded, with MPFR. With c = cos 2β, h = J₁(2α)/(4α) and
// g = 1/4 − h (h = 1/4, g = 0 at α = 0):
//   R1² = 1/4 − c·h = sin²β/2 + c·g,   R2² = 1/4 + c·h = cos²β/2 − c·g.
// h lies in [−0.0332, 1/4] and g ≥ 0, so for c ≥ 0 R1² is taken as sin²β/2 + c·g and R2² as
// 1/4 + c·h ≥ 0.2168, for c < 0 the other way round: no form ever subtracts nearly equal values,
// and every step's relative error has a bound. g itself comes from its series for |α| < 1, where
// 1/4 − h would cancel (R1 ≈ α/(2√2) at β = 0). Each pass at p bits gives an interval around the
// exact value; when both its ends round to the same extended value, that is the answer (Ziv),
// otherwise the pass is repeated at twice the precision.
#include <mpfr.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "exact_fast.h"
#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "number_memory_use.h"
#include "thread_exit.h"

namespace kvadrel {

namespace {

class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Real() { mpfr_clear(value_); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    operator mpfr_ptr() { return value_; }           // NOLINT(google-explicit-constructor): reads as MPFR's own
    operator mpfr_srcptr() const { return value_; }  // NOLINT(google-explicit-constructor)
    mpfr_ptr get() { return value_; }                // for MPFR's macros, which take no conversions

private:
    mpfr_t value_;
};

// MPFR's exponent range is per thread and a host program (gmpy2, say) may have narrowed it: the
// widest one for the calculation, the caller's afterwards.
class WidestExponents {
public:
    WidestExponents() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WidestExponents() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    WidestExponents(const WidestExponents&) = delete;
    WidestExponents& operator=(const WidestExponents&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

constexpr mpfr_prec_t kFirstPrecision = 128;
constexpr mpfr_prec_t kLastPrecision = mpfr_prec_t{1} << 16;
// The extended format's smallest subnormal is 2^-16445; from 2^-16382 up values have 64 bits.
constexpr mpfr_exp_t kSubnormalUnitExponent = -16445;
constexpr mpfr_exp_t kNormalExponent = -16381;  // MPFR's exponent of 2^-16382

// Every number one pass at precision p needs. A thread keeps one set per precision it has used
// and takes it up again for its next pairs: after its first pairs, a pair's work creates no MPFR
// number, and so asks no allocator for their digits.
struct Numbers {
    explicit Numbers(mpfr_prec_t p)
        : a(p),
          b(p),
          h(p),
          g(p),
          square(p),
          term(p),
          bound(p),
          c(p),
          twice(p),
          product(p),
          r1(p),
          r2(p),
          margin(p),
          low(p),
          high(p),
          units(p),
          rounded(std::numeric_limits<Extended>::digits) {}
    Real a, b, h, g, square, term, bound, c, twice, product, r1, r2;
    Real margin, low, high, units;  // for Rounded and Nearest
    Real rounded;                   // at the extended format's 64 bits
};

// One set for each precision of the Ziv loop, 128 · 2^level bits, made at its first use.
constexpr int kLevels = 10;
static_assert((kFirstPrecision << (kLevels - 1)) == kLastPrecision);

// A thread's sets, and MPFR's π and the like, which it keeps per thread: they go with the thread
// instead of staying behind.
struct ThreadNumbers {
    ThreadNumbers() = default;
    ThreadNumbers(const ThreadNumbers&) = delete;
    ThreadNumbers& operator=(const ThreadNumbers&) = delete;
    ~ThreadNumbers() {
        for (std::unique_ptr<Numbers>& set : sets) set.reset();
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    }
    std::array<std::unique_ptr<Numbers>, kLevels> sets;
};

void EndThreadNumbers(void* numbers) {
    delete static_cast<ThreadNumbers*>(numbers);
}

thread_local ThreadNumbers* threadNumbers = nullptr;

Numbers& NumbersAt(int level) {
    if (threadNumbers == nullptr) {
        static const detail::ThreadExitKey key(EndThreadNumbers);
        threadNumbers = new ThreadNumbers;
        key.Set(threadNumbers);
        detail::NumberMemoryUsed();
    }
    std::unique_ptr<Numbers>& set = threadNumbers->sets[static_cast<std::size_t>(level)];
    if (!set) set = std::make_unique<Numbers>(kFirstPrecision << level);
    return *set;
}

// The extended value nearest x, ties to even, subnormals rounded on their own fixed grid; x has
// the precision of `numbers`.
Extended Nearest(mpfr_srcptr x, Numbers& numbers) {
    if (mpfr_zero_p(x)) return 0;
    if (mpfr_get_exp(x) >= kNormalExponent) {
        Real& rounded = numbers.rounded;
        mpfr_set(rounded, x, MPFR_RNDN);
        return mpfr_get_ld(rounded, MPFR_RNDN);  // exact: 64 bits in the normal range
    }
    Real& units = numbers.units;
    mpfr_mul_2si(units, x, -kSubnormalUnitExponent, MPFR_RNDN);  // exact
    mpfr_rint(units, units, MPFR_RNDN);                          // ties to the even count
    return std::ldexp(mpfr_get_ld(units, MPFR_RNDN), int{kSubnormalUnitExponent});
}

// One pass's approximation of a result and a bound on its relative error, in units of 2^-p.
struct Approximation {
    Real& value;
    double error;
};

// Rounding to nearest is monotonic: if both ends of [v(1 − e), v(1 + e)] round alike, so does
// everything between them, the exact value among it.
bool Rounded(const Approximation& r, mpfr_prec_t precision, Numbers& numbers, Extended& result) {
    // e = 2^(m − p) with 2^m above the error in units of 2^-p.
    const long m = std::lround(std::ceil(std::log2(r.error)));
    Real& margin = numbers.margin;
    Real& low = numbers.low;
    Real& high = numbers.high;
    mpfr_mul_2si(margin, r.value, m - precision, MPFR_RNDN);  // exact
    mpfr_sub(low, r.value, margin, MPFR_RNDD);
    mpfr_add(high, r.value, margin, MPFR_RNDU);
    const Extended lowest = Nearest(low, numbers);
    if (lowest != Nearest(high, numbers)) return false;
    result = lowest;
    return true;
}

// Both results at precision p, each with its relative error bound (in units of u = 2^-p). Terms
// of second order in u are covered by a slack of one part in a hundred over the first order.
struct Pass {
    Real& r1;
    Real& r2;
    double error1 = 0;
    double error2 = 0;
};

void Compute(Extended alpha, Extended beta, mpfr_prec_t p, Numbers& numbers, Pass& pass) {
    Real& a = numbers.a;
    Real& b = numbers.b;
    mpfr_set_ld(a, std::fabs(alpha), MPFR_RNDN);  // exact
    mpfr_set_ld(b, beta, MPFR_RNDN);              // exact

    // h and g with their errors.
    Real& h = numbers.h;
    Real& g = numbers.g;
    double errorH = 0;
    double errorG = 0;
    if (mpfr_zero_p(a.get())) {
        mpfr_set_d(h, 0.25, MPFR_RNDN);
        mpfr_set_zero(g, 1);
    } else if (mpfr_cmp_ui(a, 1) < 0) {
        // g = Σ_{k≥1} t_k, t_1 = α²/8, t_{k+1} = −t_k·α²/((k+1)(k+2)): alternating, each term at
        // most a sixth of the one before, so g ≥ 5/6·t_1 and the tail is below the first term left
        // out. t_k carries 3k − 2 roundings, and the n additions at most n·t_1·u.
        Real& square = numbers.square;
        Real& term = numbers.term;
        mpfr_sqr(square, a, MPFR_RNDN);
        mpfr_div_2ui(term, square, 3, MPFR_RNDN);
        mpfr_set(g, term, MPFR_RNDN);
        Real& bound = numbers.bound;  // t_1·2^-p: where the series may stop
        mpfr_mul_2si(bound, term, -p, MPFR_RNDN);
        unsigned long n = 1;
        for (unsigned long k = 1;; ++k) {
            mpfr_mul(term, term, square, MPFR_RNDN);
            mpfr_div_ui(term, term, (k + 1) * (k + 2), MPFR_RNDN);
            mpfr_neg(term, term, MPFR_RNDN);
            if (mpfr_cmpabs(term, bound) < 0) break;
            mpfr_add(g, g, term, MPFR_RNDN);
            ++n;
        }
        // Term errors Σ 3k·6^(1−k)·t_1 ≤ 4.32·t_1, sums n·t_1, the tail t_1, over g ≥ 5/6·t_1.
        errorG = 1.2 * (4.32 + double(n) + 1.1) * 1.01;
        // h = 1/4 − g ≥ 0.1442 and g ≤ 0.1058 for |α| < 1.
        mpfr_set_d(h, 0.25, MPFR_RNDN);
        mpfr_sub(h, h, g, MPFR_RNDN);
        errorH = (0.74 * errorG + 1) * 1.01;
    } else {
        // h = J₁(2α)/α/4: two roundings. For |α| ≥ 1, h ≤ J₁(2)/4 < 0.1442 and g ≥ 0.1058.
        Real& twice = numbers.twice;
        mpfr_mul_2ui(twice, a, 1, MPFR_RNDN);
        mpfr_j1(h, twice, MPFR_RNDN);
        mpfr_div(h, h, a, MPFR_RNDN);
        mpfr_div_2ui(h, h, 2, MPFR_RNDN);
        errorH = 2 * 1.01;
        mpfr_set_d(g, 0.25, MPFR_RNDN);
        mpfr_sub(g, g, h, MPFR_RNDN);
        errorG = (1.363 * errorH + 1) * 1.01;
    }

    Real& c = numbers.c;
    Real& twice = numbers.twice;
    mpfr_mul_2ui(twice, b, 1, MPFR_RNDN);
    mpfr_cos(c, twice, MPFR_RNDN);
    const bool cosineNegative = mpfr_sgn(c.get()) < 0;  // c is never 0: 2β is rational

    // The sum of squares: sin²β/2 or cos²β/2 plus |c|·g, both terms at least 0.
    Real& small = cosineNegative ? pass.r2 : pass.r1;
    double& smallError = cosineNegative ? pass.error2 : pass.error1;
    (cosineNegative ? mpfr_cos : mpfr_sin)(small, b, MPFR_RNDN);
    mpfr_sqr(small, small, MPFR_RNDN);
    mpfr_div_2ui(small, small, 1, MPFR_RNDN);
    Real& product = numbers.product;
    mpfr_mul(product, c, g, MPFR_RNDN);
    mpfr_abs(product, product, MPFR_RNDN);
    mpfr_add(small, small, product, MPFR_RNDN);
    const double productError = 1 + errorG + 1;
    const double squareError = 2 > productError ? 2 : productError;
    smallError = (squareError + 1) * 1.01;

    // The other: 1/4 + |c|·h·(sign), at least 0.2168 while |c·h| ≤ 1/4.
    Real& large = cosineNegative ? pass.r1 : pass.r2;
    double& largeError = cosineNegative ? pass.error1 : pass.error2;
    mpfr_mul(product, c, h, MPFR_RNDN);
    if (cosineNegative) mpfr_neg(product, product, MPFR_RNDN);
    mpfr_set_d(large, 0.25, MPFR_RNDN);
    mpfr_add(large, large, product, MPFR_RNDN);
    largeError = (1.153 * (1 + errorH + 1) + 1) * 1.01;

    // The square roots: half the error, and one rounding more.
    for (auto [value, error] : {std::pair<Real*, double*>{&pass.r1, &pass.error1}, {&pass.r2, &pass.error2}}) {
        mpfr_sqrt(*value, *value, MPFR_RNDN);
        *error = (*error / 2 + 1) * 1.01;
    }
}

// The fast evaluation is built for SSE2 (see exact_fast.cpp), which a 32-bit x86 may lack.
bool FastEvaluationRuns() {
#if defined(__i386__)
    static const bool sse2 = __builtin_cpu_supports("sse2");
    return sse2;
#else
    return true;
#endif
}

RMSValues Exact(Extended alpha, Extended beta, bool wantR1, bool wantR2, bool fast = true) {
    if (std::isnan(alpha) || std::isnan(beta)) {
        const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
        return {nan, nan};
    }
    if (std::isinf(alpha) || std::isinf(beta)) throw FloatOverflowError();
    // |J₁| ≤ 0.5819, so from |α| = 2^64 on |c·h| < 0.146·2^-64 and both R lie within 0.6·2^-66
    // of 1/2, nearer to it than the midpoints 1/2 − 2^-66 and 1/2 + 2^-65 around it.
    if (std::fabs(alpha) >= 0x1p64L) return {0.5L, 0.5L};

    // Nearly every pair is decided by the fast evaluation; MPFR does the rest.
    RMSValues result{};
    bool done1 = !wantR1;
    bool done2 = !wantR2;
    if (fast && FastEvaluationRuns()) {
        const RMSValues quick = detail::FastExactRMS(alpha, beta);
        if (!done1 && !std::isnan(quick.rms1)) result.rms1 = quick.rms1, done1 = true;
        if (!done2 && !std::isnan(quick.rms2)) result.rms2 = quick.rms2, done2 = true;
        if (done1 && done2) return result;
    }
    const WidestExponents exponents;
    for (int level = 0;; ++level) {
        const mpfr_prec_t p = kFirstPrecision << level;
        Numbers& numbers = NumbersAt(level);
        Pass pass{numbers.r1, numbers.r2};
        Compute(alpha, beta, p, numbers, pass);
        if (!done1) done1 = Rounded({pass.r1, pass.error1}, p, numbers, result.rms1);
        if (!done2) done2 = Rounded({pass.r2, pass.error2}, p, numbers, result.rms2);
        if (done1 && done2) break;
        if (p >= kLastPrecision) {
            // Never seen: within 2^-65000 of a midpoint. The nearest to the best approximation.
            if (!done1) result.rms1 = Nearest(pass.r1, numbers);
            if (!done2) result.rms2 = Nearest(pass.r2, numbers);
            break;
        }
    }
    return result;
}

}  // namespace

RMSValues detail::SlowExactRMS(Extended alpha, Extended beta) {
    return Exact(alpha, beta, true, true, false);
}

Extended CalcExactRMS1(Extended alpha, Extended beta) {
    return Exact(alpha, beta, true, false).rms1;
}

Extended CalcExactRMS2(Extended alpha, Extended beta) {
    return Exact(alpha, beta, false, true).rms2;
}

RMSValues CalcExactRMS(Extended alpha, Extended beta) {
    return Exact(alpha, beta, true, true);
}

}  // namespace kvadrel
