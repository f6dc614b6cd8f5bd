// SPDX-License-Identifier: MIT
// The number format of the whole core.
#pragma once

#include <limits>

namespace kvadrel {

// The 80-bit x87 double-extended format. Every value of the calculation stays in it.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Kvadrel needs long double to be the x87 80-bit format (64-bit significand)");

}  // namespace kvadrel
