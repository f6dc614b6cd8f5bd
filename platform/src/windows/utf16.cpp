// SPDX-License-Identifier: MIT
#include "kvadrel/platform/utf16.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kvadrel::platform {

namespace {

// The Windows conversions count in int, where a negative length means text ended by a zero; a
// larger size would change value in the cast.
int Length(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::length_error("text too long");
    return static_cast<int>(size);
}

}  // namespace

std::string Utf8(std::wstring_view text) {
    // Windows treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty()) return {};
    const int length = Length(text.size());
    // With no buffer this call only measures: two Greek letters give 4. The explicit length keeps
    // a terminating zero out of the count.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Utf16(std::string_view text) {
    if (text.empty()) return {};
    const int length = Length(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

}  // namespace kvadrel::platform
