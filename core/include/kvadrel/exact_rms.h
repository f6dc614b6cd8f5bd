// SPDX-License-Identifier: MIT
// R1 and R2 as the integrals over one whole period, [0, 2π], give them: what the legacy midpoint
// rule of CalcRMS approximates, and from 2α near its node count on misses in the second digit.
//   R1² = 1/4 − cos(2β)·J₁(2α)/(4α),  R2² = 1/4 + cos(2β)·J₁(2α)/(4α)   (α ≠ 0)
//   R1 = |sin β|/√2,                  R2 = |cos β|/√2                   (α = 0)
// Each is the extended value nearest the exact one (ties to even), for every finite α and β, the
// same bits on every system.
#pragma once

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"

namespace kvadrel {

// Throw FloatOverflowError for an infinite alpha or beta, as CalcRMS does; a NaN gives NaN.
Extended CalcExactRMS1(Extended alpha, Extended beta);
Extended CalcExactRMS2(Extended alpha, Extended beta);
RMSValues CalcExactRMS(Extended alpha, Extended beta);

}  // namespace kvadrel
