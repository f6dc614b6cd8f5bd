// SPDX-License-Identifier: MIT
#include "cli/language.h"

#include "kvadrel/frontend.h"

namespace kvadrel::tab {

// Asks once, at the first call, and keeps the answer for the whole run.
bool MessagesInRussian() {
    static const bool russian = frontend::MessagesInRussian();
    return russian;
}

}  // namespace kvadrel::tab
