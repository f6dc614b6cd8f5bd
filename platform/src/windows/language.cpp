// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdlib>

#include "kvadrel/frontend.h"
#include "kvadrel/platform/language.h"

namespace kvadrel::platform {

namespace {

bool Decide() {
    // A console of MSYS2 or Cygwin, or a script, says it with the same variables as Linux.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return frontend::MessagesInRussian();
    }
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

}  // namespace

bool MessagesInRussian() {
    static const bool russian = Decide();
    return russian;
}

}  // namespace kvadrel::platform
