// SPDX-License-Identifier: MIT
#include "kvadrel/window_layout.h"

#include <string>

namespace kvadrel::frontend {

namespace {

// GreekC draws the Greek letters in place of the Latin ones.
struct GreekLetter {
    std::string_view latin;
    std::string_view greek;
};
// A further Greek label needs its pair here and its letters in both lookups of ChooseGreekLabels,
// which name them literally.
constexpr GreekLetter kGreekLetters[] = {{"a", "α"}, {"b", "β"}};

}  // namespace

std::string_view TextFontFace(const FontHasLetters& hasLetters, std::string_view letters) {
    return hasLetters(kWindowFontFace, letters) ? kWindowFontFace : kStandInFontFace;
}

GreekLabels ChooseGreekLabels(std::string_view textFace, const FontHasLetters& hasLetters) {
    // The Latin letters are asked for, since the symbol font keeps its Greek shapes under them.
    if (hasLetters(kGreekSymbolFontFace, "ab")) return {true, kGreekSymbolFontFace};
    return {false, hasLetters(textFace, "αβ") ? textFace : kStandInFontFace};
}

std::string_view GreekLabelText(const Control& label, bool symbolFont) {
    if (symbolFont) return label.text;
    for (const GreekLetter& letter : kGreekLetters) {
        if (letter.latin == label.text) return letter.greek;
    }
    // A text without a pair is shown unchanged.
    return label.text;
}

std::string TextFaceLetters() {
    std::string letters = "0123456789.,-E";
    for (const Control& control : kWindowControls) {
        // Greek labels are left out because ChooseGreekLabels checks their letters separately.
        if (control.kind != ControlKind::GreekLabel) letters += control.text;
    }
    return letters;
}

std::string ResultAnnouncement(std::string_view rms1, std::string_view rms2) {
    // A semicolon between the two: the decimal symbol may be a comma.
    return "R1 = " + std::string(rms1) + "; R2 = " + std::string(rms2);
}

}  // namespace kvadrel::frontend
