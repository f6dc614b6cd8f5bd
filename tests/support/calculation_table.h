// SPDX-License-Identifier: MIT
// The Calculate command's table, which every front end's tests run: the texts typed into the
// boxes and the texts that come out, with ',' as the separator.
#pragma once

namespace kvadrel::testing {

struct CalculationRow {
    const char* alpha;
    const char* beta;
    const char* rms1;
    const char* rms2;
};

inline constexpr CalculationRow kCalculationTable[] = {
    {"3", "0", "0,52255", "0,47639"},  // the boxes' texts at start
    {"0", "0", "0", "0,70711"},
    {"0,001", "0", "0,00035355", "0,70711"},
    {"0", "1,5707963", "0,70711", "1,8947E-8"},
    {"2,5", "0,7", "0,50554", "0,4944"},
    {" 7 ", "0", "0,49521", "0,50474"},  // closed form: sqrt(1/4 -+ J1(14)/28)
    {"0", "1e19", "0", "0"},             // beyond 2^63 sine and cosine count as 0
};

}  // namespace kvadrel::testing
