// SPDX-License-Identifier: MIT
// R1 and R2 in pairs of doubles (about 106 bits) or of extended values (about 128 bits), each step
// with a bound on its error, carried along at run time. The forms are those of the MPFR path (see exact_rms.cpp):
//   R1² = sin²β/2 + c·g,  R2² = 1/4 + c·h   for c = cos 2β ≥ 0, the other way round for c < 0,
// with h = J₁(2α)/(4α) and g = 1/4 − h. A result is used only when every value within its bound
// rounds to the same extended value; otherwise, and where the evaluation does not reach (|β| ≥ 2^53,
// results near the subnormals), MPFR decides.
//
// Arithmetic. Under the x87 control word of 64-bit significands and rounding to nearest (u = 2^-64),
// TwoSum and Dekker's TwoProd (split by 2^32 + 1) are exact. The pair operations are those of
// Joldes, Muller and Popescu, "Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic" (2017): the sum of two pairs (AccurateDWPlusDW) is within 3u² of the
// exact sum, relative to it; the product, the quotient by a single value and the square root
// are within 8.1u², 6.3u² and 6u² of theirs (derived at each). Every operation here is charged
// kStep = 32u² of its result, more than any of these, plus kTiny for any underflow on the way (at
// most a few 2^-16445).
//
// Each value V is a pair v with a bound e on |exact − v|. Sums add the bounds; products add
// |a|·e_b + |b|·e_a + e_a·e_b, where |a| ≤ |a.hi| + |a.lo|. The bounds themselves are extended
// values rounded to nearest, sums and products of terms ≥ 0, so each is at least the exact bound
// times (1 − u)^n after n roundings on its way; n stays below 10^4, and the final check multiplies
// the bound by 1 + 2^-20, far more than (1 − u)^-n.
#include "exact_fast.h"

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "number_memory_use.h"
#include "x87.h"

#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "The double pairs need binary64 arithmetic in SSE2 registers: -msse2 -mfpmath=sse"
#endif

