// SPDX-License-Identifier: MIT
// glibc rounds correctly at any length, subnormals included. The "C" locale keeps the process
// locale out of it, although the text has no decimal mark for a locale to change.
#include <clocale>
#include <cstdlib>

#include "decimal_reader.h"
#include "kvadrel/extended.h"

namespace kvadrel::detail {

Extended NearestExtended(const std::string& digitsAndExponent) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtold_l(digitsAndExponent.c_str(), nullptr, cLocale);
}

}  // namespace kvadrel::detail
