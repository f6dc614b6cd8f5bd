// SPDX-License-Identifier: MIT
// The window's fonts, as the shared description's font rules choose them with Windows' own font
// lookup.
#pragma once

#include <windows.h>

#include "handles.h"

namespace kvadrel::win32 {

// Makes the Liberation Sans that the program carries (resource id) usable by this process alone.
// Throws std::runtime_error if the resource is missing or not a font.
void AddStandInFont(HINSTANCE instance, int resourceId);

struct WindowFonts {
    FontHandle text;               // every control but the Greek letters
    FontHandle greek;              // Label1 and Label2
    bool greekSymbolFont = false;  // the labels show their own text in the Greek symbol font
};

WindowFonts ChooseFonts(UINT dpi);

}  // namespace kvadrel::win32
