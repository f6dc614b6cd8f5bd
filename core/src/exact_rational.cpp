// SPDX-License-Identifier: MIT
#include "exact_rational.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/utf8.h"
#include "number_scan.h"
#include "x87.h"

namespace kvadrel::exact {

namespace {

// The x87 extended format: 64-bit significand with its integer bit, exponent bias 16383.
constexpr int kSignificandBits = 64;
constexpr std::int64_t kBias = 16383;
// The all-ones biased exponent, kept for infinity: a finite result has to stay below it.
constexpr std::int64_t kMaxBiased = 0x7FFF;
// The place of the smallest subnormal's one bit: 2^-16445.
constexpr std::int64_t kLowestUnit = 1 - kBias - (kSignificandBits - 1);

// The sign goes into bit 15, above the 15 bits of the biased exponent.
Extended FromBits(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
    return x87::FromBits({significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biasedExponent)});
}

// The argument must not be zero, where msb throws. 8 has its top bit at place 3, so its length is
// 4.
std::int64_t BitLength(const Integer& positive) {
    return static_cast<std::int64_t>(boost::multiprecision::msb(positive)) + 1;
}

}  // namespace

std::vector<Decimal> ReadDecimals(std::initializer_list<std::string_view> texts, char32_t decimalSeparator) {
    const std::string separator = EncodeUtf8(decimalSeparator);
    std::vector<detail::NumberParts> parts;
    parts.reserve(texts.size());
    for (const std::string_view text : texts) {
        // The same errors as ParseNumber's, including a value beyond the extended range.
        ParseNumber(text, decimalSeparator);
        // The result is dereferenced unchecked: the call above has to throw first for any text
        // that does not scan.
        parts.push_back(*detail::ScanNumber(TrimBlanks(text), separator));
    }
    // Looks at the digits alone, so 0.00e5 is a zero whatever its exponent.
    const auto nonzero = [](const detail::NumberParts& p) {
        return p.integerDigits.find_first_not_of('0') != std::string_view::npos ||
               p.fractionDigits.find_first_not_of('0') != std::string_view::npos;
    };
    // The exponents are taken relative to the largest one written, which ParseNumber has bounded
    // from above.
    const detail::NumberParts* reference = nullptr;
    // Compares the exponents as written, not the values: of 1000e2 and 1e3 the second becomes the
    // reference. Zeros are passed over, so their exponents cannot shift the others.
    for (const detail::NumberParts& p : parts) {
        if (nonzero(p) && (reference == nullptr || detail::ExponentDifference(p, *reference) > 0)) reference = &p;
    }
    const std::int64_t base =
        reference == nullptr ? 0 : std::clamp(reference->exponent, -detail::kExponentCap, detail::kExponentCap);

    std::vector<Decimal> decimals;
    decimals.reserve(parts.size());
    for (const detail::NumberParts& p : parts) {
        Decimal& decimal = decimals.emplace_back();
        decimal.negative = p.negative;
        // A zero keeps empty digits and exponent 0. Past this line `reference` cannot be null,
        // since a nonzero p exists.
        if (!nonzero(p)) continue;
        decimal.digits.reserve(p.integerDigits.size() + p.fractionDigits.size());
        decimal.digits.append(p.integerDigits).append(p.fractionDigits);
        // Joining the digits drops the point, so the exponent falls by the fraction's length:
        // 12.50e3 becomes 1250 * 10^1.
        decimal.exponent =
            base + detail::ExponentDifference(p, *reference) - static_cast<std::int64_t>(p.fractionDigits.size());
        const std::size_t first = decimal.digits.find_first_not_of('0');
        const std::size_t last = decimal.digits.find_last_not_of('0');
        // Needs the untrimmed size, so it comes before the cut: 1250 * 10^1 becomes 125 * 10^2.
        // Dropping leading zeros leaves the exponent alone.
        decimal.exponent += static_cast<std::int64_t>(decimal.digits.size() - 1 - last);
        decimal.digits = decimal.digits.substr(first, last + 1 - first);
    }
    return decimals;
}

Decimal ReadDecimal(std::string_view text, char32_t decimalSeparator) {
    return std::move(ReadDecimals({text}, decimalSeparator).front());
}

