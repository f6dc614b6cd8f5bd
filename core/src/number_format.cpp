// Writing R1 and R2: five significant digits (or as many as a table asks for), rounded in two
// steps. The value is first written with 18 significant digits, and only that text is rounded to
// the digits shown. Rounding the binary value straight to five digits gives other results when
// the digits after the fifth are 4999...
#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

#include "kvadrel/core.h"
#include "utf8.h"
#include "x87.h"

namespace kvadrel {

namespace {

constexpr std::size_t kFirstDigits = 18;
constexpr int kResultDigits = 5;
// Fixed notation for values 0.d * 10^E with E from this up to the number of digits shown;
// scientific outside it.
constexpr int kFixedMinExponent = -3;

struct Decimal {
    std::string digits;  // 1 to shownDigits digits, the first nonzero, no trailing zeros
    int exponent = 0;    // value = 0.<digits> * 10^exponent
};

// Runs under the caller's x87::Guard.
Decimal RoundToShownDigits(Extended magnitude, std::size_t shownDigits) {
    std::array<char, 64> buffer{};
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                                       std::chars_format::scientific, int{kFirstDigits - 1});
    // "d.ddddddddddddddddde[+-]x...", where the mark after the first digit may be any character:
    // some C libraries write the locale's.
    const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    const std::string_view exponentText = text.substr(e + 1);
    int exponent = 0;
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    ++exponent;

    const bool roundUp = shownDigits < kFirstDigits && digits[shownDigits] >= '5';
    digits.resize(shownDigits);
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
    return {digits, exponent};
}

}  // namespace

std::string FormatSignificant(Extended value, int digits, char32_t decimalSeparator) {
    if (digits < 1 || digits > int{kFirstDigits}) {
        throw std::invalid_argument("FormatSignificant: digits must be from 1 to 18");
    }
    const std::string separator = EncodeUtf8(decimalSeparator);
    const x87::Kind kind = x87::KindOf(value);
    if (kind.nan) return "NAN";
    if (kind.infinite) return kind.negative ? "-INF" : "INF";
    if (kind.zero) return "0";

    Decimal rounded;
    {
        // A subnormal must raise no flag and no trap of the caller's.
        const x87::Guard guard;
        x87::Pin(value);
        rounded = RoundToShownDigits(kind.negative ? -value : value, static_cast<std::size_t>(digits));
    }
    std::string out = kind.negative ? "-" : "";
    const auto& [shown, exponent] = rounded;
    const int count = static_cast<int>(shown.size());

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

std::string FormatResult(Extended value, char32_t decimalSeparator) {
    return FormatSignificant(value, kResultDigits, decimalSeparator);
}

}  // namespace kvadrel
