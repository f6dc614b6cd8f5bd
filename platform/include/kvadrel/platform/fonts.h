// SPDX-License-Identifier: MIT
// Where the system keeps the font the programs draw their texts with. Linux only: the Windows
// programs carry their own copy.
#pragma once

#include <string>
#include <string_view>

namespace kvadrel::platform {

// The file of Liberation Sans in the face given ("Regular", "Bold"): in $KVADREL_FONT_DIR where
// that is set and not empty, otherwise in the folder of Debian's fonts-liberation2 the build was
// configured with.
std::string LiberationSansFile(std::string_view face);

}  // namespace kvadrel::platform
