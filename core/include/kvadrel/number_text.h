// SPDX-License-Identifier: MIT
// Numbers as texts: reading what the user typed, and the digits the window and the tables show.
#pragma once

#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kvadrel/extended.h"

namespace kvadrel {

// A text that is not a number. what() is "'<trimmed text>' is not a valid floating point value".
// what() is a C string and so ends at a NUL the text may hold; text() has the whole trimmed text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view trimmedText, bool outOfRange = false);
    const std::string& text() const noexcept { return *text_; }
    // Whether the text has the form of a number whose magnitude is beyond the extended range.
    bool outOfRange() const noexcept { return outOfRange_; }
    // The message for a text: what a front end shows when it quotes the text otherwise than
    // byte for byte (shortened, or with invisible characters made visible).
    static std::string MessageFor(std::string_view text);

private:
    std::shared_ptr<const std::string> text_;  // shared: copying an exception must not throw
    bool outOfRange_;
};

// The blanks that ParseNumber ignores around a number: space and every control character below it.
// Whatever else reads the user's numbers separates and trims them by the same rule.
constexpr bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole number in decimal digits (a minus sign first for a signed type), with blanks around it
// as around any number; nothing for anything else or a value beyond the type.
template <std::integral Whole>
std::optional<Whole> ParseWholeNumber(std::string_view text) {
    text = TrimBlanks(text);
    Whole value{};
    const char* const end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc{} || read.ptr != end) return std::nullopt;
    return value;
}

// Reads a number as the user typed it: blanks and control characters around it are ignored,
// decimalSeparator is the one fraction mark accepted, no thousands separator. Any number of digits
// gives the nearest extended value (ties to even); a magnitude below the smallest one gives zero.
// Throws ConversionError for anything else, and for a value beyond the extended range.
// Throws std::invalid_argument if decimalSeparator is not a Unicode scalar value.
Extended ParseNumber(std::string_view text, char32_t decimalSeparator);

// Five significant digits, no trailing zeros; scientific form below 0.0001 and from 100000 up.
// Rounded in two steps, as the window has always shown them: to 18 digits, then to five.
std::string FormatResult(Extended value, char32_t decimalSeparator);

// `digits` significant digits in FormatResult's layout (no trailing zeros, scientific form below
// 0.0001 and from 10^digits up), but rounded once from the exact binary value to the nearest
// decimal of that many digits, ties to even, as glibc's printf rounds. So for 5 digits it can
// differ from FormatResult, whose two steps the window keeps. Throws std::invalid_argument unless
// 1 <= digits <= 18.
std::string FormatSignificant(Extended value, int digits, char32_t decimalSeparator);

}  // namespace kvadrel
