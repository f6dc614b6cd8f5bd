// SPDX-License-Identifier: MIT
// RunCalculation on any pair of texts (split at the first newline): two result texts, or the
// error of the first step that fails, exactly as converting alpha and beta one by one predicts.
#include <string>

#include "fuzz_input.h"
#include "kvadrel/calculation.h"
#include "kvadrel/number_text.h"
#include "result_shape.h"

using namespace kvadrel;

namespace {

// Only ConversionError counts as a refusal; another exception passes through and ends the run.
bool Converts(std::string_view text, char32_t separator) {
    try {
        ParseNumber(text, separator);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Input input = fuzz::Split(data, size);
    // With no newline, find gives npos, so substr(0, npos) makes the whole text alpha and beta
    // becomes "0". Only the first newline splits: "1\n2\n3" gives alpha "1" and beta "2\n3", while
    // "1\n" gives an empty beta.
    const std::size_t newline = input.text.find('\n');
    const std::string_view alpha = input.text.substr(0, newline);
    const std::string_view beta =
        newline == std::string_view::npos ? std::string_view("0") : input.text.substr(newline + 1);
    const char32_t sep = input.separator.code;
    // Both texts are tried alone first, so each outcome below is checked against a prediction made
    // without RunCalculation.
    const bool alphaOk = Converts(alpha, sep);
    const bool betaOk = Converts(beta, sep);

    try {
        const ResultTexts results = RunCalculation(alpha, beta, sep);
        if (!alphaOk || !betaOk) fuzz::Fail("calculated from a text that does not convert");
        for (const std::string* text : {&results.rms1, &results.rms2}) {
            if (!testing::ResultShapeError(*text, input.separator.utf8).empty())
                fuzz::Fail("result text has no result's shape");
            // Looks at the text's sign, so a negative zero fails too.
            if (text->starts_with('-')) fuzz::Fail("negative RMS value");
        }
    } catch (const ConversionError& error) {
        if (alphaOk && betaOk) fuzz::Fail("conversion error for texts that convert");
        // Alpha is converted first: if both texts are bad, the error must quote alpha, and beta
        // only when alpha converts.
        if (!fuzz::QuotesTheTrimmedText(error, alphaOk ? beta : alpha)) fuzz::Fail("error names the wrong text");
    } catch (const FloatOverflowError& error) {
        // Overflow is a legitimate outcome only once both texts have converted.
        if (!alphaOk || !betaOk) fuzz::Fail("overflow reported before a conversion error");
        if (std::string(error.what()) != "Floating point overflow") fuzz::Fail("overflow message");
    }
    return 0;
}
