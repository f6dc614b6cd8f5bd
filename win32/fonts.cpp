// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <stdexcept>
#include <vector>

#include "dpi.h"
#include "kvadrel/window_layout.h"
#include "resource_data.h"
#include "text.h"

namespace kvadrel::win32 {

namespace {

FontHandle MakeFont(std::string_view face, BYTE charset, UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -Scaled(frontend::kFontPixels, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, Utf16(face).c_str(), LF_FACESIZE - 1);
    FontHandle handle(CreateFontIndirectW(&font));
    if (!handle) throw std::runtime_error("cannot create a font");
    return handle;
}

// Whether the font Windows gave for a request is the one asked for, not a substitute, and has a
// glyph for every character of the text.
bool IsFaceWithLetters(HFONT font, std::string_view face, std::wstring_view text, BYTE charsetOfLetters) {
    const ScreenContext screen(font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(screen.get(), LF_FACESIZE, got);
    if (_wcsicmp(got, Utf16(face).c_str()) != 0) return false;
    std::vector<WORD> glyphs(text.size());
    const DWORD found = GetGlyphIndicesW(screen.get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
                                         GGI_MARK_NONEXISTING_GLYPHS);
    if (found == GDI_ERROR) {
        // Some raster fonts cannot say; their character set does.
        TEXTMETRICW metrics{};
        return GetTextMetricsW(screen.get(), &metrics) && metrics.tmCharSet == charsetOfLetters;
    }
    for (const WORD glyph : glyphs) {
        if (glyph == 0xFFFF) return false;
    }
    return true;
}

// The character set to ask for: the symbol font's own, Greek for the Greek letters, otherwise the
// Cyrillic version where there are several, as the texts are Russian.
BYTE CharsetFor(std::string_view face, std::string_view letters) {
    if (face == frontend::kGreekSymbolFontFace) return DEFAULT_CHARSET;
    return letters.find("α") != std::string_view::npos ? GREEK_CHARSET : RUSSIAN_CHARSET;
}

}  // namespace

void AddStandInFont(HINSTANCE instance, int resourceId) {
    const std::span<const std::byte> data = ResourceBytes(instance, resourceId);
    DWORD fonts = 0;
    // AddFontMemResourceEx copies the font; it stays installed for the process's lifetime.
    if (!AddFontMemResourceEx(const_cast<std::byte*>(data.data()), static_cast<DWORD>(data.size()), nullptr, &fonts) ||
        fonts == 0) {
        throw std::runtime_error("the program's own font (Liberation Sans) cannot be loaded");
    }
}

WindowFonts ChooseFonts(UINT dpi) {
    const frontend::FontHasLetters hasLetters = [dpi](std::string_view face, std::string_view letters) {
        const BYTE charset = CharsetFor(face, letters);
        return IsFaceWithLetters(MakeFont(face, charset, dpi).get(), face, Utf16(letters), charset);
    };
    WindowFonts fonts;
    const std::string_view textFace = frontend::TextFontFace(hasLetters, frontend::TextFaceLetters());
    // The stand-in as the text face is asked for with no character set: it has them all.
    fonts.text = MakeFont(textFace, textFace == frontend::kWindowFontFace ? RUSSIAN_CHARSET : DEFAULT_CHARSET, dpi);
    const frontend::GreekLabels greek = frontend::ChooseGreekLabels(textFace, hasLetters);
    fonts.greekSymbolFont = greek.symbolFont;
    const bool greekOfTextFace = !greek.symbolFont && greek.face == textFace;
    fonts.greek = MakeFont(greek.face, greekOfTextFace ? GREEK_CHARSET : DEFAULT_CHARSET, dpi);
    return fonts;
}

}  // namespace kvadrel::win32
