// SPDX-License-Identifier: MIT
// Kvadrel's calculation core: the two RMS integrals, by the legacy rule and exact, the number texts
// and the Calculate command, and the ranges of values that kvadrel-tab steps through. No window and
// no Qt; all texts are UTF-8. For users outside the project: each job has a header of its own, and
// the project's files include those they use, so that a change to one rebuilds only them.
#pragma once

#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "kvadrel/message_text.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "kvadrel/utf8.h"
#include "kvadrel/value_range.h"
