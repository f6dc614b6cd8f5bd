// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>

#include "kvadrel/platform/locale_charset.h"
#include "kvadrel/platform/system_error_text.h"

namespace kvadrel::platform {

// The C library's text comes in the locale's character set, and every message is UTF-8 inside.
std::string SystemErrorText(int error) {
    return FromLocaleCharset(std::strerror(error));
}

bool IsOutOfMemory(int error) {
    return error == ENOMEM;
}

}  // namespace kvadrel::platform
