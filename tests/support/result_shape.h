// SPDX-License-Identifier: MIT
// What a result text may look like, written independently of the formatter: at most five
// significant digits, no trailing zeros, the given separator, and the exponent form exactly
// outside the fixed range (below 0.0001, from 100000 up).
#pragma once

#include <string>
#include <string_view>

namespace kvadrel::testing {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns an empty string when text has the shape of a result, otherwise what is wrong with it.
inline std::string ResultShapeError(std::string_view text, std::string_view separator) {
    if (text == "0") return {};
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.empty()) return "empty";

    std::string digits;  // the significant digits
    int exponent = 0;    // of the value written as 0.d1d2... * 10^exponent
    bool scientific = false;

    const std::size_t e = text.find('E');
    std::string_view mantissa = text.substr(0, e);
    std::string_view intPart = mantissa;
    std::string_view fracPart;
    bool hasSeparator = false;
    if (const std::size_t s = mantissa.find(separator); s != std::string_view::npos) {
        hasSeparator = true;
        intPart = mantissa.substr(0, s);
        fracPart = mantissa.substr(s + separator.size());
        if (fracPart.empty()) return "separator without digits after it";
    }
    for (const char c : intPart) {
        if (!IsDigit(c)) return "not a digit in the integer part";
    }
    for (const char c : fracPart) {
        if (!IsDigit(c)) return "not a digit in the fraction";
    }
    if (intPart.empty()) return "no integer part";
    if (hasSeparator && fracPart.back() == '0') return "trailing zero in the fraction";

    if (e != std::string_view::npos) {
        scientific = true;
        std::string_view exp = text.substr(e + 1);
        bool negative = false;
        if (exp.starts_with('-')) {
            negative = true;
            exp.remove_prefix(1);
        }
        if (exp.empty() || exp.size() > 5) return "bad exponent length";
        if (exp.front() == '0') return "leading zero in the exponent";
        int value = 0;
        for (const char c : exp) {
            if (!IsDigit(c)) return "not a digit in the exponent";
            value = value * 10 + (c - '0');
        }
        if (intPart.size() != 1 || intPart[0] == '0') return "scientific mantissa not of the form d[,ddd]";
        digits = std::string(intPart) + std::string(fracPart);
        exponent = (negative ? -value : value) + 1;
    } else if (intPart == "0") {
        if (!hasSeparator) return "zero written other than as 0";
        const std::size_t nonzero = fracPart.find_first_not_of('0');
        if (nonzero == std::string_view::npos) return "zero with a fraction";
        exponent = -static_cast<int>(nonzero);
        digits = std::string(fracPart.substr(nonzero));
    } else {
        if (intPart[0] == '0') return "leading zero";
        exponent = static_cast<int>(intPart.size());
        digits = std::string(intPart) + std::string(fracPart);
        if (!hasSeparator) {
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        }
    }

    if (digits.empty() || digits.size() > 5) return "more than five significant digits";
    if (digits.back() == '0') return "trailing zero";
    const bool fixedRange = exponent >= -3 && exponent <= 5;
    if (scientific == fixedRange)
        return scientific ? "exponent form inside the fixed range" : "fixed form outside its range";
    return {};
}

}  // namespace kvadrel::testing
