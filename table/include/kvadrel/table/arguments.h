// SPDX-License-Identifier: MIT
// The numbers and ranges that the command line and input files give, read the same way in
// every locale: the full stop is the decimal mark.
#pragma once

#include <string_view>

#include "kvadrel/extended.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

// A number as ParseNumber reads it with the full stop. Throws UsageError naming the text; a
// text that would be a number with a decimal comma gets a message that says so.
Extended ReadNumber(std::string_view text);

// X, START:STEP:STOP, START:STOP (a step of 1) or START:STOP/N. Throws UsageError.
ValueRange ReadRange(std::string_view text);

}  // namespace kvadrel::tab
