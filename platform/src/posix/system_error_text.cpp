// SPDX-License-Identifier: MIT
#include <cstring>

#include "kvadrel/platform/system_error_text.h"

namespace kvadrel::platform {

// Copies strerror's text at once, since a later call may overwrite it.
std::string SystemErrorText(int error) {
    return std::strerror(error);
}

}  // namespace kvadrel::platform
