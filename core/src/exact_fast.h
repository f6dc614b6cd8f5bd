// SPDX-License-Identifier: MIT
// The exact R1 and R2 in pairs of extended values with a bound on their error: decides nearly every
// pair at the cost of a library call, and leaves the rest to MPFR.
#pragma once

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"

namespace kvadrel::detail {

// An approximation of R: |R − (hi + lo)| ≤ error, where valid.
struct FastBound {
    Extended hi = 0;
    Extended lo = 0;
    Extended error = 0;
    bool valid = false;
};
struct FastBounds {
    FastBound r1;
    FastBound r2;
};

// For finite α and β with |α| < 2^64; not valid where the fast evaluation does not reach.
FastBounds FastEvaluation(Extended alpha, Extended beta);

// The correctly rounded R1 and R2 where the bounds decide them, NaN where they do not.
RMSValues FastExactRMS(Extended alpha, Extended beta);

// Today's path alone, MPFR's, for the comparisons.
RMSValues SlowExactRMS(Extended alpha, Extended beta);

}  // namespace kvadrel::detail
