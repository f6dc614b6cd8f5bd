// SPDX-License-Identifier: MIT
#include "kvadrel/platform/fonts.h"

#include <cstdlib>

namespace kvadrel::platform {

// Takes the folder from the environment, or the compiled-in one when that is unset or empty:
// "Bold" gives "<folder>/LiberationSans-Bold.ttf".
std::string LiberationSansFile(std::string_view face) {
    const char* folder = std::getenv("KVADREL_FONT_DIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : KVADREL_FONT_DIR;
    if (!path.ends_with('/')) path += '/';
    return path + "LiberationSans-" + std::string(face) + ".ttf";
}

}  // namespace kvadrel::platform
