#include <string>
#include <string_view>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

bool MessagesInRussian(const EnvironmentReader& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        if (value && *value) return std::string_view(value).starts_with("ru");
    }
    return false;
}

std::string WindowCaption() {
    return "Вычисление RMS (" + std::string(HomePage) + ")";
}

}  // namespace kvadrel::frontend
