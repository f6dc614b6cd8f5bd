// SPDX-License-Identifier: MIT
// Windows' standard handles are a console, a pipe or a file; every writer here meets all three.
#pragma once

#include <windows.h>

#include <string_view>

namespace kvadrel::platform::detail {

bool IsConsole(HANDLE handle);

// The errors by which a pipe says that its reader has gone.
bool MeansReaderGone(DWORD error);

// All of `bytes`: to a console as UTF-16, which WriteConsoleW shows whatever the code page;
// elsewhere the bytes as they are, with WriteFile, no text mode. False, with `error` set, where it
// fails.
bool WriteAll(HANDLE handle, std::string_view bytes, int& error);

}  // namespace kvadrel::platform::detail
