// SPDX-License-Identifier: MIT
#include <windows.h>

#include "language_detail.h"

namespace kvadrel::platform::detail {

// Compares only the primary language, so the regional variant makes no difference.
bool SystemLanguageIsRussian() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

}  // namespace kvadrel::platform::detail
