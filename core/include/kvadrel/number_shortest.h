// SPDX-License-Identifier: MIT
// The shortest text of a value: what kvadrel-tab writes so that a table reads back bit for bit.
#pragma once

#include <string>

#include "kvadrel/extended.h"

namespace kvadrel {

// The shortest text that ParseNumber(text, decimalSeparator) reads back to exactly this value:
// "3", "0.1", "1e+10", "-0", "1.189731495357231765e+4932". "nan", "inf" and "-inf" for the
// values that are no numbers (ParseNumber refuses those).
std::string FormatShortest(Extended value, char32_t decimalSeparator);

}  // namespace kvadrel
