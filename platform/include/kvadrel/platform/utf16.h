// SPDX-License-Identifier: MIT
// Windows speaks UTF-16, the core and the shared texts UTF-8: each program converts at its edge.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kvadrel::platform {

// Unpaired surrogates, which an edit box may hold, become U+FFFD.
std::string Utf8(std::wstring_view text);
std::wstring Utf16(std::string_view text);

}  // namespace kvadrel::platform
