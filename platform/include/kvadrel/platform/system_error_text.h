// SPDX-License-Identifier: MIT
// Why the system refused: its own words, in the user's language where it has them.
#pragma once

#include <string>

namespace kvadrel::platform {

// error: the platform's number, errno on POSIX and GetLastError() on Windows. UTF-8.
std::string SystemErrorText(int error);

// Whether the system refused for want of memory (ENOMEM; ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY).
bool IsOutOfMemory(int error);

}  // namespace kvadrel::platform
