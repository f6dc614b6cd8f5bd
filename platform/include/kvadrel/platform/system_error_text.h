// SPDX-License-Identifier: MIT
// Why the system refused: its own words, in the user's language where it has them.
#pragma once

#include <string>

namespace kvadrel::platform {

// error: the platform's number, errno on POSIX and GetLastError() on Windows. UTF-8.
std::string SystemErrorText(int error);

}  // namespace kvadrel::platform
