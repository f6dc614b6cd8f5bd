// SPDX-License-Identifier: MIT
#include "kvadrel/picture_scales.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kvadrel::frontend {
namespace {

// The picture for a screen is the one drawn for the nearest scale at or above its dpi, so that
// it is never blown up; past 200 % only the 200 % one is left.
TEST(PictureScales, AScreenGetsTheNearestScaleAtOrAboveItsDpi) {
    const struct {
        int dpi;
        int percent;
    } cases[] = {
        {72, 100}, {96, 100}, {97, 125}, {120, 125}, {121, 150}, {144, 150}, {168, 200}, {192, 200}, {288, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        EXPECT_EQ(kPictureScales[PictureScaleFor(c.dpi)].percent, c.percent);
    }
}

// The formulas' sizes the drawing tool makes and the windows give their controls: Windows' MulDiv
// rounds 301.5 up.
TEST(PictureScales, TheFormulaIsDrawnAtItsControlsScaledSize) {
    const struct {
        int percent;
        int width;
        int height;
    } cases[] = {{100, 201, 41}, {125, 251, 51}, {150, 302, 62}, {200, 402, 82}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " %");
        EXPECT_EQ(ScaledLength(201, c.percent), c.width);
        EXPECT_EQ(ScaledLength(41, c.percent), c.height);
    }
}

// Black text on white leaves every pixel as drawn; other colours put the text where black was and
// the base where white was, greys in between, and leave the glyph's colours alone.
TEST(InThemeColours, MapsTheGreysFromTextToBase) {
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    for (int grey = 0; grey < 256; ++grey) {
        const Rgb pixel{std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)};
        EXPECT_EQ(InThemeColours(pixel, black, white), pixel) << grey;
    }
    const Rgb text{240, 230, 220};
    const Rgb base{10, 20, 30};
    EXPECT_EQ(InThemeColours(black, text, base), text);
    EXPECT_EQ(InThemeColours(white, text, base), base);
    EXPECT_EQ(InThemeColours(Rgb{128, 128, 128}, text, base), (Rgb{125, 125, 125}));
    for (const Rgb colour : {Rgb{0, 160, 0}, Rgb{128, 64, 0}, Rgb{255, 255, 128}}) {
        EXPECT_EQ(InThemeColours(colour, text, base), colour);
        EXPECT_EQ(InThemeColours(colour, black, white), colour);
    }
}

}  // namespace
}  // namespace kvadrel::frontend
