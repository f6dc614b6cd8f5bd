// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

bool MessagesInRussian(const EnvironmentReader& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        // An empty value counts as unset and passes the choice on; the first non-empty one decides
        // alone, so LC_ALL=C gives English even with LANG=ru_RU.UTF-8.
        if (value && *value) return std::string_view(value).starts_with("ru");
    }
    return false;
}

std::string WindowCaption() {
    // The copy into std::string is needed because a literal and a string_view do not concatenate.
    return "Вычисление RMS (" + std::string(HomePage) + ")";
}

std::string InputLimitText() {
    return "В поле помещается не больше " + std::to_string(kInputLimit) +
           " знаков. Вставлено столько, сколько поместилось, остальное отброшено.";
}

}  // namespace kvadrel::frontend
