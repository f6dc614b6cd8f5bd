// SPDX-License-Identifier: MIT
// The window's texts: UTF-16 for Windows, UTF-8 for the core and the shared texts.
#pragma once

#include <windows.h>

#include <string>

#include "kvadrel/platform/utf16.h"

namespace kvadrel::win32 {

using platform::Utf16;
using platform::Utf8;

// The text of a window of this program: its caption, or what a control holds.
std::wstring WindowText(HWND window);

}  // namespace kvadrel::win32
