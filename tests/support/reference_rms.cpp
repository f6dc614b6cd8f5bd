// SPDX-License-Identifier: MIT
#include "reference_rms.h"

#include <cmath>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "x87.h"

namespace kvadrel::reference {

namespace {

using Trig = Extended (*)(Extended);

// Midpoint rule for the root of the mean of cos(x)^2 * S(sin(x) * alpha + beta)^2. The factors go
// in one at a time, Step first, because another grouping could round differently and spoil the
// bit-for-bit comparison.
KVADREL_OPAQUE Extended Integrate(Extended alpha, Extended beta, Trig S) {
    Extended sum = 0;
    for (int i = 0; i < NodeCount; ++i) {
        // The middle of each step: i = 0 gives Step / 2, i = 1 gives 1.5 * Step.
        const Extended x = (static_cast<Extended>(i) + 0.5L) * Step;
        Extended t = x87::CalcCos(x) * Step;
        t = x87::CalcCos(x) * t;
        const Extended u = x87::CalcSin(x) * alpha + beta;
        // One infinite argument abandons the whole integral, before S is called with it.
        if (std::isinf(u)) throw FloatOverflowError();
        t = S(u) * t;
        t = S(u) * t;
        sum = t + sum;
    }
    return std::sqrt(sum / Period);
}

// R1 and R2 differ only in S, sine or cosine.
Extended Guarded(Extended alpha, Extended beta, Trig S) {
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    Extended result = Integrate(alpha, beta, S);
    x87::Pin(result);
    return result;
}

}  // namespace

Extended CalcRMS1(Extended alpha, Extended beta) {
    return Guarded(alpha, beta, x87::CalcSin);
}

Extended CalcRMS2(Extended alpha, Extended beta) {
    return Guarded(alpha, beta, x87::CalcCos);
}

Extended SinCosFloor(Extended alpha, Extended beta) {
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    Extended sum = 0;
    for (int i = 0; i < NodeCount; ++i) {
        // Arguments spread over [beta - alpha, beta + alpha], as sin(x) * alpha + beta is.
        const Extended spread = (static_cast<Extended>(i) + 0.5L) * (2.0L / NodeCount) - 1.0L;
        const x87::SinCos sc = x87::SinAndCos(spread * alpha + beta);
        // Adding both values makes the result depend on every call; the sum itself is no RMS.
        sum += sc.sin + sc.cos;
    }
    x87::Pin(sum);
    return sum;
}

}  // namespace kvadrel::reference
