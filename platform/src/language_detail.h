// SPDX-License-Identifier: MIT
// What each system's half tells the portable rule of language.h.
#pragma once

namespace kvadrel::platform::detail {

// Whether the system's language for its user is Russian (see LanguageSources).
bool SystemLanguageIsRussian();

}  // namespace kvadrel::platform::detail
