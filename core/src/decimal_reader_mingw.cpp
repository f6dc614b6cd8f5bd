// SPDX-License-Identifier: MIT
// Windows has neither newlocale nor strtold_l. MinGW-w64's own strtold (David Gay's gdtoa, not the
// Microsoft run-time's, which knows no 80-bit format) rounds correctly and reads the locale only for
// the decimal mark, which the text does not have. It clamps exponents beyond 19999, which the
// caller never passes.
#include <cstdlib>

#include "decimal_reader.h"
#include "kvadrel/extended.h"

namespace kvadrel::detail {

Extended NearestExtended(const std::string& digitsAndExponent) {
    return __mingw_strtold(digitsAndExponent.c_str(), nullptr);
}

}  // namespace kvadrel::detail
