// SPDX-License-Identifier: MIT
// What the core gives for each "alpha beta" line of standard input, exactly, so that the tests
// can check kvadrel-tab's tables with a reader of their own. Each value is written as a signed
// integer m and an exponent e with value = m * 2^e; then FormatResult of R1 and R2 with the
// separator given as the argument ("." or ","), then the same of the integrals (CalcExactRMS):
//   m_alpha e_alpha m_beta e_beta m_r1 e_r1 m_r2 e_r2 text_r1 text_r2 m_x1 e_x1 m_x2 e_x2 text_x1 text_x2
// where each of the two groups of six is the one word "overflow" when that calculation overflows.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"

namespace {

std::string Exact(kvadrel::Extended value) {
    int exponent = 0;
    const kvadrel::Extended fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    std::ostringstream out;
    out << (std::signbit(value) ? "-" : "") << significand << ' ' << (value == 0 ? 0 : exponent - 64);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const char32_t separator = argc > 1 && argv[1][0] == ',' ? U',' : U'.';
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string alphaText;
        std::string betaText;
        fields >> alphaText >> betaText;
        const kvadrel::Extended alpha = kvadrel::ParseNumber(alphaText, U'.');
        const kvadrel::Extended beta = kvadrel::ParseNumber(betaText, U'.');
        std::cout << Exact(alpha) << ' ' << Exact(beta);
        // Each on its own: the integrals are there where the legacy rule overflows.
        for (const auto calculate : {&kvadrel::CalcRMS, &kvadrel::CalcExactRMS}) {
            try {
                const kvadrel::RMSValues values = calculate(alpha, beta);
                std::cout << ' ' << Exact(values.rms1) << ' ' << Exact(values.rms2) << ' '
                          << kvadrel::FormatResult(values.rms1, separator) << ' '
                          << kvadrel::FormatResult(values.rms2, separator);
            } catch (const kvadrel::FloatOverflowError&) {
                std::cout << " overflow";
            }
        }
        std::cout << '\n';
    }
    return 0;
}
