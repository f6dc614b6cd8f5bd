#include "fonts.h"

#include <stdexcept>
#include <vector>

#include "dpi.h"
#include "resource_data.h"

namespace kvadrel::win32 {

namespace {

constexpr int kFontPixels = 11;
constexpr wchar_t kWindowFace[] = L"MS Sans Serif";
constexpr wchar_t kStandInFace[] = L"Liberation Sans";
constexpr wchar_t kGreekSymbolFace[] = L"GreekC";
constexpr wchar_t kGreekLetters[] = L"αβ";

FontHandle MakeFont(const wchar_t* face, BYTE charset, UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -Scaled(kFontPixels, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    FontHandle handle(CreateFontIndirectW(&font));
    if (!handle) throw std::runtime_error("cannot create a font");
    return handle;
}

// Whether the font Windows gave for a request is the one asked for, not a substitute, and has a
// glyph for every character of the text.
bool IsFaceWithLetters(HFONT font, const wchar_t* face, std::wstring_view text, BYTE charsetOfLetters) {
    const ScreenContext screen(font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(screen.get(), LF_FACESIZE, got);
    if (_wcsicmp(got, face) != 0) return false;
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

WindowFonts ChooseFonts(UINT dpi, std::wstring_view texts) {
    WindowFonts fonts;
    // The Cyrillic version where there are several: the texts are Russian.
    fonts.text = MakeFont(kWindowFace, RUSSIAN_CHARSET, dpi);
    fonts.textFace = kWindowFace;
    if (!IsFaceWithLetters(fonts.text.get(), kWindowFace, texts, RUSSIAN_CHARSET)) {
        fonts.text = MakeFont(kStandInFace, DEFAULT_CHARSET, dpi);
        fonts.textFace = kStandInFace;
    }

    fonts.greek = MakeFont(kGreekSymbolFace, DEFAULT_CHARSET, dpi);
    fonts.greekSymbolFont = IsFaceWithLetters(fonts.greek.get(), kGreekSymbolFace, L"ab", DEFAULT_CHARSET);
    if (!fonts.greekSymbolFont) {
        fonts.greek = MakeFont(fonts.textFace.c_str(), GREEK_CHARSET, dpi);
        if (!IsFaceWithLetters(fonts.greek.get(), fonts.textFace.c_str(), kGreekLetters, GREEK_CHARSET)) {
            fonts.greek = MakeFont(kStandInFace, DEFAULT_CHARSET, dpi);
        }
    }
    return fonts;
}

}  // namespace kvadrel::win32
