// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/window_layout.h"

namespace kvadrel::frontend {
namespace {

TEST(WindowLayout, TheTabChainRunsCalculateExitAlphaBeta) {
    std::vector<std::string_view> chain(4);
    for (const Control& control : kWindowControls) {
        if (control.tabOrder == 0) continue;
        ASSERT_LE(control.tabOrder, 4) << control.name;
        chain[static_cast<std::size_t>(control.tabOrder - 1)] = control.name;
    }
    EXPECT_EQ(chain, (std::vector<std::string_view>{"eCalc", "bbClose", "eAlfa", "eBeta"}));
}

TEST(WindowLayout, EveryControlHasOneNameAParentBeforeItAndANameForScreenReaders) {
    std::set<std::string_view> seen;
    int lastTab = 0;
    for (const Control& control : kWindowControls) {
        SCOPED_TRACE(std::string(control.name));
        EXPECT_TRUE(seen.insert(control.name).second);
        if (!control.parent.empty()) {
            EXPECT_TRUE(seen.contains(control.parent));
            const Control* parent = FindControlByName(control.parent);
            EXPECT_TRUE(parent && parent->kind == ControlKind::GroupBox);
        }
        EXPECT_FALSE(control.accessibleName.empty());
        // the chain follows the order the controls are made in
        if (control.tabOrder > 0) {
            EXPECT_EQ(control.tabOrder, ++lastTab);
        }
        // inside the window
        const Rect at = InWindow(control);
        EXPECT_LE(at.x + at.width, kClientWidth);
        EXPECT_LE(at.y + at.height, kClientHeight);
    }
}

// What the user finds in the window: every control of the form, of its kind, in its frame; none
// missing, none added.
TEST(WindowLayout, TheWindowHoldsTheControlsOfTheForm) {
    const struct {
        std::string_view parent;
        ControlKind kind;
        std::vector<std::string_view> names;
    } cases[] = {
        {"", ControlKind::Button, {"eCalc", "bbClose"}},
        {"", ControlKind::GroupBox, {"gbData", "gbCalc", "gbInf"}},
        {"gbData", ControlKind::Edit, {"eAlfa", "eBeta"}},
        {"gbData", ControlKind::GreekLabel, {"Label1", "Label2"}},
        {"gbCalc", ControlKind::Edit, {"eRMS1", "eRMS2"}},
        {"gbCalc", ControlKind::Picture, {"Image3", "Image4"}},
        {"gbInf", ControlKind::SizedToText, {"Label3", "Label4", "Label5"}},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        for (const std::string_view name : c.names) {
            SCOPED_TRACE(std::string(name));
            const Control* control = FindControlByName(name);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->kind, c.kind);
            EXPECT_EQ(control->parent, c.parent);
        }
        expected += c.names.size();
    }
    EXPECT_EQ(std::size(kWindowControls), expected);
}

TEST(WindowLayout, ControlsInAGroupBoxSitAtTheSumOfBothPositions) {
    constexpr Rect alpha = InWindow(*FindControlByName("eAlfa"));
    EXPECT_EQ(alpha.x, 16);
    EXPECT_EQ(alpha.y, 24);
    EXPECT_EQ(alpha.width, 81);
    constexpr Rect calculate = InWindow(*FindControlByName("eCalc"));
    EXPECT_EQ(calculate.x, 128);
    EXPECT_EQ(calculate.y, 208);
    EXPECT_TRUE(FindControlByName("nothing") == nullptr);
}

// A font lookup that knows these faces, with every letter.
FontHasLetters Installed(const std::set<std::string_view>& faces) {
    return [faces](std::string_view face, std::string_view) { return faces.contains(face); };
}

TEST(WindowFonts, MsSansSerifWhereInstalledOtherwiseTheStandIn) {
    EXPECT_EQ(TextFontFace(Installed({"MS Sans Serif"}), "abc"), "MS Sans Serif");
    EXPECT_EQ(TextFontFace(Installed({}), "abc"), "Liberation Sans");
    // installed, but without the Cyrillic letters the window needs
    const FontHasLetters latinOnly = [](std::string_view, std::string_view letters) {
        return letters.find("Р") == std::string_view::npos;
    };
    EXPECT_EQ(TextFontFace(latinOnly, TextFaceLetters()), "Liberation Sans");
    EXPECT_NE(TextFaceLetters().find("Расчет"), std::string::npos);
}

// At its height, a line of the window's font fits every control that shows one, and the lines of
// "О программе:", placed one below the other, neither overlap nor leave their frame. Windows
// draws a line about a fifth taller than the font's pixels, for the accents above the capitals.
TEST(WindowFonts, ALineOfTheFontFitsEveryControl) {
    const int line = kFontPixels + (kFontPixels + 4) / 5;
    for (const Control& control : kWindowControls) {
        SCOPED_TRACE(std::string(control.name));
        switch (control.kind) {
            case ControlKind::Button:
            case ControlKind::GreekLabel:
                EXPECT_LE(line, control.rect.height);
                break;
            case ControlKind::Edit:
                EXPECT_LE(line + 4, control.rect.height);  // inside the sunken frame, 2 pixels a side
                break;
            case ControlKind::SizedToText: {
                const Control* frame = FindControlByName(control.parent);
                ASSERT_NE(frame, nullptr);
                EXPECT_LE(control.rect.y + line, frame->rect.height - 2);
                for (const Control& other : kWindowControls) {
                    if (other.kind != ControlKind::SizedToText || other.parent != control.parent) continue;
                    if (other.rect.y > control.rect.y) {
                        EXPECT_LE(control.rect.y + line, other.rect.y) << other.name;
                    }
                }
                break;
            }
            case ControlKind::GroupBox:
            case ControlKind::Picture:
                break;
        }
    }
    // The form's MS Sans Serif at 8 points, at 96 dpi, to the nearest pixel.
    EXPECT_EQ(kFontPixels, (8 * 96 + 36) / 72);
}

TEST(WindowFonts, GreekLabelsInGreekCOtherwiseTheGreekLetters) {
    constexpr const Control& alpha = *FindControlByName("Label1");
    constexpr const Control& beta = *FindControlByName("Label2");
    const struct {
        const char* name;
        FontHasLetters installed;
        std::string_view textFace;
        bool symbolFont;
        std::string_view face;
        std::string_view alpha;
        std::string_view beta;
    } cases[] = {
        {"GreekC installed", Installed({"GreekC", "MS Sans Serif"}), "MS Sans Serif", true, "GreekC", "a", "b"},
        {"GreekC missing", Installed({"MS Sans Serif"}), "MS Sans Serif", false, "MS Sans Serif", "α", "β"},
        {"the text face without Greek", Installed({}), "MS Sans Serif", false, "Liberation Sans", "α", "β"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GreekLabels labels = ChooseGreekLabels(c.textFace, c.installed);
        EXPECT_EQ(labels.symbolFont, c.symbolFont);
        EXPECT_EQ(labels.face, c.face);
        EXPECT_EQ(GreekLabelText(alpha, labels.symbolFont), c.alpha);
        EXPECT_EQ(GreekLabelText(beta, labels.symbolFont), c.beta);
    }
}

}  // namespace
}  // namespace kvadrel::frontend
