#include <algorithm>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

Point FirstWindowPosition(const Rect& available, int frameWidth, int frameHeight) {
    // Where the window is larger than the area, its right and bottom edges give way.
    const auto place = [](int start, int room, int size) { return std::max(start, start + (room - size) / 2); };
    return {place(available.x, available.width, frameWidth), place(available.y, available.height, frameHeight)};
}

}  // namespace kvadrel::frontend
