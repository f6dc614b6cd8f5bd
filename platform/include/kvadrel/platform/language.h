// SPDX-License-Identifier: MIT
// Whose words the messages are in.
#pragma once

#include <functional>

namespace kvadrel::platform {

// Where the messages' language is read from; each left empty is this process's own.
struct LanguageSources {
    // The environment's variables, as std::getenv reads them.
    std::function<const char*(const char*)> environment;
    // Whether the system's language for its user is Russian: on Windows the user's language of
    // Windows (GetUserDefaultUILanguage); elsewhere there is none beyond the locale, and so no.
    std::function<bool()> systemLanguageIsRussian;
};

// Russian where the messages' locale (LC_ALL, then LC_MESSAGES, then LANG, the first that is set)
// is a Russian one; where none of them is set, where the system's language for its user is
// Russian; English otherwise. A Windows console of MSYS2 or Cygwin, or a script, says it with the
// same variables as Linux.
bool MessagesInRussian(const LanguageSources& sources = {});

}  // namespace kvadrel::platform
