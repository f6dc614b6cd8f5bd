// SPDX-License-Identifier: MIT
// The decimal separators the tests run under, and what the tests do to texts.
#pragma once

#include <string>
#include <string_view>

namespace kvadrel::testing {

struct Separator {
    char32_t code;
    std::string_view utf8;
    std::string_view other;  // another locale's separator, which is then just a wrong character
};

// A comma locale, a full-stop locale, and a separator of more than one byte (the Arabic one).
inline constexpr Separator kSeparators[] = {{U',', ",", "."}, {U'.', ".", ","}, {U'\u066B', "\u066B", ","}};

// Tables write numbers with ','; this puts the separator under test in its place.
inline std::string Localised(std::string_view text, std::string_view separator) {
    std::string out;
    for (const char c : text) {
        if (c == ',')
            out += separator;
        else
            out += c;
    }
    return out;
}

// Without the blanks and control characters (codes up to 32) at either end.
inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

}  // namespace kvadrel::testing
