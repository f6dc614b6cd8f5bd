// SPDX-License-Identifier: MIT
// Windows speaks UTF-16, the core and the shared texts UTF-8: the window converts at its edge.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kvadrel::win32 {

// Unpaired surrogates, which an edit box may hold, become U+FFFD.
std::string Utf8(std::wstring_view text);
std::wstring Utf16(std::string_view text);

// The text of a window of this program: its caption, or what a control holds.
std::wstring WindowText(HWND window);

}  // namespace kvadrel::win32
