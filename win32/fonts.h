// The window's fonts: "MS Sans Serif" at 11 pixels where it is installed with the letters the
// window needs, otherwise Liberation Sans, which comes with the program: its letters are about
// as wide, so every text fits the fixed layout, and it has Cyrillic and Greek.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "handles.h"

namespace kvadrel::win32 {

// Makes the Liberation Sans that the program carries (resource id) usable by this process alone.
// Throws std::runtime_error if the resource is missing or not a font.
void AddStandInFont(HINSTANCE instance, int resourceId);

struct WindowFonts {
    FontHandle text;   // every control but the Greek letters
    FontHandle greek;  // Label1 and Label2
    // The Greek symbol font "GreekC" is installed: the labels say "a" and "b" in it. Otherwise
    // they say "α" and "β".
    bool greekSymbolFont = false;
    std::wstring textFace;
};

// texts: everything the window shows in the text font, to check the font has every letter.
WindowFonts ChooseFonts(UINT dpi, std::wstring_view texts);

}  // namespace kvadrel::win32
