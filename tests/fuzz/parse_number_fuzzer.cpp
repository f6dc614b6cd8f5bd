// SPDX-License-Identifier: MIT
// ParseNumber on any text: a finite value, or a ConversionError that quotes the trimmed text;
// and an accepted value survives FormatResult and back within the five-digit rounding.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "result_shape.h"

using namespace kvadrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Input input = fuzz::Split(data, size);
    const std::string_view sep = input.separator.utf8;
    Extended value = 0;
    try {
        value = ParseNumber(input.text, input.separator.code);
    } catch (const ConversionError& error) {
        if (!fuzz::QuotesTheTrimmedText(error, input.text)) fuzz::Fail("message does not quote the trimmed text");
        return 0;
    }
    if (!std::isfinite(value)) fuzz::Fail("accepted a value that is not finite");

    // Whatever was accepted is made of signs, digits, exponent letters and the separator only.
    std::string_view rest = testing::Trimmed(input.text);
    if (rest.empty()) fuzz::Fail("accepted an empty text");
    while (!rest.empty()) {
        if (rest.starts_with(sep)) {
            rest.remove_prefix(sep.size());
        } else if (std::strchr("0123456789+-eE", rest.front()) && rest.front() != '\0') {
            rest.remove_prefix(1);
        } else {
            fuzz::Fail("accepted a character outside the grammar");
        }
    }

    const std::string text = FormatResult(value, input.separator.code);
    if (!testing::ResultShapeError(text, sep).empty()) fuzz::Fail("formatted text has no result's shape");
    const Extended back = ParseNumber(text, input.separator.code);
    if (!(std::fabs(back - value) <= std::fabs(value) * 5.0001e-5L + LDBL_TRUE_MIN)) {
        fuzz::Fail("formatted text reads back too far from the value");
    }
    return 0;
}
