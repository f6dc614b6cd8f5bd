// SPDX-License-Identifier: MIT
#include "text.h"

#include <algorithm>

namespace kvadrel::win32 {

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One more than the length, for the terminating null that GetWindowTextW counts in its limit.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // The length may be an overestimate, so the copied count, which excludes the null, sets the
    // size.
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

}  // namespace kvadrel::win32
