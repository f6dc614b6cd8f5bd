// SPDX-License-Identifier: MIT
#include "kvadrel/platform/language.h"

#include <cstdlib>
#include <string_view>

#include "language_detail.h"

namespace kvadrel::platform {

bool MessagesInRussian(const LanguageSources& sources) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = sources.environment ? sources.environment(variable) : std::getenv(variable);
        // The first variable that is set and not empty decides alone: LC_ALL=en_US.UTF-8 with
        // LANG=ru_RU.UTF-8 gives false, and the system's language is not asked. An empty one
        // counts as unset.
        if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ru");
    }
    return sources.systemLanguageIsRussian ? sources.systemLanguageIsRussian() : detail::SystemLanguageIsRussian();
}

}  // namespace kvadrel::platform
