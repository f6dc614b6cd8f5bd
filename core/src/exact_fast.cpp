// SPDX-License-Identifier: MIT
// R1 and R2 in pairs of extended values (about 128 bits), each step with a bound on its error,
// carried along at run time. The forms are those of the MPFR path (see exact_rms.cpp):
//   R1² = sin²β/2 + c·g,  R2² = 1/4 + c·h   for c = cos 2β ≥ 0, the other way round for c < 0,
// with h = J₁(2α)/(4α) and g = 1/4 − h. A result is used only when every value within its bound
// rounds to the same extended value; otherwise, and where the evaluation does not reach (|β| ≥ 2^53,
// results near the subnormals), MPFR decides.
//
// Arithmetic. Under the x87 control word of 64-bit significands and rounding to nearest (u = 2^-64),
// TwoSum and Dekker's TwoProd (split by 2^32 + 1) are exact. The pair operations are those of
// Joldes, Muller and Popescu, "Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic" (2017): the sum of two pairs (AccurateDWPlusDW) is within 3u² of the
// exact sum, relative to it; the product, the quotient by an extended value and the square root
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
#include <cstdint>
#include <limits>

#include "number_memory_use.h"
#include "x87.h"

namespace kvadrel::detail {

namespace {

using X = Extended;

constexpr X kStep = 0x1p-123L;      // one pair operation's relative error, 32u²
constexpr X kTiny = 0x1p-16300L;    // any underflow of one operation
constexpr X kConstant = 0x1p-127L;  // a constant's rounding to a pair, relative (at most 2^-128)

struct Pair {
    X hi;
    X lo;
};

[[gnu::always_inline]] inline Pair TwoSum(X a, X b) {
    const X s = a + b;
    const X bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

[[gnu::always_inline]] inline Pair FastTwoSum(X a, X b) {  // |a| ≥ |b| or a = 0
    const X s = a + b;
    return {s, b - (s - a)};
}

constexpr X kSplitter = 4294967297.0L;  // 2^32 + 1: 32 bits each side of a 64-bit significand

[[gnu::always_inline]] inline Pair Split(X a) {
    const X c = kSplitter * a;
    const X hi = c - (c - a);
    return {hi, a - hi};
}

[[gnu::always_inline]] inline Pair TwoProd(X a, X b) {
    const X p = a * b;
    const Pair x = Split(a);
    const Pair y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

[[gnu::always_inline]] inline Pair Add(Pair x, Pair y) {
    const Pair s = TwoSum(x.hi, y.hi);
    const Pair t = TwoSum(x.lo, y.lo);
    const Pair v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// x.lo·y.lo left out (u²), the two cross products' and their sum's roundings (4u²) and that of the
// sum with the product's low part (3.1u²): within 8.1u² of x·y.
[[gnu::always_inline]] inline Pair Mul(Pair x, Pair y) {
    const Pair c = TwoProd(x.hi, y.hi);
    return FastTwoSum(c.hi, c.lo + (x.lo * y.hi + x.hi * y.lo));
}

// With th = RN(x.hi/y) and th·y = p exactly, x.hi − p.hi is exact (Sterbenz) and the rest
// D = x − th·y has |D| ≤ 2.1u·|x|; the two roundings of d add at most 4.1u²·|x|, the quotient's
// 2.1u²·|x|: within 6.3u² of x/y.
[[gnu::always_inline]] inline Pair Div(Pair x, X y) {
    const X th = x.hi / y;
    const Pair p = TwoProd(th, y);
    const X d = (x.hi - p.hi) + (x.lo - p.lo);
    return FastTwoSum(th, d / y);
}

// s = sqrtl(hi), correctly rounded, and s² = p + q exactly; D = x − s² = ((hi − p) − q) + lo, where
// hi − p is exact (Sterbenz) and |D| ≤ 3u·x, so D carries at most 2·3u²·x of rounding. √x = s +
// D/(2s) − D²/(8s³) + …, the last at most 1.2u²·s; D/(2s) adds 3u²·s and its rounding 1.6u²·s:
// under 6u² in all.
Pair Sqrt(Pair x) {
    const X s = std::sqrt(x.hi);
    const Pair p = TwoProd(s, s);
    const X d = ((x.hi - p.hi) - p.lo) + x.lo;
    return FastTwoSum(s, d / (2 * s));
}

[[gnu::always_inline]] inline X Abs(Pair x) {
    return std::fabs(x.hi) + std::fabs(x.lo);
}

struct V {
    Pair v;
    X e;
};

[[gnu::always_inline]] inline V Exact(X a) {
    return {{a, 0}, 0};
}

[[gnu::always_inline]] inline V Constant(Pair c) {
    return {c, kConstant * std::fabs(c.hi)};
}

[[gnu::always_inline]] inline X Magnitude(const V& a) {  // at least |exact|
    return Abs(a.v) + a.e;
}

[[gnu::always_inline]] inline V operator+(const V& a, const V& b) {
    const Pair s = Add(a.v, b.v);
    return {s, a.e + b.e + kStep * Abs(s) + kTiny};
}

[[gnu::always_inline]] inline V operator-(const V& a) {
    return {{-a.v.hi, -a.v.lo}, a.e};
}

[[gnu::always_inline]] inline V operator-(const V& a, const V& b) {
    return a + -b;
}

[[gnu::always_inline]] inline V operator*(const V& a, const V& b) {
    const Pair p = Mul(a.v, b.v);
    return {p, Abs(a.v) * b.e + Abs(b.v) * a.e + a.e * b.e + kStep * Abs(p) + kTiny};
}

V Scaled(const V& a, X power) {  // by a power of 2: exact
    return {{a.v.hi * power, a.v.lo * power}, a.e * power};
}

V operator/(const V& a, X y) {  // y exact and positive
    const Pair q = Div(a.v, y);
    return {q, a.e / y + kStep * Abs(q) + kTiny};
}

// √ of a value ≥ 4·e: |√A − √a| = |A − a|/(√A + √a) ≤ e/(1.86·√a) ≤ 0.6·e/sqrtl(a.hi).
bool SquareRoot(const V& a, V& root) {
    if (!(a.v.hi > 0x1p-16000L) || !(a.e * 4 <= a.v.hi)) return false;
    const Pair s = Sqrt(a.v);
    root = {s, 0.61L * a.e / s.hi + kStep * Abs(s) + kTiny};  // s.hi within u of √a.hi
    return true;
}

// The constants, from MPFR once at 640 bits, each rounded to the nearest pair.
constexpr int kSinTerms = 13;
constexpr int kSeriesTerms = 100;
constexpr int kHankelTerms = 160;

struct Constants {
    Pair quarterPi[4];              // π/4 = Σ parts within 2^-250
    Pair sinTerms[kSinTerms];       // (−1)^k/(2k + 1)!
    Pair series[kSeriesTerms + 2];  // 1/(k!·(k + 1)!)
    Pair hankel[kHankelTerms + 2];  // a_k(1) = (4 − 1²)(4 − 3²)…(4 − (2k − 1)²)/(k!·8^k)
    Pair inverseSqrtTwoPi;          // 1/√(2π)
    Pair quarter;
};

Pair Rounded(mpfr_srcptr x, mpfr_ptr scratch) {
    const X hi = mpfr_get_ld(x, MPFR_RNDN);
    mpfr_set_ld(scratch, hi, MPFR_RNDN);
    mpfr_sub(scratch, x, scratch, MPFR_RNDN);
    return {hi, mpfr_get_ld(scratch, MPFR_RNDN)};
}

Constants MakeConstants() {
    NumberMemoryUsed();
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    Constants c{};
    mpfr_t v, w, s;
    mpfr_inits2(640, v, w, s, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 2, MPFR_RNDN);
    for (Pair& part : c.quarterPi) {
        part.hi = mpfr_get_ld(v, MPFR_RNDN);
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
        c.sinTerms[n / 2] = Rounded(w, s);
    }
    mpfr_set_d(v, 0.5, MPFR_RNDN);  // 1/(k!(k + 1)!)
    for (int k = 1; k < kSeriesTerms + 2; ++k) {
        if (k > 1) mpfr_div_ui(v, v, static_cast<unsigned long>(k) * static_cast<unsigned long>(k + 1), MPFR_RNDN);
        c.series[k] = Rounded(v, s);
    }
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (int k = 0; k < kHankelTerms + 2; ++k) {
        if (k > 0) {
            const long odd = 2 * k - 1;
            mpfr_mul_si(v, v, 4 - odd * odd, MPFR_RNDN);
            mpfr_div_ui(v, v, 8 * static_cast<unsigned long>(k), MPFR_RNDN);
        }
        c.hankel[k] = Rounded(v, s);
    }
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
    mpfr_rec_sqrt(v, v, MPFR_RNDN);
    c.inverseSqrtTwoPi = Rounded(v, s);
    c.quarter = {0.25L, 0};

    mpfr_clears(v, w, s, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return c;
}

const Constants& TheConstants() {
    static const Constants constants = MakeConstants();  // once; later calls read a flag, no lock
    return constants;
}

// The 640-bit values' rounding at each step: MPFR's divisions round at 2^-640 relative, k of them
// for the k-th coefficient, far below kConstant's 2^-127 (pair rounding is at most 2^-128).

constexpr X kTwoOverPi = 0.636619772367581343075535053490057448L;

// x − m·π/4 for 0 ≤ x < 2^53, m even (quadrant of β) or odd (of x − 3π/4), |result| ≤ π/4 + 2^-50.
// m·P₁ is exact as a pair, and x − its high part is exact by Sterbenz's lemma (it lies in
// [x/2, 2x] once m ≥ 1); from there each step's sum is at most |r| + 2^-72, so the steps add kStep
// of that. The parts leave out at most 2^-250, times m < 2^55; m·P₄'s rounding is u·|m·P₄|.
struct Reduced {
    V r;
    unsigned quadrant;  // j mod 4 with m = 2j or m = 2j + 1
};

bool Reduce(X x, bool odd, const Constants& k, Reduced& out) {
    const X y = x * kTwoOverPi;  // below 2^52.4: adding 1.5·2^63 rounds it to an integer
    constexpr X kRound = 0x1.8p63L;
    X j = (y + kRound) - kRound;
    if (odd && j > y) j -= 1;
    const X m = odd ? 2 * j + 1 : 2 * j;
    out.quadrant = static_cast<unsigned>(static_cast<std::uint64_t>(j) & 3U);
    if (m == 0) {
        out.r = Exact(x);
        return true;
    }
    const Pair p1 = TwoProd(m, k.quarterPi[0].hi);
    if (!(p1.hi >= x / 2 && p1.hi <= 2 * x)) return false;
    V r{TwoSum(x - p1.hi, -p1.lo), 0};  // exact
    const Pair p2 = TwoProd(m, k.quarterPi[1].hi);
    r = r + V{{-p2.hi, -p2.lo}, 0};
    const Pair p3 = TwoProd(m, k.quarterPi[2].hi);
    r = r + V{{-p3.hi, -p3.lo}, 0};
    const X p4 = m * k.quarterPi[3].hi;
    r = r + V{{-p4, 0}, 0x1p-63L * std::fabs(p4)};
    r.e += m * 0x1p-250L;
    if (!(Magnitude(r) <= 0.79L)) return false;
    out.r = r;
    return true;
}

// Σ_{i<count} σ_i·c[i·stride]·z^i, σ_i = sign·(−1)^i if alternate, else sign: the first `lead` terms
// by Horner's rule in pairs, the rest (small terms) by Horner's rule in extended arithmetic at
// zh = z.hi, the start of the pairs' Horner. Horner's rule in an arithmetic whose every operation
// is within ε of its exact result is within γ_2n(ε)·Σ|c_i|·|z|^i of the polynomial (Higham,
// Accuracy and Stability of Numerical Algorithms, 5.1), charged (2n + 2)ε: ε = u for the tail,
// whose error then is multiplied by |z|^lead, and ε = kStep for the pairs. The coefficients' pairs
// are within kConstant of them, their high parts within 2^-63; a distance d of the argument moves
// a polynomial by at most d·Σ i·|c_i|·Z^(i−1), Z ≥ |z| + d: z.lo for the tail, z.e for the whole.
V Polynomial(const Pair* c, int stride, int count, int sign, bool alternate, const V& z, int lead) {
    const X zh = z.v.hi;
    const X big = std::fabs(zh) + std::fabs(z.v.lo) + z.e;
    X value = 0;
    X sum = 0;         // Σ|c_i|·Z^(i − start), the terms ≥ 0
    X derivative = 0;  // Σ (i − start)·|c_i|·Z^(i − start − 1)
    for (int i = count - 1; i >= lead; --i) {
        const X ci = c[i * stride].hi;
        value = value * zh + ((alternate && i % 2 == 1) ? -sign * ci : sign * ci);
        derivative = derivative * big + sum;
        sum = sum * big + std::fabs(ci);
    }
    const X tail = sum;
    const X tailDerivative = derivative;
    X power = 1;  // Z^lead
    Pair acc{value, 0};
    for (int i = lead - 1; i >= 0; --i) {
        Pair ci = c[i * stride];
        if ((alternate && i % 2 == 1) != (sign < 0)) ci = {-ci.hi, -ci.lo};
        acc = Add(ci, Mul(z.v, acc));
        derivative = derivative * big + sum;
        sum = sum * big + std::fabs(ci.hi);
        power *= big;
    }
    // The tail's rounding and its argument zh instead of the pair z.v, times z^lead; the pairs'
    // rounding; the coefficients; z's own error.
    const X tailSteps = static_cast<X>(2 * (count - lead) + 2);
    const X steps = static_cast<X>(2 * lead + 2);
    const X error = ((tailSteps * 0x1p-64L + 0x1p-63L) * tail + std::fabs(z.v.lo) * tailDerivative) * power +
                    (steps * kStep + kConstant) * sum * 1.01L + z.e * derivative + static_cast<X>(count) * kTiny;
    return {acc, error};
}

// sin r for |r| ≤ 0.79 by its Taylor series, r·Σ_{i≤12} (−1)^i r^(2i)/(2i + 1)!: it alternates
// with falling terms, so the rest is below the first term left out, |r|^27/27! < |r|·2^-101 (for
// the exact r, which lies within Magnitude). From r^13 on the terms are below 2^-36 of the first,
// and are summed in extended arithmetic.
V Sine(const V& r, const Constants& k) {
    V sine = r * Polynomial(k.sinTerms, 1, kSinTerms, 1, false, r * r, 6);
    sine.e += Magnitude(r) * 0x1p-101L;
    return sine;
}

// h and g for 0 < |α| < 16 from S = Σ_{k≥1} (−1)^(k+1)·q^k/(k!(k+1)!), q = α²: g = S/4 and
// h = 1/4 − S/4. The series is summed by Horner's rule up to the term n; from n + 1 on, while
// q < (n + 2)(n + 3), the terms fall and alternate, and the rest is below the term n + 1 (taken
// here from its extended approximation, within a few hundred u, charged 1.01 times).
bool SeriesHG(X a, const Constants& k, V& h, V& g) {
    const Pair q = TwoProd(a, a);
    const X first = 0.5L * q.hi;
    const X scale = first < 1 ? first : 1;
    X power = q.hi;
    int n = 1;
    int lead = 1;  // the terms above 2^-36 of the scale, in pairs
    X next = 0;
    for (;; ++n) {
        if (n + 1 > kSeriesTerms) return false;
        power *= q.hi;
        next = k.series[n + 1].hi * power;
        if (next > 0x1p-36L * scale) lead = n + 1;
        if (next <= 0x1p-104L * scale && q.hi < X(n + 2) * X(n + 3)) break;
    }
    const V qv{q, kTiny};  // TwoProd is exact unless α² underflows
    V sum = qv * Polynomial(k.series + 1, 1, n, 1, true, qv, lead);
    sum.e += 1.01L * next;
    g = Scaled(sum, 0.25L);
    h = Constant(k.quarter) - g;
    return true;
}

// h for x = 2|α| ≥ 32 by Hankel's expansion J₁(x) = √(2/(πx))·(P cos χ − Q sin χ), χ = x − 3π/4,
// P = Σ (−1)^k a_2k x^-2k, Q = Σ (−1)^k a_(2k+1) x^-(2k+1): for ν = 1 and x > 0 the rest of either
// sum is below its first term left out, however many are taken (one at least). So
// h = J₁(x)/(2x) = (P cos χ − Q sin χ)/(√(2π)·x^(3/2)). The sums stop where the term left out falls
// below 2^-104 over the envelope 1/(√(2π)·x^(3/2)), or where the terms start to grow.
bool HankelH(X x, const Constants& k, V& h) {
    const X envelope = 0.3989422804014326779L / (x * std::sqrt(x));  // within 4u
    if (x >= 0x1p53L) {
        // |P cos χ − Q sin χ| ≤ |P| + |Q| ≤ 1 + 2^-108 + 3/(8x) + 2^-160 < 1 + 2^-53, the envelope
        // is within 4u: h lies within envelope·(1 + 2^-40) of 0.
        h = {{0, 0}, envelope * (1 + 0x1p-40L)};
        return true;
    }
    const X target = 0x1p-104L / envelope;
    const X inverse = 1 / x;
    X power = 1;  // x^-i, approximately
    int stop = 1;
    for (;; ++stop) {
        if (stop + 2 > kHankelTerms) return false;
        power *= inverse;
        const X current = std::fabs(k.hankel[stop].hi) * power;
        if (current <= target) break;
        if (std::fabs(k.hankel[stop + 1].hi) * power * inverse > current) break;
    }
    // P takes a_0 … a_(2ℓP−2), Q a_1 … a_(2ℓQ−1): the first left out are a_(2ℓP) and a_(2ℓQ+1),
    // at stop or stop + 1.
    const int lP = (stop + 1) / 2;
    const int lQ = stop / 2 > 0 ? stop / 2 : 1;
    const auto leftOut = [&](int i) {
        X t = std::fabs(k.hankel[i].hi);
        for (int j = 0; j < i; ++j) t *= inverse;
        return 1.01L * t;
    };
    const V w = Exact(1) / x;
    const V y = w * w;
    // The terms below 2^-36 of the first go to extended arithmetic.
    const auto lead = [&](int first, int count) {
        const X yh = std::fabs(y.v.hi);
        const X threshold = 0x1p-36L * std::fabs(k.hankel[first].hi);
        X yPower = 1;
        int i = 0;
        while (i < count && std::fabs(k.hankel[first + 2 * i].hi) * yPower > threshold) {
            ++i;
            yPower *= yh;
        }
        return i > 0 ? i : 1;
    };
    V p = Polynomial(k.hankel, 2, lP, 1, true, y, lead(0, lP));
    p.e += leftOut(2 * lP);
    V q = w * Polynomial(k.hankel + 1, 2, lQ, 1, true, y, lead(1, lQ));
    q.e += leftOut(2 * lQ + 1);

    // χ = x − 3π/4 = r + (j − 1)·π/2 with r = x − (2j + 1)·π/4; cos r = √(1 − sin²r) ≥ 0.7.
    Reduced reduced;
    if (!Reduce(x, true, k, reduced)) return false;
    const V s = Sine(reduced.r, k);
    V c;
    if (!SquareRoot(Exact(1) - s * s, c)) return false;
    V sine;
    V cosine;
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
    const V t = p * cosine - q * sine;
    V root;
    if (!SquareRoot(w, root)) return false;
    h = Constant(k.inverseSqrtTwoPi) * (w * root) * t;
    return true;
}

// Every value within error of hi + lo rounds to hi: the interval lies strictly inside hi's
// rounding interval, so no tie can occur. The half-gaps to hi's neighbours are exact; their
// differences with lo are rounded at most u of themselves.
bool Decided(const FastBound& b, Extended& result) {
    if (!b.valid || !(b.hi >= 0x1p-16300L)) return false;
    const X error = b.error * (1 + 0x1p-20L) + kTiny;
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

FastBound Bound(const V& square) {
    V root;
    if (!SquareRoot(square, root)) return {};
    return {root.v.hi, root.v.lo, root.e, true};
}

__attribute__((noinline)) FastBounds Evaluate(X alpha, X beta) {
    const X a = std::fabs(alpha);
    const X b = std::fabs(beta);
    if (!(b < 0x1p53L) || !(a < 0x1p64L)) return {};
    const Constants& k = TheConstants();
    V h;
    V g;
    if (a == 0) {
        h = Exact(0.25L);
        g = Exact(0);
    } else if (a < 16) {
        if (!SeriesHG(a, k, h, g)) return {};
    } else {
        if (!HankelH(2 * a, k, h)) return {};
        g = Constant(k.quarter) - h;
    }
    // β = r + j·π/2: with t = sin²r, sin²β = t and c = 1 − 2t for even j, sin²β = 1 − t and
    // c = 2t − 1 for odd j. With e = 1 − 2t (t ≤ 0.51, e ≥ −0.01): for even j R1² = t/2 + e·g and
    // R2² = 1/4 + e·h; for odd j R1² = 1/4 + e·h and R2² = t/2 + e·g, the forms above (where e < 0,
    // t/2 > 0.24 outweighs e·g; 1/4 + e·h > 0.21 always).
    Reduced reduced;
    if (!Reduce(b, false, k, reduced)) return {};
    const V s = Sine(reduced.r, k);
    const V t = s * s;
    const V e = Exact(1) - (t + t);
    const V small = Scaled(t, 0.5L) + e * g;
    const V large = Constant(k.quarter) + e * h;
    const bool even = (reduced.quadrant & 1U) == 0;
    const V& square1 = even ? small : large;
    const V& square2 = even ? large : small;
    return {Bound(square1), Bound(square2)};
}

}  // namespace

FastBounds FastEvaluation(Extended alpha, Extended beta) {
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    FastBounds bounds = Evaluate(alpha, beta);
    x87::Pin(bounds.r1.hi);
    x87::Pin(bounds.r1.lo);
    x87::Pin(bounds.r1.error);
    x87::Pin(bounds.r2.hi);
    x87::Pin(bounds.r2.lo);
    x87::Pin(bounds.r2.error);
    return bounds;
}

namespace {

__attribute__((noinline)) RMSValues Decide(X alpha, X beta) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    RMSValues result{nan, nan};
    const FastBounds bounds = Evaluate(alpha, beta);
    Extended value = 0;
    if (Decided(bounds.r1, value)) result.rms1 = value;
    if (Decided(bounds.r2, value)) result.rms2 = value;
    return result;
}

}  // namespace

// Where the control word already is the calculation's, as is usual, only the flags need to be the
// caller's again afterwards, and mostly they are (the inexact flag, sticky, is raised on both
// sides): storing and reloading the whole environment each time, as x87::Guard does, would cost a
// fifth of the time.
RMSValues FastExactRMS(Extended alpha, Extended beta) {
    if (x87::ControlWord() == x87::kCalculationControlWord) {
        std::uint16_t before;
        asm volatile("fnstsw %0" : "=m"(before) : : "memory");
        const RMSValues result = Decide(alpha, beta);
        std::uint16_t after;
        asm volatile("fnstsw %0" : "=m"(after) : : "memory");
        if ((after & 0xFF) != (before & 0xFF)) x87::RestoreFlags(before);
        return result;
    }
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    RMSValues result = Decide(alpha, beta);
    x87::Pin(result.rms1);
    x87::Pin(result.rms2);
    return result;
}

}  // namespace kvadrel::detail
