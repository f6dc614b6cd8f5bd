// SPDX-License-Identifier: MIT
// The RMS integrals written out node by node exactly as the algorithm states them, with FSIN and
// FCOS called for every use and R1 and R2 in separate passes: slow, but plainly right. The core's
// one-pass version is checked bit for bit against it and timed against it.
#pragma once

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"

namespace kvadrel::reference {

Extended CalcRMS1(Extended alpha, Extended beta);
Extended CalcRMS2(Extended alpha, Extended beta);

// The floor for any exact implementation: one FSINCOS per node and nothing else.
Extended SinCosFloor(Extended alpha, Extended beta);

}  // namespace kvadrel::reference
