// SPDX-License-Identifier: MIT
// The main window, described once for every front end that draws it: each control's name, kind,
// parent, rectangle at 96 dpi, text, place in the Tab chain and the name a screen reader gives it;
// the client size; and the rules for the fonts. No Qt and no Windows; texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

enum class ControlKind {
    Button,       // a push button
    GroupBox,     // a frame with a caption
    Edit,         // a one-line edit box
    GreekLabel,   // a text that reads as a Greek letter
    SizedToText,  // a text whose size is that of the text
    Picture,      // a formula picture
};

struct Control {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;  // empty: the window itself
    Rect rect;                // in the parent's client area, as the layout was drawn; SizedToText: measured size
    std::string_view text;    // at start; GreekLabel: the letter in the Greek symbol font
    int tabOrder;             // 1, 2, ...: the place in the Tab chain; 0: Tab passes it by
    std::string_view accessibleName;
};

// The client area at 96 dpi.
inline constexpr int kClientWidth = 342;
inline constexpr int kClientHeight = 248;
// The close glyph on bbClose, square, at 96 dpi.
inline constexpr int kCloseGlyphSide = 18;

// Every control, parents before their children, in the order the window makes them, which the
// Tab chain follows too. The screen readers' names of the boxes and pictures are their own, as
// neither the Greek letters nor the pictures give one; the others say what they show.
// clang-format off
inline constexpr Control kWindowControls[] = {
    // name     kind                      parent    x, y, width, height  text, tab order, accessible name
    {"eCalc",   ControlKind::Button,      "",       {128, 208, 75, 25},  "Расчет", 1, "Расчет"},
    {"bbClose", ControlKind::Button,      "",       {248, 208, 75, 25},  "Выход", 2, "Выход"},
    {"gbData",  ControlKind::GroupBox,    "",       {8, 8, 113, 73},     "Исходные данные:", 0, "Исходные данные:"},
    {"eAlfa",   ControlKind::Edit,        "gbData", {8, 16, 81, 21},     "3", 3, "α"},
    {"eBeta",   ControlKind::Edit,        "gbData", {8, 40, 81, 21},     "0", 4, "β"},
    {"Label1",  ControlKind::GreekLabel,  "gbData", {96, 24, 9, 17},     "a", 0, "α"},
    {"Label2",  ControlKind::GreekLabel,  "gbData", {96, 48, 9, 17},     "b", 0, "β"},
    {"gbCalc",  ControlKind::GroupBox,    "",       {8, 88, 321, 105},   "Расчетные данные:", 0, "Расчетные данные:"},
    {"eRMS1",   ControlKind::Edit,        "gbCalc", {8, 16, 81, 21},     "", 0, "R1"},
    {"eRMS2",   ControlKind::Edit,        "gbCalc", {8, 64, 81, 21},     "", 0, "R2"},
    {"Image3",  ControlKind::Picture,     "gbCalc", {112, 8, 201, 41},   "", 0,
        "R1 = √(1/(2π) · ∫ от 0 до 2π cos²(x) sin²(α sin(x) + β) dx)"},
    {"Image4",  ControlKind::Picture,     "gbCalc", {112, 56, 201, 41},  "", 0,
        "R2 = √(1/(2π) · ∫ от 0 до 2π cos²(x) cos²(α sin(x) + β) dx)"},
    {"gbInf",   ControlKind::GroupBox,    "",       {128, 8, 201, 73},   "О программе:", 0, "О программе:"},
    {"Label3",  ControlKind::SizedToText, "gbInf",  {8, 16, 0, 0},       "Kvadrel: Расчет", 0, "Kvadrel: Расчет"},
    {"Label4",  ControlKind::SizedToText, "gbInf",  {8, 32, 0, 0},       "среднеквадратичных значений", 0,
        "среднеквадратичных значений"},
    {"Label5",  ControlKind::SizedToText, "gbInf",  {8, 48, 0, 0},       "подинтегральных функций", 0,
        "подинтегральных функций"},
};
// clang-format on

// The control of that name, or nullptr.
constexpr const Control* FindControlByName(std::string_view name) {
    for (const Control& control : kWindowControls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

// Where the control sits in the window's client area at 96 dpi: a control inside a group box at
// the sum of the two positions.
constexpr Rect InWindow(const Control& control) {
    Rect rect = control.rect;
    if (const Control* parent = FindControlByName(control.parent)) {
        rect.x += parent->rect.x;
        rect.y += parent->rect.y;
    }
    return rect;
}

// The window's font: this face at this height in pixels at 96 dpi (a LOGFONT height of -11),
// where it is installed with every letter the window needs; otherwise the stand-in the program
// carries, whose letters are about as wide, so every text fits the fixed layout.
inline constexpr std::string_view kWindowFontFace = "MS Sans Serif";
inline constexpr std::string_view kStandInFontFace = "Liberation Sans";
inline constexpr int kFontPixels = 11;
// Where it is installed, the labels after the boxes show the plain letters in this symbol font.
inline constexpr std::string_view kGreekSymbolFontFace = "GreekC";

// A front end's own font lookup: whether it can draw these letters in the face as asked for, not
// a substitute. Never asked about the stand-in's letters beyond Greek: the program carries it.
using FontHasLetters = std::function<bool(std::string_view face, std::string_view letters)>;

// The face of every text but the Greek labels'. letters: all the window shows in it.
std::string_view TextFontFace(const FontHasLetters& hasLetters, std::string_view letters);

struct GreekLabels {
    bool symbolFont;        // GreekC is there: the labels show their text in it
    std::string_view face;  // the face they are drawn in
};
// How the Greek labels are drawn: in GreekC where it is installed; otherwise the Greek letters in
// the text face where it has them, or else in the stand-in.
GreekLabels ChooseGreekLabels(std::string_view textFace, const FontHasLetters& hasLetters);

// What a Greek label shows: its text in the symbol font, otherwise the letter that text stands for.
std::string_view GreekLabelText(const Control& label, bool symbolFont);

// What a screen reader says when a Calculate has written new results, the focus staying where it
// is: "R1 = 0,50554; R2 = 0,4944".
std::string ResultAnnouncement(std::string_view rms1, std::string_view rms2);

// The keys that take the focus to a result box, its text selected to be copied, without making the
// box a Tab stop: Ctrl with the digit.
struct ResultShortcut {
    std::string_view box;
    char digit;
};
inline constexpr ResultShortcut kResultShortcuts[] = {{"eRMS1", '1'}, {"eRMS2", '2'}};

// The names screen readers give the error box's icon and the notice box's.
inline constexpr std::string_view kErrorIconName = "Ошибка";
inline constexpr std::string_view kNoticeIconName = "Предупреждение";

// Every text the window shows in its text face (not the Greek labels), and the characters of the
// numbers it writes: what the text face must have.
std::string TextFaceLetters();

}  // namespace kvadrel::frontend
