// SPDX-License-Identifier: MIT
// The one step of reading a number that the platform's C library does for us.
#pragma once

#include <string>

#include "kvadrel/extended.h"

namespace kvadrel::detail {

// The extended value nearest to "<digits>e<exponent>", ties to even: no sign, no decimal mark, at
// most a few thousand digits and an exponent of at most five digits. Runs under the caller's
// x87::Guard.
Extended NearestExtended(const std::string& digitsAndExponent);

}  // namespace kvadrel::detail
