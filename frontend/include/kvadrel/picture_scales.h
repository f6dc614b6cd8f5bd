// SPDX-License-Identifier: MIT
// The display scales the pictures (the formulas, the close glyph) are drawn for, and which of them
// a screen of some dpi shows, and the theme's colours they are shown in; the sizes the icons are
// drawn at. The drawing tool writes one file per scale; both
// windows pick by this rule, so that a picture is drawn for its screen, or at most scaled down a little.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvadrel::frontend {

struct PictureScale {
    int percent;
    // What the file name of the picture drawn at this scale adds before its extension, in Qt's
    // manner ("close@2x.png").
    std::string_view fileSuffix;
};

inline constexpr std::array<PictureScale, 4> kPictureScales{{
    {100, ""},
    {125, "@1.25x"},
    {150, "@1.5x"},
    {200, "@2x"},
}};

inline constexpr int kPictureDesignDpi = 96;

// The sizes in pixels each icon is drawn at: 32 is the 16-colour picture, the others its
// full-colour versions, up to what Explorer and the desktops show largest.
inline constexpr std::array<int, 7> kIconSizes{16, 24, 32, 48, 64, 128, 256};

// A length at 100 % at this scale, rounded as Windows' MulDiv rounds it (halves up): 201 px at
// 150 % is 302, which is what the window makes the picture's control.
constexpr int ScaledLength(int pixelsAt100, int percent) {
    return (pixelsAt100 * percent + 50) / 100;
}

// The index into kPictureScales of the picture for a screen of this dpi: the nearest scale at or
// above it, so that it is only ever scaled down; above the largest, the largest.
constexpr std::size_t PictureScaleFor(int dpi) {
    for (std::size_t i = 0; i < kPictureScales.size(); ++i) {
        if (kPictureScales[i].percent * kPictureDesignDpi >= dpi * 100) return i;
    }
    return kPictureScales.size() - 1;
}

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// A pixel of a picture (a formula, the close glyph) in the colours of the theme's edit boxes: the
// pictures are drawn black on white, and a grey becomes the mix of the text colour and the base
// colour in the same proportion, black the text and white the base; the glyph's colours stay as
// they are. Under black text on white, as by default, every pixel stays as it was drawn.
constexpr Rgb InThemeColours(Rgb pixel, Rgb text, Rgb base) {
    if (pixel.red != pixel.green || pixel.green != pixel.blue) return pixel;
    const int grey = pixel.red;
    const auto mix = [grey](std::uint8_t dark, std::uint8_t light) {
        return static_cast<std::uint8_t>((dark * (255 - grey) + light * grey + 127) / 255);
    };
    return {mix(text.red, base.red), mix(text.green, base.green), mix(text.blue, base.blue)};
}

}  // namespace kvadrel::frontend
