// SPDX-License-Identifier: MIT
// What --help prints, made from the option table; the manual page is the same text.
#pragma once

#include "kvadrel/table/text.h"

namespace kvadrel::tab {

Message HelpText();

}  // namespace kvadrel::tab
