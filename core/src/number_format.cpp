// SPDX-License-Identifier: MIT
// Writing R1 and R2. The window's five digits are rounded in two steps: the value is first written
// with 18 significant digits, and only that text is rounded to the digits shown, which differs
// from rounding the binary value once when the digits after the fifth are 4999... Tables round
// once, from the exact binary value.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "exact_rational.h"
#include "first_digits.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/utf8.h"
#include "x87.h"

namespace kvadrel {

namespace {

constexpr std::size_t kFirstDigits = kFirstDigitCount;
constexpr int kResultDigits = 5;
// Fixed notation for values 0.d * 10^E with E from this up to the number of digits shown;
// scientific outside it.
constexpr int kFixedMinExponent = -3;

// 1 to shownDigits digits, the first nonzero, no trailing zeros.
using exact::Decimal;

// Runs under the caller's x87::Guard.
Decimal RoundToShownDigits(Extended magnitude, std::size_t shownDigits) {
    FirstDigitsText first{};
    std::int64_t exponent = FirstDigits(magnitude, first);
    std::string digits(first.data(), shownDigits);
    const bool roundUp = shownDigits < kFirstDigits && first[shownDigits] >= '5';
    if (roundUp) {
        std::size_t i = shownDigits;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i > 0) {
            ++digits[i - 1];
        } else {
            digits.insert(digits.begin(), '1');  // 99999|5... carries into a new digit
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return Decimal::Scientific(std::move(digits), exponent);
}

// The sign is the caller's; the value is finite and nonzero.
Decimal RoundOnce(Extended value, std::size_t shownDigits) {
    const auto [significand, signExponent] = x87::BitsOf(value);
    const int biased = signExponent & 0x7FFF;
    // value = significand * 2^(E - 16383 - 63), and a subnormal's E counts as 1.
    const std::int64_t exponent = std::int64_t{biased == 0 ? 1 : biased} - 16383 - 63;
    return exact::NearestDigits(significand, exponent, shownDigits);
}

// The fixed or the scientific form of 0.<shown> * 10^exponent.
std::string Layout(bool negative, const Decimal& rounded, int digits, const std::string& separator) {
    std::string out = negative ? "-" : "";
    const std::string& shown = rounded.digits;
    const std::int64_t exponent = rounded.Lead();
    const std::int64_t count = static_cast<std::int64_t>(shown.size());

    if (exponent >= kFixedMinExponent && exponent <= digits) {
        if (exponent <= 0) {
            out += '0';
            out += separator;
            out.append(static_cast<std::size_t>(-exponent), '0');
            out += shown;
        } else if (count <= exponent) {
            out += shown;
            out.append(static_cast<std::size_t>(exponent - count), '0');
        } else {
            out.append(shown, 0, static_cast<std::size_t>(exponent));
            out += separator;
            out.append(shown, static_cast<std::size_t>(exponent));
        }
    } else {
        out += shown[0];
        if (count > 1) {
            out += separator;
            out.append(shown, 1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    }
    return out;
}

// The texts of the values that have no digits to round, or nothing.
const char* Special(const x87::Kind& kind) {
    if (kind.nan) return "NAN";
    if (kind.infinite) return kind.negative ? "-INF" : "INF";
    if (kind.zero) return "0";
    return nullptr;
}

}  // namespace

std::string FormatSignificant(Extended value, int digits, char32_t decimalSeparator) {
    if (digits < 1 || digits > int{kFirstDigits}) {
        throw std::invalid_argument("FormatSignificant: digits must be from 1 to 18");
    }
    const std::string separator = EncodeUtf8(decimalSeparator);
    const x87::Kind kind = x87::KindOf(value);
    if (const char* special = Special(kind)) return special;
    return Layout(kind.negative, RoundOnce(value, static_cast<std::size_t>(digits)), digits, separator);
}

std::string FormatResult(Extended value, char32_t decimalSeparator) {
    const std::string separator = EncodeUtf8(decimalSeparator);
    const x87::Kind kind = x87::KindOf(value);
    if (const char* special = Special(kind)) return special;
    Decimal rounded;
    {
        // A subnormal must raise no flag and no trap of the caller's.
        const x87::Guard guard;
        x87::Pin(value);
        rounded = RoundToShownDigits(kind.negative ? -value : value, std::size_t{kResultDigits});
    }
    return Layout(kind.negative, rounded, kResultDigits, separator);
}

}  // namespace kvadrel
