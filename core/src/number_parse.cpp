// SPDX-License-Identifier: MIT
// Reading alpha and beta. The grammar is checked by hand; the value comes from the C library on a
// normalised digit string of bounded length, so that neither the process locale nor the input's
// length (a pasted megabyte, an exponent with a thousand digits) can change the result, and the
// time taken grows only with the scan.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "decimal_reader.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/utf8.h"
#include "number_scan.h"
#include "x87.h"

namespace kvadrel {

namespace {

// The exact decimal of a midpoint between two neighbouring extended values has at most 11515
// significant digits ((2^65 - 1) * 5^16446, halfway between the smallest normal values). A text
// that agrees with a midpoint in that many leading digits but goes on is off it, and only whether
// it goes on with a nonzero digit matters: a final '1' stands for all of those.
constexpr std::size_t kKeptDigits = 11520;
// For value = 0.d1d2... * 10^E: from E = 4934 on the value is above the largest extended number
// (1.19e4932); up to detail::kZeroExponent it reads as zero.
constexpr std::int64_t kOverflowExponent = 4934;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The significant digits of the mantissa and the power of ten they are to be scaled by.
class DecimalAccumulator {
public:
    void Add(char digit, bool afterSeparator) {
        if (digits_.empty() && digit == '0') {
            if (afterSeparator) --exponent_;
            return;
        }
        if (digits_.size() < kKeptDigits) {
            digits_ += digit;
            if (afterSeparator) --exponent_;
        } else {
            inexact_ |= digit != '0';
            if (!afterSeparator) ++exponent_;
        }
    }

    bool IsZero() const { return digits_.empty(); }

    // E of the value written as 0.d1d2... * 10^E.
    std::int64_t LeadingExponent(std::int64_t extraExponent) const {
        return exponent_ + extraExponent + static_cast<std::int64_t>(digits_.size());
    }

    // "<digits>e<exponent>", the same number in the C library's own form.
    std::string Normalised(std::int64_t extraExponent) const {
        std::string out = digits_;
        std::int64_t exponent = exponent_ + extraExponent;
        if (inexact_) {
            out += '1';
            --exponent;
        }
        out += 'e';
        out += std::to_string(exponent);
        return out;
    }

private:
    std::string digits_;
    std::int64_t exponent_ = 0;
    bool inexact_ = false;
};

}  // namespace

ConversionError::ConversionError(std::string_view trimmedText, bool outOfRange)
    : std::runtime_error(MessageFor(trimmedText)),
      text_(std::make_shared<const std::string>(trimmedText)),
      outOfRange_(outOfRange) {}

std::string ConversionError::MessageFor(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

namespace detail {

std::optional<NumberParts> ScanNumber(std::string_view trimmed, std::string_view separator) {
    std::string_view rest = trimmed;
    NumberParts parts;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        parts.negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    auto digits = [&rest] {
        std::size_t n = 0;
        while (n < rest.size() && IsDigit(rest[n])) ++n;
        const std::string_view run = rest.substr(0, n);
        rest.remove_prefix(n);
        return run;
    };
    parts.integerDigits = digits();
    bool mantissaSeen = !parts.integerDigits.empty();
    if (rest.starts_with(separator)) {
        mantissaSeen = true;
        rest.remove_prefix(separator.size());
        parts.fractionDigits = digits();
    }
    if (!mantissaSeen) return std::nullopt;

    if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
        rest.remove_prefix(1);
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            parts.negativeExponent = rest.front() == '-';
            rest.remove_prefix(1);
        }
        parts.exponentDigits = digits();
        for (const char c : parts.exponentDigits) {
            if (parts.exponent < kExponentCap) parts.exponent = parts.exponent * 10 + (c - '0');
        }
        if (parts.negativeExponent) parts.exponent = -parts.exponent;
    }
    if (!rest.empty()) return std::nullopt;
    return parts;
}

std::int64_t ExponentDifference(const NumberParts& a, const NumberParts& b) {
    const auto clamp = [](std::int64_t value) { return std::clamp(value, -kExponentCap, kExponentCap); };
    const auto exact = [](const NumberParts& p) { return p.exponent > -kExponentCap && p.exponent < kExponentCap; };
    if (exact(a) && exact(b)) return clamp(a.exponent - b.exponent);

    const auto magnitude = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    const std::string_view x = magnitude(a.exponentDigits);
    const std::string_view y = magnitude(b.exponentDigits);
    const bool xNegative = a.negativeExponent && !x.empty();
    const bool yNegative = b.negativeExponent && !y.empty();
    // One of them is beyond the bound: so is the sum of their magnitudes.
    if (xNegative != yNegative) return xNegative ? -kExponentCap : kExponentCap;
    const bool xLarger = x.size() != y.size() ? x.size() > y.size() : x > y;
    const std::string_view larger = xLarger ? x : y;
    const std::string_view smaller = xLarger ? y : x;
    // |larger| - |smaller| digit by digit from the last: a digit once made stays, so the first
    // one from the bound up settles it.
    const std::int64_t sign = xLarger != xNegative ? 1 : -1;
    std::int64_t difference = 0;
    std::int64_t unit = 1;
    int borrow = 0;
    for (std::size_t i = 0; i < larger.size(); ++i) {
        int digit = larger[larger.size() - 1 - i] - '0' - borrow;
        if (i < smaller.size()) digit -= smaller[smaller.size() - 1 - i] - '0';
        borrow = digit < 0 ? 1 : 0;
        digit += 10 * borrow;
        if (digit != 0) {
            if (unit >= kExponentCap) return sign * kExponentCap;
            difference += digit * unit;
        }
        unit = std::min(unit * 10, kExponentCap);
    }
    return sign * std::min(difference, kExponentCap);
}

}  // namespace detail

Extended ParseNumber(std::string_view text, char32_t decimalSeparator) {
    const std::string separator = EncodeUtf8(decimalSeparator);
    const std::string_view trimmed = TrimBlanks(text);
    const std::optional<detail::NumberParts> parts = detail::ScanNumber(trimmed, separator);
    if (!parts) throw ConversionError(trimmed);
    const bool negative = parts->negative;
    const std::int64_t exponent = parts->exponent;

    DecimalAccumulator mantissa;
    for (const char c : parts->integerDigits) mantissa.Add(c, false);
    for (const char c : parts->fractionDigits) mantissa.Add(c, true);

    const bool zero = mantissa.IsZero() || mantissa.LeadingExponent(exponent) <= detail::kZeroExponent;
    if (!zero && mantissa.LeadingExponent(exponent) >= kOverflowExponent) throw ConversionError(trimmed, true);
    const std::string digits = zero ? std::string() : mantissa.Normalised(exponent);

    Extended value = 0;
    {
        // A subnormal result must raise no flag and no trap of the caller's.
        const x87::Guard guard;
        if (!zero) value = detail::NearestExtended(digits);
        if (negative) value = -value;
        x87::Pin(value);
    }
    // Above the largest value, yet below 10^4933.
    const bool overflow = x87::KindOf(value).infinite;
    if (overflow) throw ConversionError(trimmed, true);
    return value;
}

}  // namespace kvadrel
