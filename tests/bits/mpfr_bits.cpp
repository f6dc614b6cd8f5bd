// SPDX-License-Identifier: MIT
// MPFR's J1 and cosine at 64 bits, correctly rounded, of arguments that are hard for them: the
// smallest and the largest extended values, whose reduction needs thousands of bits, the zeros of
// J1, points next to those of the cosine, and the 2α of the legacy rule's failures. Each line
// gives the argument's and the result's 80-bit patterns and MPFR's ternary value. Every build must
// print the same bytes: Linux's with Debian's libmpfr, the Windows ones with the MPFR they build.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The sign and exponent, then the significand, in hex.
void PrintBits(long double value) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    const unsigned top = static_cast<unsigned>(bytes[8]) | static_cast<unsigned>(bytes[9]) << 8U;
    std::printf(" %04x:%016llx", top, static_cast<unsigned long long>(significand));
}

constexpr long double kArguments[] = {
    0x0.0000000000000002p-16382L,  // the smallest subnormal
    0x1p-16382L,                   // the smallest normal
    0x1p-64L,
    0x1.5p-3L,
    1.5707963267948966192313216916397514L,  // next to π/2
    3.8317059702075123156144358863081608L,  // next to J1's first zero
    7.0155866698156187535370499814765247L,  // its second
    6.0L,
    9980.0L,  // 2α at α = 4990
    10000.0L,
    200000.0L,
    2e19L,
    0x1p63L,
    1e300L,
    0x1.fffffffffffffffep16383L,  // the largest finite
    -2.5L,
    -0x1.921fb54442d18469p1L,  // next to −π
};

}  // namespace

int main() {
    std::printf("mpfr %s, gmp %s, thread-safe %d\n", mpfr_get_version(), gmp_version, mpfr_buildopt_tls_p());
    mpfr_t x;
    mpfr_t y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 64);
    for (const long double argument : kArguments) {
        mpfr_set_ld(x, argument, MPFR_RNDN);
        const int j1Ternary = mpfr_j1(y, x, MPFR_RNDN);
        std::printf("j1 ");
        PrintBits(argument);
        PrintBits(mpfr_get_ld(y, MPFR_RNDN));
        std::printf(" %d\n", (j1Ternary > 0) - (j1Ternary < 0));
        const int cosTernary = mpfr_cos(y, x, MPFR_RNDN);
        std::printf("cos");
        PrintBits(argument);
        PrintBits(mpfr_get_ld(y, MPFR_RNDN));
        std::printf(" %d\n", (cosTernary > 0) - (cosTernary < 0));
    }
    mpfr_clear(x);
    mpfr_clear(y);
    mpfr_free_cache();
    return 0;
}
