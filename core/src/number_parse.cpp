// Reading alpha and beta. The grammar is checked by hand; the value comes from strtold_l in the
// "C" locale on a short normalised digit string, so that neither the process locale nor the
// input's length (a pasted megabyte, an exponent with a thousand digits) can change the result
// or the time taken. strtold_l rounds correctly, subnormals included.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kvadrel/core.h"
#include "utf8.h"
#include "x87.h"

namespace kvadrel {

namespace {

// More significant digits than any extended value needs to round right; the rest only decide
// whether a nonzero digit follows, which a final '1' stands for.
constexpr std::size_t kKeptDigits = 40;
// Beyond this an exponent means overflow or underflow anyway; stops the sum from wrapping.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void Reject(std::string_view trimmed) {
    std::string message;
    message.reserve(trimmed.size() + 40);
    message += '\'';
    message += trimmed;
    message += "' is not a valid floating point value";
    throw ConversionError(message);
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

Extended ParseNumber(std::string_view text, char32_t decimalSeparator) {
    const std::string separator = EncodeUtf8(decimalSeparator);
    const std::string_view trimmed = Trim(text);
    std::string_view rest = trimmed;

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    DecimalAccumulator mantissa;
    bool mantissaSeen = false;
    while (!rest.empty() && IsDigit(rest.front())) {
        mantissa.Add(rest.front(), false);
        mantissaSeen = true;
        rest.remove_prefix(1);
    }
    if (rest.starts_with(separator)) {
        mantissaSeen = true;
        rest.remove_prefix(separator.size());
        while (!rest.empty() && IsDigit(rest.front())) {
            mantissa.Add(rest.front(), true);
            rest.remove_prefix(1);
        }
    }
    if (!mantissaSeen) Reject(trimmed);

    std::int64_t exponent = 0;
    if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
        rest.remove_prefix(1);
        bool negativeExponent = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            negativeExponent = rest.front() == '-';
            rest.remove_prefix(1);
        }
        while (!rest.empty() && IsDigit(rest.front())) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (rest.front() - '0');
            rest.remove_prefix(1);
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (!rest.empty()) Reject(trimmed);

    Extended value = 0;
    if (!mantissa.IsZero()) {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string digits = mantissa.Normalised(exponent);
        {
            const x87::Guard guard;  // rounding to nearest, whatever the caller set
            value = strtold_l(digits.c_str(), nullptr, cLocale);
        }
        if (std::isinf(value)) Reject(trimmed);  // beyond the largest extended value
    }
    return negative ? -value : value;
}

}  // namespace kvadrel
