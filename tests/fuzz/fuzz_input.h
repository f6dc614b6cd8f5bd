// How a fuzz input is taken apart: its first byte picks the decimal separator, the rest is text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvadrel::fuzz {

struct Separator {
    char32_t code;
    std::string_view utf8;
};

inline constexpr Separator kSeparators[] = {{U',', ","}, {U'.', "."}, {U'\u066B', "\u066B"}};

struct Input {
    Separator separator;
    std::string_view text;
};

inline Input Split(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {kSeparators[0], {}};
    return {kSeparators[data[0] % 3], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

inline std::string ConversionMessage(std::string_view text) {
    return "'" + std::string(Trimmed(text)) + "' is not a valid floating point value";
}

// what() is a C string: a NUL that the user's text carried ends it there.
inline bool IsConversionMessage(const char* what, std::string_view text) {
    const std::string expected = ConversionMessage(text);
    return std::string_view(what) == std::string_view(expected).substr(0, expected.find('\0'));
}

// Stops the run with a message libFuzzer shows beside the input that caused it.
[[noreturn]] inline void Fail(const char* what) {
    __builtin_fprintf(stderr, "property violated: %s\n", what);
    __builtin_trap();
}

}  // namespace kvadrel::fuzz
