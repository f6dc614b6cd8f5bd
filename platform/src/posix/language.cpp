// SPDX-License-Identifier: MIT
#include "language_detail.h"

namespace kvadrel::platform::detail {

bool SystemLanguageIsRussian() {
    return false;
}

}  // namespace kvadrel::platform::detail
