// SPDX-License-Identifier: MIT
// What the Wine tests' probes read of another program's windows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace kvadrel::testing {

// WM_GETTEXT crosses processes; GetWindowText would not read another program's control.
inline std::wstring TextOf(HWND window) {
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

}  // namespace kvadrel::testing
