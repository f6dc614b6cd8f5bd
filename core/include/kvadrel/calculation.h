// SPDX-License-Identifier: MIT
// The two RMS integrals, and the Calculate command that reads alpha and beta and shows R1 and R2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "kvadrel/extended.h"

namespace kvadrel {

// The integrand's argument left the extended range. what() is "Floating point overflow".
class FloatOverflowError : public std::runtime_error {
public:
    FloatOverflowError();
};

// 6.2831852: the stretch of x that both integrals run over (a little short of 2*pi).
inline constexpr Extended Period = 6.2831852L;
inline constexpr int NodeCount = 10000;
// Period / NodeCount, rounded once. A decimal literal of it would be one unit in the last place off.
inline constexpr Extended Step = Period / NodeCount;

// R1 = sqrt(1/Period * integral of cos^2(x) sin^2(alpha sin x + beta)), midpoint rule.
// Throws FloatOverflowError when alpha sin x + beta leaves the extended range.
Extended CalcRMS1(Extended alpha, Extended beta);
// R2: the same with cos^2 of the inner argument.
Extended CalcRMS2(Extended alpha, Extended beta);

// Both at once, in one pass over the nodes; the same bits as CalcRMS1 and CalcRMS2.
struct RMSValues {
    Extended rms1;
    Extended rms2;
};
RMSValues CalcRMS(Extended alpha, Extended beta);

// What the Calculate command keeps between runs: the last alpha and beta it converted.
struct CalculationState {
    Extended Alfa = 0;
    Extended Beta = 0;
};

struct ResultTexts {
    std::string rms1;
    std::string rms2;
};

// The Calculate command: converts alpha, then beta, then computes and formats R1 and R2.
// The first failure ends it with that step's error (ConversionError, FloatOverflowError).
// Safe to call from several threads.
ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator);
// The same, recording each converted value in state as soon as it is converted, so that a failed
// beta leaves the new alpha behind.
ResultTexts RunCalculation(std::string_view alphaText, std::string_view betaText, char32_t decimalSeparator,
                           CalculationState& state);

}  // namespace kvadrel
