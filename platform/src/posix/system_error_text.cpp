// SPDX-License-Identifier: MIT
#include <cstring>

#include "kvadrel/platform/locale_charset.h"
#include "kvadrel/platform/system_error_text.h"

namespace kvadrel::platform {

// The C library's text comes in the locale's character set, and every message is UTF-8 inside.
std::string SystemErrorText(int error) {
    return FromLocaleCharset(std::strerror(error));
}

}  // namespace kvadrel::platform
