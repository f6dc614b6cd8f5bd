// SPDX-License-Identifier: MIT
// The Calculate command without a window: texts in, texts out.
#include "kvadrel/calculation.h"
#include "kvadrel/number_text.h"

namespace kvadrel {

ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator,
                           CalculationState& state) {
    state.Alfa = ParseNumber(alphaText, decimalSeparator);
    state.Beta = ParseNumber(betaText, decimalSeparator);
    // An overflow can only come from sin(x) * alpha + beta, which R1 and R2 share, so computing
    // both before writing either changes nothing that can be seen.
    const RMSValues values = CalcRMS(state.Alfa, state.Beta);
    return {FormatResult(values.rms1, decimalSeparator), FormatResult(values.rms2, decimalSeparator)};
}

ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator) {
    CalculationState state;
    return RunCalculation(alphaText, betaText, decimalSeparator, state);
}

}  // namespace kvadrel
