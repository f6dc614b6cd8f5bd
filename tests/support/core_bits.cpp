// SPDX-License-Identifier: MIT
// What the core computes for pairs given by their bits, for the Python tests to compare with.
// Each line of standard input is "alpha beta", each value as sign-and-exponent:significand in
// hexadecimal ("3fff:8000000000000000" is 1); each line out is "R1 R2" (CalcRMS1 and CalcRMS2,
// or with --exact CalcExactRMS1 and CalcExactRMS2) in the same form, or "overflow". With --exact a
// pair whose CalcExactRMS differs from the two alone is "differs".
#include <iostream>
#include <string>

#include "bits.h"
#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"

int main(int argc, char** argv) {
    using kvadrel::testing::HexBits;
    const bool exact = argc > 1 && std::string(argv[1]) == "--exact";
    std::string alpha;
    std::string beta;
    while (std::cin >> alpha >> beta) {
        try {
            const kvadrel::Extended a = kvadrel::testing::FromHexBits(alpha);
            const kvadrel::Extended b = kvadrel::testing::FromHexBits(beta);
            if (exact) {
                const std::string r1 = HexBits(kvadrel::CalcExactRMS1(a, b));
                const std::string r2 = HexBits(kvadrel::CalcExactRMS2(a, b));
                const kvadrel::RMSValues both = kvadrel::CalcExactRMS(a, b);
                if (HexBits(both.rms1) != r1 || HexBits(both.rms2) != r2) {
                    std::cout << "differs\n";
                } else {
                    std::cout << r1 << ' ' << r2 << '\n';
                }
            } else {
                std::cout << HexBits(kvadrel::CalcRMS1(a, b)) << ' ' << HexBits(kvadrel::CalcRMS2(a, b)) << '\n';
            }
        } catch (const kvadrel::FloatOverflowError&) {
            std::cout << "overflow\n";
        }
    }
    return 0;
}
