// SPDX-License-Identifier: MIT
#include "kvadrel/platform/language.h"

#include "kvadrel/frontend.h"

namespace kvadrel::platform {

// Asks the frontend once and keeps the answer for the whole run.
bool MessagesInRussian() {
    static const bool russian = frontend::MessagesInRussian();
    return russian;
}

}  // namespace kvadrel::platform
