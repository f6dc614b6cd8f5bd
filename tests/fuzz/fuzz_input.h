// SPDX-License-Identifier: MIT
// How a fuzz input is taken apart: its first byte picks the decimal separator, the rest is text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kvadrel/number_text.h"
#include "texts.h"

namespace kvadrel::fuzz {

struct Input {
    testing::Separator separator;
    std::string_view text;
};

inline Input Split(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {testing::kSeparators[0], {}};
    return {testing::kSeparators[data[0] % std::size(testing::kSeparators)],
            std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// The error keeps the whole trimmed text, NUL characters and all; what(), a C string, is its
// message up to the first NUL.
inline bool QuotesTheTrimmedText(const ConversionError& error, std::string_view text) {
    const std::string message = ConversionError::MessageFor(testing::Trimmed(text));
    return error.text() == testing::Trimmed(text) &&
           std::string_view(error.what()) == std::string_view(message).substr(0, message.find('\0'));
}

// Stops the run with a message libFuzzer shows beside the input that caused it.
[[noreturn]] inline void Fail(const char* what) {
    __builtin_fprintf(stderr, "property violated: %s\n", what);
    __builtin_trap();
}

}  // namespace kvadrel::fuzz
