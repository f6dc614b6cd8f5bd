// The values along a table's axis. Each is START + i*STEP, computed from i (a product and a sum,
// each rounded once), so that the thousandth value carries no error from the 999 before it.
#include <cfloat>
#include <cmath>

#include "kvadrel/core.h"
#include "x87.h"

namespace kvadrel {

namespace {

const char* Describe(RangeError::Reason reason) {
    switch (reason) {
        case RangeError::Reason::ZeroStep:
            return "the step is zero";
        case RangeError::Reason::Empty:
            return "the step leads away from the end: the range is empty";
        case RangeError::Reason::TooFewPoints:
            return "a range of N values from START to STOP needs N of at least 2";
        case RangeError::Reason::TooMany:
            return "the range has too many values";
        case RangeError::Reason::OutOfRange:
            return "the range is wider than the extended range";
    }
    return "invalid range";
}

// Indices go up to 2^63, which an extended value holds exactly.
constexpr Extended kMaxCount = 0x1p63L;
// (STOP - START) / STEP is off by a few units in the last place when the three were decimal
// texts: 0:0.1:1 must have 11 values even when the quotient comes out as 9.999...9.
constexpr Extended kCountTolerance = 4 * LDBL_EPSILON;

// The arithmetic of a range runs out of line, each function under its own x87::Guard, with the
// operands read from memory and the result written to memory. So no extended value is on the x87
// stack while a guard sets or restores the environment: restoring it also restores the stack's
// tags, and a value that the compiler had pushed or popped in between would be lost.
KVADREL_OPAQUE void WholeSteps(const Extended& start, const Extended& step, const Extended& stop, Extended& steps,
                               bool& wide) {
    const x87::Guard guard;
    const Extended width = stop - start;
    wide = std::isinf(width);
    const Extended quotient = width / step;
    steps = std::floor(quotient + quotient * kCountTolerance);
}

KVADREL_OPAQUE void SpacedStep(const Extended& start, const Extended& stop, const std::uint64_t& count, Extended& step,
                               bool& wide) {
    const x87::Guard guard;
    const Extended width = stop - start;
    wide = std::isinf(width);
    step = width / static_cast<Extended>(count - 1);
}

KVADREL_OPAQUE void Point(const Extended& start, const Extended& step, const std::uint64_t& index, Extended& value) {
    const x87::Guard guard;
    value = static_cast<Extended>(index) * step + start;
}

}  // namespace

RangeError::RangeError(Reason reason) : std::runtime_error(Describe(reason)), reason_(reason) {}

ValueRange ValueRange::Single(Extended value) {
    return {value, 0, value, 1, true};
}

ValueRange ValueRange::Stepped(Extended start, Extended step, Extended stop) {
    if (step == 0) throw RangeError(RangeError::Reason::ZeroStep);
    Extended steps = 0;
    bool wide = false;
    WholeSteps(start, step, stop, steps, wide);
    if (wide) throw RangeError(RangeError::Reason::OutOfRange);
    if (steps < 0) throw RangeError(RangeError::Reason::Empty);
    if (steps >= kMaxCount) throw RangeError(RangeError::Reason::TooMany);
    return {start, step, stop, static_cast<std::uint64_t>(steps) + 1, false};
}

ValueRange ValueRange::Spaced(Extended start, Extended stop, std::uint64_t count) {
    if (count < 2) throw RangeError(RangeError::Reason::TooFewPoints);
    if (static_cast<Extended>(count) > kMaxCount) throw RangeError(RangeError::Reason::TooMany);
    Extended step = 0;
    bool wide = false;
    SpacedStep(start, stop, count, step, wide);
    if (wide) throw RangeError(RangeError::Reason::OutOfRange);
    return {start, step, stop, count, true};
}

Extended ValueRange::At(std::uint64_t index) const {
    if (index == 0) return start_;
    if (endsAtStop_ && index == count_ - 1) return stop_;
    Extended value = 0;
    Point(start_, step_, index, value);
    const bool past = step_ > 0 ? value > stop_ : value < stop_;
    return past ? stop_ : value;
}

}  // namespace kvadrel