namespace kvadrel::detail {

namespace {

using X = Extended;

// The two arithmetics: extended values (u = 2^-64, above), and doubles in SSE2 registers
// (u = 2^-53, binary64 rounding to nearest under the default MXCSR), which take a third of the
// time: no 80-bit loads and stores, and sixteen registers instead of a stack of eight. The same
// derivations hold with u = 2^-53; the doubles' narrower range is kept far away (their values stay
// above 2^-900, their inputs below 2^51), and what does not fit is left to the extended values.
template <class T>
struct Arithmetic;

template <>
struct Arithmetic<X> {
    static constexpr X kStep = 0x1p-123L;          // one pair operation's relative error, 32u²
    static constexpr X kTiny = 0x1p-16300L;        // any underflow of one operation
    static constexpr X kConstant = 0x1p-127L;      // a constant's rounding to a pair (at most u²)
    static constexpr X kUnit = 0x1p-64L;           // u
    static constexpr X kSplitter = 4294967297.0L;  // 2^32 + 1: 32 bits each side of 64
    static constexpr X kTail = 0x1p-36L;           // terms below this of the first: in single values
    static constexpr X kRound = 0x1.8p63L;         // adding it rounds to an integer below 2^62
    static constexpr X kReduceLimit = 0x1p53L;     // arguments the reduction takes
    static constexpr X kLeast = 0x1p-16000L;       // the least square root taken
    static constexpr int kPiParts = 4;             // π/4 in parts, within 2^-250
};

template <>
struct Arithmetic<double> {
    static constexpr double kStep = 0x1p-101;      // 32u²
    static constexpr double kTiny = 0x1p-1000;     // any underflow (at most a few 2^-1074)
    static constexpr double kConstant = 0x1p-105;  // 2u²
    static constexpr double kUnit = 0x1p-53;
    static constexpr double kSplitter = 134217729.0;  // 2^27 + 1: 26 bits and 26 and a sign
    static constexpr double kTail = 0x1p-48;          // the tail's u·(2n + 4) then stays below 2^-96
    static constexpr double kRound = 0x1.8p52;        // rounds to an integer below 2^51
    static constexpr double kReduceLimit = 0x1p51;    // 2^51·2/π < 2^51: kRound still rounds
    static constexpr double kLeast = 0x1p-900;
    static constexpr int kPiParts = 5;
};

template <class T>
struct Pair {
    T hi;
    T lo;
};

template <class T>
[[gnu::always_inline]] inline Pair<T> TwoSum(T a, T b) {
    const T s = a + b;
    const T bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

template <class T>
[[gnu::always_inline]] inline Pair<T> FastTwoSum(T a, T b) {  // |a| ≥ |b| or a = 0
    const T s = a + b;
    return {s, b - (s - a)};
}

template <class T>
[[gnu::always_inline]] inline Pair<T> Split(T a) {
    const T c = Arithmetic<T>::kSplitter * a;
    const T hi = c - (c - a);
    return {hi, a - hi};
}

template <class T>
[[gnu::always_inline]] inline Pair<T> TwoProd(T a, T b) {
    const T p = a * b;
    const Pair<T> x = Split(a);
    const Pair<T> y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

template <class T>
[[gnu::always_inline]] inline Pair<T> Add(Pair<T> x, Pair<T> y) {
    const Pair<T> s = TwoSum(x.hi, y.hi);
    const Pair<T> t = TwoSum(x.lo, y.lo);
    const Pair<T> v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// x.lo·y.lo left out (u²), the two cross products' and their sum's roundings (4u²) and that of the
// sum with the product's low part (3.1u²): within 8.1u² of x·y.
template <class T>
[[gnu::always_inline]] inline Pair<T> Mul(Pair<T> x, Pair<T> y) {
    const Pair<T> c = TwoProd(x.hi, y.hi);
    return FastTwoSum(c.hi, c.lo + (x.lo * y.hi + x.hi * y.lo));
}

// With th = RN(x.hi/y) and th·y = p exactly, x.hi − p.hi is exact (Sterbenz) and the rest
// D = x − th·y has |D| ≤ 2.1u·|x|; the two roundings of d add at most 4.1u²·|x|, the quotient's
// 2.1u²·|x|: within 6.3u² of x/y.
template <class T>
[[gnu::always_inline]] inline Pair<T> Div(Pair<T> x, T y) {
    const T th = x.hi / y;
    const Pair<T> p = TwoProd(th, y);
    const T d = (x.hi - p.hi) + (x.lo - p.lo);
    return FastTwoSum(th, d / y);
}

// s = sqrt(hi), correctly rounded, and s² = p + q exactly; D = x − s² = ((hi − p) − q) + lo, where
// hi − p is exact (Sterbenz) and |D| ≤ 3u·x, so D carries at most 2·3u²·x of rounding. √x = s +
// D/(2s) − D²/(8s³) + …, the last at most 1.2u²·s; D/(2s) adds 3u²·s and its rounding 1.6u²·s:
// under 6u² in all.
template <class T>
Pair<T> Sqrt(Pair<T> x) {
    const T s = std::sqrt(x.hi);
    const Pair<T> p = TwoProd(s, s);
    const T d = ((x.hi - p.hi) - p.lo) + x.lo;
    return FastTwoSum(s, d / (2 * s));
}

template <class T>
[[gnu::always_inline]] inline T Abs(Pair<T> x) {
    return std::fabs(x.hi) + std::fabs(x.lo);
}

template <class T>
struct V {
    Pair<T> v;
    T e;
};

template <class T>
[[gnu::always_inline]] inline V<T> Exact(T a) {
    return {{a, 0}, 0};
}

template <class T>
[[gnu::always_inline]] inline V<T> Constant(Pair<T> c) {
    return {c, Arithmetic<T>::kConstant * std::fabs(c.hi)};
}

template <class T>
[[gnu::always_inline]] inline T Magnitude(const V<T>& a) {  // at least |exact|
    return Abs(a.v) + a.e;
}

template <class T>
[[gnu::always_inline]] inline V<T> operator+(const V<T>& a, const V<T>& b) {
    const Pair<T> s = Add(a.v, b.v);
    return {s, a.e + b.e + Arithmetic<T>::kStep * Abs(s) + Arithmetic<T>::kTiny};
}

template <class T>
[[gnu::always_inline]] inline V<T> operator-(const V<T>& a) {
    return {{-a.v.hi, -a.v.lo}, a.e};
}

template <class T>
[[gnu::always_inline]] inline V<T> operator-(const V<T>& a, const V<T>& b) {
    return a + -b;
}

template <class T>
[[gnu::always_inline]] inline V<T> operator*(const V<T>& a, const V<T>& b) {
    const Pair<T> p = Mul(a.v, b.v);
    return {p, Abs(a.v) * b.e + Abs(b.v) * a.e + a.e * b.e + Arithmetic<T>::kStep * Abs(p) + Arithmetic<T>::kTiny};
}

template <class T>
V<T> Scaled(const V<T>& a, T power) {  // by a power of 2: exact
    return {{a.v.hi * power, a.v.lo * power}, a.e * power};
}

template <class T>
V<T> operator/(const V<T>& a, T y) {  // y exact and positive
    const Pair<T> q = Div(a.v, y);
    return {q, a.e / y + Arithmetic<T>::kStep * Abs(q) + Arithmetic<T>::kTiny};
}

// √ of a value ≥ 4·e: |√A − √a| = |A − a|/(√A + √a) ≤ e/(1.86·√a) ≤ 0.6·e/sqrt(a.hi).
template <class T>
bool SquareRoot(const V<T>& a, V<T>& root) {
    if (!(a.v.hi > Arithmetic<T>::kLeast) || !(a.e * 4 <= a.v.hi)) return false;
    const Pair<T> s = Sqrt(a.v);
    root = {s, T(0.61L) * a.e / s.hi + Arithmetic<T>::kStep * Abs(s) + Arithmetic<T>::kTiny};  // s.hi within u
    return true;
}

// A double pair as an extended one, exactly: hi + lo rounded once, and what that rounding left.
Pair<X> Widened(Pair<double> x) {
    return FastTwoSum(static_cast<X>(x.hi), static_cast<X>(x.lo));
}

V<X> Widened(const V<double>& a) {
    return {Widened(a.v), static_cast<X>(a.e)};
}

// The constants, from MPFR once at 640 bits, each rounded to the nearest pair.
constexpr int kSinTerms = 13;
constexpr int kSeriesTerms = 100;
constexpr int kHankelTerms = 160;

template <class T>
struct Constants {
    Pair<T> quarterPi[Arithmetic<T>::kPiParts];  // π/4 = Σ parts within 2^-250
    Pair<T> sinTerms[kSinTerms];                 // (−1)^k/(2k + 1)!
    Pair<T> series[kSeriesTerms + 2];            // 1/(k!·(k + 1)!)
    Pair<T> hankel[kHankelTerms + 2];            // a_k(1) = (4 − 1²)(4 − 3²)…(4 − (2k − 1)²)/(k!·8^k)
    Pair<T> inverseSqrtTwoPi;                    // 1/√(2π)
    Pair<T> twoOverPi;                           // 2/π
    Pair<T> quarter;
};

template <class T>
T Nearest(mpfr_srcptr x) {
    if constexpr (std::is_same_v<T, double>) {
        return mpfr_get_d(x, MPFR_RNDN);
    } else {
        return mpfr_get_ld(x, MPFR_RNDN);
    }
}

template <class T>
Pair<T> Rounded(mpfr_srcptr x, mpfr_ptr scratch) {
    const T hi = Nearest<T>(x);
    mpfr_set_ld(scratch, hi, MPFR_RNDN);
    mpfr_sub(scratch, x, scratch, MPFR_RNDN);
    return {hi, Nearest<T>(scratch)};
}

// The doubles' series coefficients fall below their range from k ≈ 97 on: those are rounded to 0
// or to subnormals here, and never used (the doubles take the series only for |α| < 8, where the
// sums stop near k = 45).
template <class T>
Constants<T> MakeConstants() {
    NumberMemoryUsed();
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    Constants<T> c{};
    mpfr_t v, w, s;
    mpfr_inits2(640, v, w, s, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 2, MPFR_RNDN);
    for (Pair<T>& part : c.quarterPi) {
        part.hi = Nearest<T>(v);
        part.lo = 0;
        mpfr_set_ld(w, part.hi, MPFR_RNDN);
        mpfr_sub(v, v, w, MPFR_RNDN);  // exact
    }
    mpfr_set_ui(v, 1, MPFR_RNDN);  // 1/n!
    for (int n = 1; n < 2 * kSinTerms; ++n) {
        mpfr_div_ui(v, v, static_cast<unsigned long>(n), MPFR_RNDN);
        if (n % 2 == 0) continue;
        mpfr_set(w, v, MPFR_RNDN);
        if ((n / 2) % 2 == 1) mpfr_neg(w, w, MPFR_RNDN);
        c.sinTerms[n / 2] = Rounded<T>(w, s);
    }
    mpfr_set_d(v, 0.5, MPFR_RNDN);  // 1/(k!(k + 1)!)
    for (int k = 1; k < kSeriesTerms + 2; ++k) {
        if (k > 1) mpfr_div_ui(v, v, static_cast<unsigned long>(k) * static_cast<unsigned long>(k + 1), MPFR_RNDN);
        c.series[k] = Rounded<T>(v, s);
    }
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (int k = 0; k < kHankelTerms + 2; ++k) {
        if (k > 0) {
            const long odd = 2 * k - 1;
            mpfr_mul_si(v, v, 4 - odd * odd, MPFR_RNDN);
            mpfr_div_ui(v, v, 8 * static_cast<unsigned long>(k), MPFR_RNDN);
        }
        c.hankel[k] = Rounded<T>(v, s);
    }
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
    mpfr_rec_sqrt(v, v, MPFR_RNDN);
    c.inverseSqrtTwoPi = Rounded<T>(v, s);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);
    c.twoOverPi = Rounded<T>(v, s);
    c.quarter = {T(0.25L), 0};

    mpfr_clears(v, w, s, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return c;
}

// Both sets at once, at the first call of either: no MPFR number is made later, whichever pairs
// come first.
struct BothConstants {
    Constants<X> extended = MakeConstants<X>();
    Constants<double> doubles = MakeConstants<double>();
};

template <class T>
const Constants<T>& TheConstants() {
    static const BothConstants constants;  // once; later calls read a flag, no lock
    if constexpr (std::is_same_v<T, double>) {
        return constants.doubles;
    } else {
        return constants.extended;
    }
}

// The 640-bit values' rounding at each step: MPFR's divisions round at 2^-640 relative, k of them
// for the k-th coefficient, far below kConstant (a pair's rounding is at most u²).

// x − m·π/4 for a pair x, 0 ≤ x.hi ≤ kReduceLimit, m even (quadrant of β) or odd (of x − 3π/4),
// |result| ≤ π/4 + 2^-50. m·P₁ is exact as a pair, and x.hi − its high part is exact by Sterbenz's
// lemma (it lies in [x/2, 2x] once m ≥ 1); x.lo is one sum more; the middle parts' products are
// exact pairs too, each sum charged kStep of itself. The parts leave out at most 2^-250, times
// m < 2^55; the last part's product is rounded, within u of itself.
template <class T>
struct Reduced {
    V<T> r;
    unsigned quadrant;  // j mod 4 with m = 2j or m = 2j + 1
};

template <class T>
bool Reduce(Pair<T> xx, bool odd, const Constants<T>& k, Reduced<T>& out) {
    using A = Arithmetic<T>;
    const T x = xx.hi;
    if (!(x <= A::kReduceLimit)) return false;
    // y = x·2/π as yp.hi + rest, nearly exactly: j is its nearest integer, or the one below for
    // odd m. (Rounded once, y would be off by up to 2^-3 at x = 2^51.) Adding kRound rounds to an
    // integer; yp.hi − its nearest integer is exact, and |rest| < 2^-3.
    const Pair<T> yp = TwoProd(x, k.twoOverPi.hi);
    const T rest = yp.lo + (x * k.twoOverPi.lo + xx.lo * k.twoOverPi.hi);
    T j = (yp.hi + A::kRound) - A::kRound;
    const T fraction = (yp.hi - j) + rest;  // y − j, |fraction| < 0.63
    if (odd) {
        if (fraction < 0) j -= 1;
    } else {
        j += (fraction + A::kRound) - A::kRound;
    }
    const T m = odd ? 2 * j + 1 : 2 * j;
    out.quadrant = static_cast<unsigned>(static_cast<std::uint64_t>(j) & 3U);
    if (m == 0) {
        out.r = {xx, 0};
        return true;
    }
    const Pair<T> p1 = TwoProd(m, k.quarterPi[0].hi);
    if (!(p1.hi >= x / 2 && p1.hi <= 2 * x)) return false;
    V<T> r{TwoSum(x - p1.hi, -p1.lo), 0};  // exact
    if (xx.lo != 0) r = r + Exact(xx.lo);
    constexpr int last = A::kPiParts - 1;
    for (int i = 1; i < last; ++i) {
        const Pair<T> p = TwoProd(m, k.quarterPi[i].hi);
        r = r + V<T>{{-p.hi, -p.lo}, 0};
    }
    const T pLast = m * k.quarterPi[last].hi;
    r = r + V<T>{{-pLast, 0}, A::kUnit * std::fabs(pLast)};
    r.e += m * T(0x1p-250L);
    if (!(Magnitude(r) <= T(0.79L))) return false;
    out.r = r;
    return true;
}

// Σ_{i<count} σ_i·c[i·stride]·z^i, σ_i = sign·(−1)^i if alternate, else sign: the first `lead` terms
// by Horner's rule in pairs, the rest (small terms) by Horner's rule in single values at
// zh = z.hi, the start of the pairs' Horner. Horner's rule in an arithmetic whose every operation
// is within ε of its exact result is within γ_2n(ε)·Σ|c_i|·|z|^i of the polynomial (Higham,
// Accuracy and Stability of Numerical Algorithms, 5.1), charged (2n + 2)ε: ε = u for the tail,
// whose error then is multiplied by |z|^lead, and ε = kStep for the pairs. The coefficients' pairs
// are within kConstant of them, their high parts within 2u; a distance d of the argument moves
// a polynomial by at most d·Σ i·|c_i|·Z^(i−1), Z ≥ |z| + d: z.lo for the tail, z.e for the whole.
template <class T>
V<T> Polynomial(const Pair<T>* c, int stride, int count, int sign, bool alternate, const V<T>& z, int lead) {
    using A = Arithmetic<T>;
    const T zh = z.v.hi;
    const T big = std::fabs(zh) + std::fabs(z.v.lo) + z.e;
    T value = 0;
    T sum = 0;         // Σ|c_i|·Z^(i − start), the terms ≥ 0
    T derivative = 0;  // Σ (i − start)·|c_i|·Z^(i − start − 1)
    for (int i = count - 1; i >= lead; --i) {
        const T ci = c[static_cast<std::ptrdiff_t>(i) * stride].hi;
        value = value * zh + ((alternate && i % 2 == 1) ? -sign * ci : sign * ci);
        derivative = derivative * big + sum;
        sum = sum * big + std::fabs(ci);
    }
    const T tail = sum;
    const T tailDerivative = derivative;
    T power = 1;  // Z^lead
    Pair<T> acc{value, 0};
    for (int i = lead - 1; i >= 0; --i) {
        Pair<T> ci = c[static_cast<std::ptrdiff_t>(i) * stride];
        if ((alternate && i % 2 == 1) != (sign < 0)) ci = {-ci.hi, -ci.lo};
        acc = Add(ci, Mul(z.v, acc));
        derivative = derivative * big + sum;
        sum = sum * big + std::fabs(ci.hi);
        power *= big;
    }
    // The tail's rounding and its argument zh instead of the pair z.v, times z^lead; the pairs'
    // rounding; the coefficients; z's own error.
    const T tailSteps = static_cast<T>(2 * (count - lead) + 2);
    const T steps = static_cast<T>(2 * lead + 2);
    const T error = ((tailSteps * A::kUnit + 2 * A::kUnit) * tail + std::fabs(z.v.lo) * tailDerivative) * power +
                    (steps * A::kStep + A::kConstant) * sum * T(1.01L) + z.e * derivative +
                    static_cast<T>(count) * A::kTiny;
    return {acc, error};
}

// sin r for |r| ≤ 0.79 by its Taylor series, r·Σ_{i≤12} (−1)^i r^(2i)/(2i + 1)!: it alternates
// with falling terms, so the rest is below the first term left out, |r|^27/27! < |r|·2^-101 (for
// the exact r, which lies within Magnitude). The terms below kTail of the first are summed in
// single values.
template <class T>
V<T> Sine(const V<T>& r, const Constants<T>& k) {
    const V<T> z = r * r;
    const T zh = std::fabs(z.v.hi) + z.e;
    int lead = 1;
    T term = 1;
    for (int i = 1; i < kSinTerms; ++i) {
        term *= zh / static_cast<T>((2 * i) * (2 * i + 1));
        if (term > Arithmetic<T>::kTail) lead = i + 1;
    }
    V<T> sine = r * Polynomial(k.sinTerms, 1, kSinTerms, 1, false, z, lead);
    sine.e += Magnitude(r) * T(0x1p-101L);
    return sine;
}

// h and g for 0 < |α| < 16 from S = Σ_{k≥1} (−1)^(k+1)·q^k/(k!(k+1)!), q = α²: g = S/4 and
// h = 1/4 − S/4. The series is summed by Horner's rule up to the term n; from n + 1 on, while
// q < (n + 2)(n + 3), the terms fall and alternate, and the rest is below the term n + 1 (taken
// here from its single approximation, within a few hundred u, charged 1.01 times).
template <class T>
bool SeriesHG(Pair<T> a, const Constants<T>& k, V<T>& h, V<T>& g) {
    using A = Arithmetic<T>;
    const V<T> a2 = {a, 0};
    // TwoProd is exact unless α² underflows.
    const V<T> qv = a.lo == 0 ? V<T>{TwoProd(a.hi, a.hi), A::kTiny} : a2 * a2;
    const Pair<T> q = qv.v;
    const T first = T(0.5L) * q.hi;
    const T scale = first < 1 ? first : 1;
    T power = q.hi;
    int n = 1;
    int lead = 1;  // the terms above kTail of the scale, in pairs
    T next = 0;
    for (;; ++n) {
        if (n + 1 > kSeriesTerms) return false;
        power *= q.hi;
        next = k.series[n + 1].hi * power;
        if (next > A::kTail * scale) lead = n + 1;
        if (next <= T(0x1p-104L) * scale && q.hi < T(n + 2) * T(n + 3)) break;
    }
    V<T> sum = qv * Polynomial(k.series + 1, 1, n, 1, true, qv, lead);
    sum.e += T(1.01L) * next + A::kTiny;
    g = Scaled(sum, T(0.25L));
    h = Constant(k.quarter) - g;
    return true;
}

// 1/x for a pair x = x.hi·(1 + δ), δ = x.lo/x.hi, |δ| ≤ u: 1/x = (1/x.hi)·(1 − δ + δ² − …), where
// what follows δ² is at most 2|δ|³ ≤ 2u³ of the whole, 3u³ of the approximation.
template <class T>
V<T> Inverse(Pair<T> x) {
    const V<T> w = Exact(T(1)) / x.hi;
    if (x.lo == 0) return w;
    const V<T> d = Exact(x.lo) / x.hi;
    V<T> inverse = w * (Exact(T(1)) - d + d * d);
    inverse.e += 3 * Arithmetic<T>::kUnit * Arithmetic<T>::kUnit * Arithmetic<T>::kUnit * Magnitude(inverse);
    return inverse;
}

// h for x = 2|α| ≥ 32 by Hankel's expansion J₁(x) = √(2/(πx))·(P cos χ − Q sin χ), χ = x − 3π/4,
// P = Σ (−1)^k a_2k x^-2k, Q = Σ (−1)^k a_(2k+1) x^-(2k+1): for ν = 1 and x > 0 the rest of either
// sum is below its first term left out, however many are taken (one at least). So
// h = J₁(x)/(2x) = (P cos χ − Q sin χ)/(√(2π)·x^(3/2)). The sums stop where the term left out falls
// below 2^-104 over the envelope 1/(√(2π)·x^(3/2)), or where the terms start to grow.
template <class T>
bool HankelH(Pair<T> xx, const Constants<T>& k, V<T>& h) {
    using A = Arithmetic<T>;
    const T x = xx.hi;  // within u of x: 1/x^i, i ≤ 160, within 1 + 2^-40 of 1/x.hi^i
    const T envelope = T(0.3989422804014326779L) / (x * std::sqrt(x));  // within 5u
    if (x >= T(0x1p53L)) {
        // |P cos χ − Q sin χ| ≤ |P| + |Q| ≤ 1 + 2^-108 + 3/(8x) + 2^-160 < 1 + 2^-53, the envelope
        // is within 4u: h lies within envelope·(1 + 2^-40) of 0.
        h = {{0, 0}, envelope * (1 + T(0x1p-40L))};
        return true;
    }
    const T target = T(0x1p-104L) / envelope;
    const T inverse = 1 / x;
    T power = 1;  // x^-i, approximately
    int stop = 1;
    for (;; ++stop) {
        if (stop + 2 > kHankelTerms) return false;
        power *= inverse;
        const T current = std::fabs(k.hankel[stop].hi) * power;
        if (current <= target) break;
        if (std::fabs(k.hankel[stop + 1].hi) * power * inverse > current) break;
    }
    // P takes a_0 … a_(2ℓP−2), Q a_1 … a_(2ℓQ−1): the first left out are a_(2ℓP) and a_(2ℓQ+1),
    // at stop or stop + 1.
    const int lP = (stop + 1) / 2;
    const int lQ = stop / 2 > 0 ? stop / 2 : 1;
    const auto leftOut = [&](int i) {
        T t = std::fabs(k.hankel[i].hi);
        for (int j = 0; j < i; ++j) t *= inverse;
        return T(1.01L) * t + A::kTiny;
    };
    const V<T> w = Inverse(xx);
    const V<T> y = w * w;
    // The terms below kTail of the first go to single values.
    const auto lead = [&](int first, int count) {
        const T yh = std::fabs(y.v.hi);
        const T threshold = A::kTail * std::fabs(k.hankel[first].hi);
        T yPower = 1;
        int i = 0;
        while (i < count && std::fabs(k.hankel[first + 2 * i].hi) * yPower > threshold) {
            ++i;
            yPower *= yh;
        }
        return i > 0 ? i : 1;
    };
    V<T> p = Polynomial(k.hankel, 2, lP, 1, true, y, lead(0, lP));
    p.e += leftOut(2 * lP);
    V<T> q = w * Polynomial(k.hankel + 1, 2, lQ, 1, true, y, lead(1, lQ));
    q.e += leftOut(2 * lQ + 1);

    // χ = x − 3π/4 = r + (j − 1)·π/2 with r = x − (2j + 1)·π/4; cos r = √(1 − sin²r) ≥ 0.7.
    Reduced<T> reduced;
    if (!Reduce(xx, true, k, reduced)) return false;
    const V<T> s = Sine(reduced.r, k);
    V<T> c;
    if (!SquareRoot(Exact(T(1)) - s * s, c)) return false;
    V<T> sine;
    V<T> cosine;
    switch ((reduced.quadrant + 3) & 3U) {
        case 0:
            sine = s, cosine = c;
            break;
        case 1:
            sine = c, cosine = -s;
            break;
        case 2:
            sine = -s, cosine = -c;
            break;
        default:
            sine = -c, cosine = s;
            break;
    }
    const V<T> t = p * cosine - q * sine;
    V<T> root;
    if (!SquareRoot(w, root)) return false;
    h = Constant(k.inverseSqrtTwoPi) * (w * root) * t;
    return true;
}

// h and g for 0 ≤ a < 2^64.
template <class T>
bool AlphaPart(Pair<T> a, V<T>& h, V<T>& g) {
    const Constants<T>& k = TheConstants<T>();
    if (a.hi == 0) {
        h = Exact(T(0.25L));
        g = Exact(T(0));
    } else if (a.hi < 16) {
        if (!SeriesHG(a, k, h, g)) return false;
    } else {
        if (!HankelH(Pair<T>{2 * a.hi, 2 * a.lo}, k, h)) return false;
        g = Constant(k.quarter) - h;
    }
    return true;
}

// β = r + j·π/2: with t = sin²r, sin²β = t and c = 1 − 2t for even j, sin²β = 1 − t and
// c = 2t − 1 for odd j. With e = 1 − 2t (t ≤ 0.51, e ≥ −0.01): for even j R1² = t/2 + e·g and
// R2² = 1/4 + e·h; for odd j R1² = 1/4 + e·h and R2² = t/2 + e·g, the forms above (where e < 0,
// t/2 > 0.24 outweighs e·g; 1/4 + e·h > 0.21 always).
template <class T>
struct BetaTerms {
    V<T> half;  // t/2
    V<T> e;
    bool even;
};

template <class T>
bool BetaPart(Pair<T> b, BetaTerms<T>& out) {
    const Constants<T>& k = TheConstants<T>();
    Reduced<T> reduced;
    if (!Reduce(b, false, k, reduced)) return false;
    const V<T> s = Sine(reduced.r, k);
    const V<T> t = s * s;
    out.half = Scaled(t, T(0.5L));
    out.e = Exact(T(1)) - (t + t);
    out.even = (reduced.quadrant & 1U) == 0;
    return true;
}

BetaTerms<X> Widened(const BetaTerms<double>& b) {
    return {Widened(b.half), Widened(b.e), b.even};
}

template <class T>
FastBound Bound(const V<T>& square) {
    V<T> root;
    if (!SquareRoot(square, root)) return {};
    const V<X> wide = [&] {
        if constexpr (std::is_same_v<T, double>) {
            return Widened(root);
        } else {
            return root;
        }
    }();
    return {wide.v.hi, wide.v.lo, wide.e, true};
}

template <class T>
FastBounds Combined(const BetaTerms<T>& beta, const V<T>& h, const V<T>& g) {
    const V<T> small = beta.half + beta.e * g;
    const V<T> large = Constant(TheConstants<T>().quarter) + beta.e * h;
    const V<T>& square1 = beta.even ? small : large;
    const V<T>& square2 = beta.even ? large : small;
    return {Bound(square1), Bound(square2)};
}

// Every value within error of hi + lo rounds to hi: the interval lies strictly inside hi's
// rounding interval, so no tie can occur. The half-gaps to hi's neighbours are exact; their
// differences with lo are rounded at most u of themselves.
bool Decided(const FastBound& b, Extended& result) {
    if (!b.valid || !(b.hi >= 0x1p-16300L)) return false;
    const X error = b.error * (1 + 0x1p-20L) + Arithmetic<X>::kTiny;
    // hi is normal: its gap above is 2^(exponent − 63), below the same unless hi is a power of 2.
    const x87::Bits bits = x87::BitsOf(b.hi);
    const auto exponent = static_cast<std::uint16_t>(bits.signExponent & 0x7FFF);
    const X up = x87::FromBits({std::uint64_t{1} << 63, static_cast<std::uint16_t>(exponent - 64)});
    const X down = bits.significand == std::uint64_t{1} << 63 ? up / 2 : up;
    const X roomUp = up - b.lo;
    const X roomDown = down + b.lo;
    if (!(error < roomUp * (1 - 0x1p-62L)) || !(error < roomDown * (1 - 0x1p-62L))) return false;
    result = b.hi;
    return true;
}

// The doubles take β in [2^-300, 2^51) and α where neither the series nor Hankel's expansion loses
// more than 20 of their bits: the series' terms grow to about e^(2α)/(2π·α^(3/2)) of the sum,
// 2^17 at α = 8; Hankel's least term is about e^(−2x), and at x = 48 the sums reach 2^-104 within
// 40 terms. Between them, and for tiny values, the extended values take h and g; a double pair is
// an extended pair exactly, so the two combine.
constexpr X kDoubleLeast = 0x1p-300L;

bool DoubleBeta(X b) {
    return b == 0 || (b >= kDoubleLeast && b < Arithmetic<double>::kReduceLimit);
}

bool DoubleAlpha(X a) {
    if (a == 0 || (a >= kDoubleLeast && a < 8)) return true;
    // From 2^50 to 2^52, 2α is beyond the doubles' reduction, but not beyond the extended one's.
    return a >= 24 && (a < 0x1p50L || a >= 0x1p52L);
}

// x as a pair of doubles, exactly: hi is x rounded to 53 bits, lo the other 11 at most.
Pair<double> Narrowed(X x) {
    const auto hi = static_cast<double>(x);
    return {hi, static_cast<double>(x - static_cast<X>(hi))};
}

__attribute__((noinline)) FastBounds Evaluate(X alpha, X beta, bool doubles) {
    const X a = std::fabs(alpha);
    const X b = std::fabs(beta);
    if (!(b < 0x1p53L) || !(a < 0x1p64L)) return {};
    const bool betaDouble = doubles && DoubleBeta(b);
    if (betaDouble && DoubleAlpha(a)) {
        BetaTerms<double> terms;
        V<double> h;
        V<double> g;
        if (!BetaPart(Narrowed(b), terms) || !AlphaPart(Narrowed(a), h, g)) return {};
        return Combined(terms, h, g);
    }
    BetaTerms<X> terms;
    if (betaDouble) {
        BetaTerms<double> narrow;
        if (!BetaPart(Narrowed(b), narrow)) return {};
        terms = Widened(narrow);
    } else if (!BetaPart(Pair<X>{b, 0}, terms)) {
        return {};
    }
    V<X> h;
    V<X> g;
    if (!AlphaPart(Pair<X>{a, 0}, h, g)) return {};
    return Combined(terms, h, g);
}

// The doubles' arithmetic needs SSE2's rounding to nearest with subnormals kept (no flush to zero,
// no denormals taken as zero); the caller's MXCSR may say otherwise, and then the extended values
// do all.
constexpr std::uint32_t kMxcsrModes = 0xFFC0;    // all but the flags
constexpr std::uint32_t kMxcsrDefault = 0x1F80;  // every exception masked, to nearest, no FTZ/DAZ

std::uint32_t Mxcsr() {
    std::uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

void SetMxcsr(std::uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word) : "memory");
}

}  // namespace

FastBounds FastEvaluation(Extended alpha, Extended beta) {
    const std::uint32_t mxcsr = Mxcsr();
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    FastBounds bounds = Evaluate(alpha, beta, (mxcsr & kMxcsrModes) == kMxcsrDefault);
    x87::Pin(bounds.r1.hi);
    x87::Pin(bounds.r1.lo);
    x87::Pin(bounds.r1.error);
    x87::Pin(bounds.r2.hi);
    x87::Pin(bounds.r2.lo);
    x87::Pin(bounds.r2.error);
    if (Mxcsr() != mxcsr) SetMxcsr(mxcsr);
    return bounds;
}

namespace {

__attribute__((noinline)) RMSValues Decide(X alpha, X beta, bool doubles) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    RMSValues result{nan, nan};
    const FastBounds bounds = Evaluate(alpha, beta, doubles);
    Extended value = 0;
    if (Decided(bounds.r1, value)) result.rms1 = value;
    if (Decided(bounds.r2, value)) result.rms2 = value;
    return result;
}

}  // namespace

// Where the control word already is the calculation's, as is usual, only the flags need to be the
// caller's again afterwards, and mostly they are (the inexact flag, sticky, is raised on both
// sides): storing and reloading the whole environment each time, as x87::Guard does, would cost a
// fifth of the time. The same holds for the SSE flags of the doubles' arithmetic.
RMSValues FastExactRMS(Extended alpha, Extended beta) {
    const std::uint32_t mxcsr = Mxcsr();
    const bool doubles = (mxcsr & kMxcsrModes) == kMxcsrDefault;
    RMSValues result;
    if (x87::ControlWord() == x87::kCalculationControlWord) {
        std::uint16_t before;
        asm volatile("fnstsw %0" : "=m"(before) : : "memory");
        result = Decide(alpha, beta, doubles);
        std::uint16_t after;
        asm volatile("fnstsw %0" : "=m"(after) : : "memory");
        if ((after & 0xFF) != (before & 0xFF)) x87::RestoreFlags(before);
    } else {
        const x87::Guard guard;
        x87::Pin(alpha);
        x87::Pin(beta);
        result = Decide(alpha, beta, doubles);
        x87::Pin(result.rms1);
        x87::Pin(result.rms2);
    }
    if (Mxcsr() != mxcsr) SetMxcsr(mxcsr);
    return result;
}

}  // namespace kvadrel::detail
