// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "kvadrel/platform/language.h"

namespace kvadrel::platform {
namespace {

TEST(MessagesInRussian, FollowsTheFirstLocaleVariableThatIsSetThenTheSystem) {
    struct Environment {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool systemRussian;
        bool russian;
    };
    static const Environment* current = nullptr;
    const LanguageSources sources{
        [](const char* name) -> const char* {
            const std::string_view variable(name);
            return variable == "LC_ALL"        ? current->lcAll
                   : variable == "LC_MESSAGES" ? current->lcMessages
                                               : current->lang;
        },
        [] { return current->systemRussian; },
    };
    const Environment cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", false, true},
        {nullptr, nullptr, "en_GB.UTF-8", true, false},   // a variable set wins over the system
        {"C", nullptr, "ru_RU.UTF-8", false, false},      // LC_ALL wins
        {"", "ru_UA.UTF-8", "en_US.UTF-8", false, true},  // an empty variable counts as unset
        {nullptr, "C.UTF-8", "ru_RU.UTF-8", true, false},
        {nullptr, nullptr, nullptr, false, false},
        {nullptr, nullptr, nullptr, true, true},  // none set: the system's language for its user
        {"", "", "", true, true},
    };
    for (const Environment& c : cases) {
        current = &c;
        EXPECT_EQ(MessagesInRussian(sources), c.russian)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-")
            << " system " << c.systemRussian;
    }
}

// With no variable set, the system's own answer: on Windows the user's language of Windows, which
// Wine takes from the locale it is started in; elsewhere English. The test's runner says which
// answer the system gives (KVADREL_SYSTEM_LANGUAGE, ru or en).
TEST(SystemLanguage, DecidesWhereNoVariableIsSet) {
    const char* expected = std::getenv("KVADREL_SYSTEM_LANGUAGE");
    if (expected == nullptr) GTEST_SKIP() << "run by CTest, which says what the system's language is";
    const LanguageSources nothingSet{[](const char*) -> const char* { return nullptr; }, {}};
    EXPECT_EQ(MessagesInRussian(nothingSet), std::string_view(expected) == "ru");
}

}  // namespace
}  // namespace kvadrel::platform
