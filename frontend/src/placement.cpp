// SPDX-License-Identifier: MIT
#include <algorithm>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

Point FirstWindowPosition(const Rect& available, int frameWidth, int frameHeight) {
    // Where the window is larger than the area, its right and bottom edges give way.
    const auto place = [](int start, int room, int size) { return std::max(start, start + (room - size) / 2); };
    return {place(available.x, available.width, frameWidth), place(available.y, available.height, frameHeight)};
}

namespace {

int Scaled(int pixelsAt96, int dpi) {
    return pixelsAt96 * dpi / 96;
}

}  // namespace

int ErrorBoxBorder(int dpi) {
    return Scaled(8, dpi);
}

ErrorBoxSize ErrorBoxSizeFor(int available, int caption, int text, int dpi) {
    // Beside its text the box has its icon, its margins and its frame.
    const int besideText = Scaled(160, dpi);
    const int widest = available - 2 * ErrorBoxBorder(dpi);
    const int quotedText = std::max(widest - besideText, Scaled(40, dpi));
    const int width = std::min(std::max(text + besideText, caption * 5 / 4 + Scaled(100, dpi)), widest);
    return {quotedText, width};
}

}  // namespace kvadrel::frontend
