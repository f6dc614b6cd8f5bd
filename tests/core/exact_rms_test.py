#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The core's exact R1 and R2 against mpmath's evaluation of the closed form

    R1² = 1/4 − cos(2β)·J₁(2α)/(4α),  R2² = 1/4 + cos(2β)·J₁(2α)/(4α)   (α = 0: |sin β|/√2, |cos β|/√2)

at 300 bits and more, rounded to the nearest 80-bit value here with exact rational arithmetic.

    exact_rms_test.py <case> --core-bits <kvadrel_core_bits> --boundary <exact_rms_boundary.txt>
    exact_rms_test.py --search <pairs> --core-bits ... --boundary ...   (finds new boundary cases)
"""
import argparse
import multiprocessing
import os
import random
import subprocess
import sys
import unittest
from fractions import Fraction

import mpmath

ARGS = None
EMIN = -16382  # the smallest normal value is 2^EMIN
UNIT = -16445  # the smallest subnormal value
BIAS = 16383


def bits_of(value):
    """sign-and-exponent:significand of an exactly representable value (a Fraction)."""
    sign = 0x8000 if value < 0 else 0
    value = abs(value)
    if value == 0:
        return f"{sign:04x}:{0:016x}"
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    if exponent < EMIN:
        significand, biased = value / Fraction(2) ** UNIT, 0
    else:
        significand, biased = value / Fraction(2) ** (exponent - 63), exponent + BIAS
    assert significand.denominator == 1 and significand < 2**64, value
    return f"{sign | biased:04x}:{int(significand):016x}"


def value_of(text):
    top, significand = int(text[:4], 16), int(text[5:], 16)
    sign, biased = -1 if top & 0x8000 else 1, top & 0x7FFF
    assert biased != 0x7FFF
    return sign * significand * Fraction(2) ** ((biased or 1) - BIAS - 63)


def extended(significand, exponent):
    """significand·2^exponent rounded to the 80-bit format (for building cases)."""
    return nearest(Fraction(significand) * Fraction(2) ** exponent)[0]


def nearest(x):
    """The 80-bit value nearest x ≥ 0 (ties to even, subnormals on their grid), and how far x is
    from the nearest midpoint between two 80-bit values, in units of the last place."""
    if x == 0:
        return Fraction(0), Fraction(1, 2)
    exponent = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** exponent > x:
        exponent -= 1
    ulp = Fraction(2) ** max(exponent - 63, UNIT)
    units = x / ulp
    whole = units.numerator // units.denominator
    rest = units - whole
    rounded = whole + (1 if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2) else 0)
    return rounded * ulp, abs(rest - Fraction(1, 2))


def fraction_of(value):
    man, exp = value.man_exp  # never through mpmath.mpf(), which rounds to the global precision
    return Fraction(man) * Fraction(2) ** exp if exp >= 0 else Fraction(man, 2**-exp)


def closed_form(alpha, beta, precision):
    with mpmath.workprec(precision):
        a, b = mpmath.mpf(alpha.numerator) / alpha.denominator, mpmath.mpf(beta.numerator) / beta.denominator
        if a == 0:
            return abs(mpmath.sin(b)) / mpmath.sqrt(2), abs(mpmath.cos(b)) / mpmath.sqrt(2)
        q = mpmath.cos(2 * b) * mpmath.besselj(1, 2 * a) / (4 * a)
        return mpmath.sqrt(mpmath.mpf(1) / 4 - q), mpmath.sqrt(mpmath.mpf(1) / 4 + q)


def exponent_of(x):
    return 0 if x == 0 else abs(x).numerator.bit_length() - abs(x).denominator.bit_length()


def reference(alpha, beta):
    """The nearest 80-bit R1 and R2, and each one's distance to a midpoint in units of the last
    place. The working precision starts above the bits 1/4 − … can cancel (twice those of a tiny
    alpha, and of a tiny beta beside it) and doubles until two evaluations agree far below the distance to the midpoint."""
    precision = 300 + 2 * max(0, -exponent_of(alpha))
    if 0 < alpha * alpha < 1:  # 1/4 − … cancels only while J₁(2α)/(4α) is near 1/4
        precision += 2 * max(0, -exponent_of(beta))
    while True:
        low, high = closed_form(alpha, beta, precision), closed_form(alpha, beta, 2 * precision)
        results = []
        for rough, fine in zip(low, high):
            value, distance = nearest(fraction_of(fine))
            value_rough, _ = nearest(fraction_of(rough))
            spread = abs(fraction_of(fine) - fraction_of(rough))
            ulp = Fraction(2) ** max(exponent_of(fraction_of(fine)) - 63, UNIT) if fine else Fraction(0)
            if value_rough != value or (fine != 0 and spread * 4 > distance * ulp):
                break
            results.append((value, distance))
        if len(results) == 2:
            return results
        precision *= 2
        if precision > 1 << 20:
            raise AssertionError(f"no sure rounding for alpha {bits_of(alpha)}, beta {bits_of(beta)}")


def core(pairs):
    lines = "".join(f"{bits_of(a)} {bits_of(b)}\n" for a, b in pairs)
    out = subprocess.run([ARGS.core_bits, "--exact"], input=lines, capture_output=True, text=True, check=True).stdout
    return [line.split() for line in out.splitlines()]


def boundary_pairs():
    pairs = []
    with open(ARGS.boundary, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                alpha, beta = line.split()[:2]
                pairs.append((value_of(alpha), value_of(beta)))
    return pairs


def pell_pairs():
    """Pairs within about 2^-63 of a midpoint, built: for the convergents p/q of √2, p is odd, so
    n = q·t (t odd) has n/√2 within t·|q√2 − p|/2 of the midpoint p·t/2. At α = 0 a tiny β gives
    R1 = |sin β|/√2 ≈ β/√2, at β = 0 a tiny α gives R1 ≈ α/√8, each with that significand; and a
    subnormal α = 2q·2^-16445 puts R1 as near a midpoint of the subnormal grid."""
    p, q = 1, 1
    convergents = []
    while q < 2**64:
        p, q = p + 2 * q, p + q
        convergents.append(q)
    pairs = []
    for q in convergents:
        for t in (1, 3, 5):
            n = q * t
            if 2**63 * mpmath.sqrt(2) <= n < 2**64:
                pairs += [(Fraction(0), Fraction(n) * Fraction(2) ** -200), (Fraction(n) * Fraction(2) ** -199, Fraction(0))]
        if 2**60 <= 2 * q < 2**63:
            pairs.append((Fraction(2 * q) * Fraction(2) ** UNIT, Fraction(0)))
    return pairs


def table_pairs():
    """α at every magnitude, both signs; β over several periods and at the zeros of cos 2β."""
    rng = random.Random(23)
    with mpmath.workprec(200):
        def near_pi(k, shift=0):
            v = fraction_of(mpmath.pi * k / 4)
            x = nearest(v)[0] if v >= 0 else -nearest(-v)[0]
            ulp = Fraction(2) ** max(exponent_of(x) - 63, UNIT)
            return x + shift * ulp
    betas = [Fraction(0), Fraction(1), Fraction(-3, 2), extended(1, -16445), extended(2**64 - 1, -16446),
             extended(0xC90FDAA22168C235, -70), near_pi(1), near_pi(1, 1), near_pi(1, -1), near_pi(3), near_pi(-3),
             near_pi(2), near_pi(4), near_pi(7), near_pi(4 * 10**6 + 1), near_pi(4 * 10**6 + 1, 1),
             near_pi(10**18 + 1), near_pi(2**80 + 3), extended(2**64 - 1, 16320), -extended(2**64 - 1, 16320)]
    alphas = [Fraction(0), extended(1, -16445), extended(3, -16445), extended(2**63 - 1, -16445),
              extended(2**63, -16445), extended(1, -8000), extended(1, -100), extended(1, -33), nearest(Fraction(1, 1000))[0],
              Fraction(1, 2), extended(2**64 - 1, -64), Fraction(1), Fraction(3), Fraction(4990), Fraction(10**5),
              extended(2**64 - 1, -1), Fraction(2**63), Fraction(2**64), extended(2**64 - 1, 0), extended(1, 200),
              extended(2**64 - 1, 16320)]
    # a significand of random bits at every 257th exponent, from subnormal to the largest
    for exponent in range(UNIT, 16321, 257):
        alphas.append(extended(rng.getrandbits(64) | 1 << 63, exponent))
    pairs = []
    for i, alpha in enumerate(alphas):
        for j, beta in enumerate(betas):
            if (i + j) % 3 == 0 or i < 21 and j < 10 or alpha == 0:
                pairs.append((alpha if (i + j) % 2 == 0 else -alpha, beta))
    return pairs


def random_value(rng):
    kind = rng.random()
    if kind < 0.5:
        exponent = rng.randint(-12, 6) - 63
    elif kind < 0.8:
        exponent = rng.randint(EMIN, 16383) - 63
    else:
        exponent = UNIT
    significand = rng.getrandbits(64) | (1 << 63 if exponent > UNIT else 0)
    value = Fraction(significand) * Fraction(2) ** exponent
    return -value if rng.getrandbits(1) else value


def random_pairs(count, seed):
    rng = random.Random(seed)
    return [(random_value(rng), random_value(rng)) for _ in range(count)]


def reference_bits(pair):
    return [bits_of(value) for value, _ in reference(*pair)]


class Exact(unittest.TestCase):
    def compare(self, pairs):
        results = core(pairs)
        self.assertEqual(len(results), len(pairs))
        # mpmath's evaluations are independent of each other: one process for each processor this
        # one may run on, so that the longest of the tests does not hold up the rest on one.
        with multiprocessing.get_context("fork").Pool(len(os.sched_getaffinity(0))) as pool:
            references = pool.map(reference_bits, pairs, chunksize=4)
        mismatches = []
        for (alpha, beta), got, expected in zip(pairs, results, references):
            if got != expected:
                mismatches.append(f"alpha {bits_of(alpha)} beta {bits_of(beta)}: {got} instead of {expected}")
        self.assertEqual(mismatches, [])

    def test_every_magnitude_and_period(self):
        self.compare(table_pairs())

    def test_near_a_midpoint(self):
        pairs = pell_pairs() + boundary_pairs()
        self.assertGreater(len(pairs), 10)
        for alpha, beta in pairs:
            distances = [distance for _, distance in reference(alpha, beta)]
            self.assertLess(min(distances), Fraction(1, 2**12), f"{bits_of(alpha)} {bits_of(beta)} is no boundary case")
        self.compare(pairs)

    def test_random_pairs(self):
        self.compare(random_pairs(300, 2301))


class Sum(unittest.TestCase):
    """R1² + R2² = 1/2 exactly, so the two rounded results r1 and r2 satisfy, in exact rational
    arithmetic, |r1² + r2² − 1/2| ≤ Σ e_i·(2·r_i + e_i), e_i = half an ulp of r_i (the most that
    rounding to nearest moves R_i): nothing beyond the two roundings."""

    def test_random_pairs(self):
        pairs = random_pairs(3000, 2302)
        for (alpha, beta), got in zip(pairs, core(pairs)):
            r1, r2 = value_of(got[0]), value_of(got[1])
            bound = Fraction(0)
            for r in (r1, r2):
                half = Fraction(2) ** max(exponent_of(r) - 63, UNIT) / 2 if r else Fraction(2) ** UNIT / 2
                bound += half * (2 * r + half)
            self.assertLessEqual(abs(r1 * r1 + r2 * r2 - Fraction(1, 2)), bound, f"{bits_of(alpha)} {bits_of(beta)}")


def search(count):
    """Random pairs of moderate α whose R1 or R2 lies within 2^-14 ulp of a midpoint."""
    rng = random.Random()
    for _ in range(count):
        alpha = Fraction(rng.getrandbits(64) | 1 << 63) * Fraction(2) ** rng.randint(-70, -56)
        beta = Fraction(rng.getrandbits(64) | 1 << 63) * Fraction(2) ** rng.randint(-66, -61)
        values = closed_form(alpha, beta, 160)
        distance = min(nearest(fraction_of(v))[1] for v in values)
        if distance < Fraction(1, 2**14):
            (_, d1), (_, d2) = reference(alpha, beta)
            print(f"{bits_of(alpha)} {bits_of(beta)} {float(min(d1, d2)):.3g}", flush=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--core-bits", required=True)
    parser.add_argument("--boundary", required=True)
    parser.add_argument("--search", type=int)
    ARGS, rest = parser.parse_known_args()
    if ARGS.search:
        search(ARGS.search)
        sys.exit(0)
    unittest.main(argv=[sys.argv[0]] + rest)
