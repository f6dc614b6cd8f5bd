// SPDX-License-Identifier: MIT
// The Russian texts, generated at build time from resources/translations/kvadrel-tab_ru.ts by
// tools/ts_to_cpp.py.
#pragma once

#include <span>

namespace kvadrel::tab {

struct TranslatedText {
    const char* source;
    const char* disambiguation;  // "" for none
    // One form (then nullptr), or for a text with %n the language's plural forms in Qt's order.
    const char* forms[3];
};

// Sorted by source, then disambiguation, byte by byte.
std::span<const TranslatedText> TranslatedTexts();

}  // namespace kvadrel::tab
