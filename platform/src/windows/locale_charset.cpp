// SPDX-License-Identifier: MIT
// Windows' arguments arrive as UTF-16, made UTF-8 by wmain, and its writers to standard error and
// output convert for the console and its readers (terminal.cpp): nothing is left to do here.
#include "kvadrel/platform/locale_charset.h"

namespace kvadrel::platform {

std::string InLocaleCharset(std::string_view utf8) {
    return std::string(utf8);
}

std::string FromLocaleCharset(std::string_view bytes) {
    return std::string(bytes);
}

}  // namespace kvadrel::platform
