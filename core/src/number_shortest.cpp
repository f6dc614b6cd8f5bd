// SPDX-License-Identifier: MIT
// The shortest exact text of a value, for tables that must read back bit for bit. libstdc++'s
// std::to_chars without a precision gives the fewest characters that read back to the same
// extended value (in the "C" locale's form); only the decimal mark is ours to put in.
#include <array>
#include <charconv>
#include <string>

#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/utf8.h"
#include "x87.h"

namespace kvadrel {

std::string FormatShortest(Extended value, char32_t decimalSeparator) {
    const std::string separator = EncodeUtf8(decimalSeparator);
    // The longest text is a subnormal's: sign, 21 digits, the mark and "e-4951".
    std::array<char, 48> buffer{};
    std::to_chars_result written;
    {
        const x87::Guard guard;  // rounding to nearest, whatever the caller set
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    }
    std::string out;
    for (const char* c = buffer.data(); c != written.ptr; ++c) {
        if (*c == '.')
            out += separator;
        else
            out += *c;
    }
    return out;
}

}  // namespace kvadrel