int Compare(const Decimal& a, const Decimal& b) {
    if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
    if (a.IsZero()) return 0;
    int magnitude = 0;  // of |a| - |b|
    // With no leading zeros the larger Lead() is the larger magnitude: 123 (3) is above 95 (2).
    if (a.Lead() != b.Lead()) {
        magnitude = a.Lead() < b.Lead() ? -1 : 1;
    } else {
        // Same leading place: the digit strings compare as the numbers do.
        const int c = a.digits.compare(b.digits);
        // A string that is a prefix of the other is the smaller, as 0.12 < 0.125; with no trailing
        // zeros, equal numbers have equal strings.
        magnitude = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return a.negative ? -magnitude : magnitude;
}

Integer InUnits(const Decimal& decimal, std::int64_t scale) {
    if (decimal.IsZero()) return 0;
    // Integer would read a leading 0 as an octal prefix; the digits never start with one.
    Integer units(decimal.digits);
    units *= PowerOfTen(static_cast<std::uint64_t>(decimal.exponent - scale));
    return decimal.negative ? Integer(-units) : units;
}

Integer PowerOfTen(std::uint64_t n) {
    // Without this check the cast below would cut n short and give a wrong power.
    if (n > std::numeric_limits<unsigned>::max()) throw std::length_error("a power of ten too large to make");
    return boost::multiprecision::pow(Integer(10), static_cast<unsigned>(n));
}

Integer DivideToNearest(const Integer& numerator, const Integer& denominator, Integer* floor) {
    Integer quotient;
    Integer remainder;
    boost::multiprecision::divide_qr(numerator, denominator, quotient, remainder);
    if (floor != nullptr) *floor = quotient;
    remainder <<= 1;
    const int half = remainder.compare(denominator);
    // The doubled remainder is compared with the denominator: 5/2 and 7/2 are both ties, and go to
    // the even 2 and 4.
    if (half > 0 || (half == 0 && boost::multiprecision::bit_test(quotient, 0))) ++quotient;
    return quotient;
}

Extended Nearest(const Integer& numerator, const Integer& denominator) {
    if (numerator == 0) return 0;
    const bool negative = numerator < 0;
    const Integer magnitude = boost::multiprecision::abs(numerator);

    // 2^top <= magnitude / denominator < 2^(top + 1).
    std::int64_t top = BitLength(magnitude) - BitLength(denominator);
    // The difference of the lengths is right or one too high. For 1/3 it is 1 − 2 = −1, but 1·2 <
    // 3, so top becomes −2: 1/4 <= 1/3 < 1/2.
    const bool below = top >= 0 ? magnitude < (denominator << static_cast<unsigned>(top))
                                : (magnitude << static_cast<unsigned>(-top)) < denominator;
    if (below) --top;

    // The significand counts units of 2^unit: 64 bits, fewer below the normal range.
    std::int64_t unit = std::max(top - (kSignificandBits - 1), kLowestUnit);
    // Scaling by 2^-unit is exact, on whichever side keeps both numbers whole, so the division
    // below is the only rounding.
    const Integer scaledNumerator = unit < 0 ? Integer(magnitude << static_cast<unsigned>(-unit)) : magnitude;
    const Integer scaledDenominator = unit > 0 ? Integer(denominator << static_cast<unsigned>(unit)) : denominator;
    Integer quotient = DivideToNearest(scaledNumerator, scaledDenominator);
    if (quotient == 0) return FromBits(negative, 0, 0);
    if (BitLength(quotient) > kSignificandBits) {  // rounded up to 2^64
        quotient >>= 1;
        ++unit;
    }
    const auto significand = static_cast<std::uint64_t>(quotient);
    // The integer bit can be clear only at kLowestUnit. A subnormal that rounds up to 2^63 goes on
    // below and gets biased exponent 1, the smallest normal value.
    if (significand >> (kSignificandBits - 1) == 0) return FromBits(negative, 0, significand);  // subnormal
    const std::int64_t biased = unit + (kSignificandBits - 1) + kBias;
    // Tested after rounding, so a carry past the largest finite value gives infinity too.
    if (biased >= kMaxBiased) return FromBits(negative, static_cast<std::uint16_t>(kMaxBiased), std::uint64_t{1} << 63);
    return FromBits(negative, static_cast<std::uint16_t>(biased), significand);
}

// `count` must be at least 1. Each pass scales the value by a power of ten meant to leave `count`
// digits before the point, and corrects k until it does.
Decimal NearestDigits(std::uint64_t significand, std::int64_t exponent2, std::size_t count) {
    const auto digits = static_cast<std::int64_t>(count);
    const Integer low = PowerOfTen(count - 1);
    const Integer high = low * 10;

    // 10^k <= value < 10^(k+1): a first guess from the binary exponent (78913 / 2^18 is just
    // below log10(2)), then put right.
    const std::int64_t bits = BitLength(significand) - 1 + exponent2;
    std::int64_t k = (bits * 78913) >> 18;
    for (;;) {
        const std::int64_t shift = digits - 1 - k;
        const Integer numerator =
            (Integer(significand) << static_cast<unsigned>(std::max<std::int64_t>(exponent2, 0))) *
            PowerOfTen(static_cast<std::uint64_t>(std::max<std::int64_t>(shift, 0)));
        const Integer denominator = (Integer(1) << static_cast<unsigned>(std::max<std::int64_t>(-exponent2, 0))) *
                                    PowerOfTen(static_cast<std::uint64_t>(std::max<std::int64_t>(-shift, 0)));
        Integer floor;
        Integer nearest = DivideToNearest(numerator, denominator, &floor);
        // The floor, not the rounded value, shows whether k is right. For 15 and one digit the
        // guess k = 0 gives floor 15 >= 10, so k becomes 1, and 15/10 ties to 2, which is 20.
        if (floor < low) {
            --k;
        } else if (floor >= high) {
            ++k;
        } else {
            if (nearest == high) {  // 99...9|5 carries into a new digit
                // 996 to two digits: 99.6 rounds to 100, which becomes 10 with k one higher, so
                // 1000.
                nearest = low;
                ++k;
            }
            std::string text = nearest.str();
            while (text.size() > 1 && text.back() == '0') text.pop_back();
            // The lead is the first digit's place, so the zeros stripped above do not change it.
            return Decimal::Scientific(std::move(text), k + 1);
        }
    }
}

}  // namespace kvadrel::exact
