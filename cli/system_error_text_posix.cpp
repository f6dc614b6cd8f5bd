// SPDX-License-Identifier: MIT
#include <cstring>

#include "cli/system_error_text.h"

namespace kvadrel::tab {

std::string SystemErrorText(int error) {
    return std::strerror(error);
}

}  // namespace kvadrel::tab
