// SPDX-License-Identifier: MIT
// The ranges of values that kvadrel-tab steps through along a table's axes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "kvadrel/extended.h"

namespace kvadrel {

// Why a range of values cannot be made. what() names it in English.
class RangeError : public std::runtime_error {
public:
    enum class Reason {
        ZeroStep,       // START:0:STOP would never reach STOP
        Empty,          // STEP leads away from STOP
        TooFewPoints,   // START:STOP/N with N below 2
        TooMany,        // more values than an index can count (2^63)
        TooManyDigits,  // the numbers' digits, lined up, span more than kMaxRangeDigits places
        NotARange,      // none of the forms of RangeText
    };
    explicit RangeError(Reason reason);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The most decimal places that START, STEP and STOP may span together, from the first digit of
// the largest to the last digit of any: bounds the time and memory of the exact arithmetic.
inline constexpr std::int64_t kMaxRangeDigits = 20000;

// The values along one axis of a table. Each is worked out exactly from the texts as written and
// rounded once to the nearest extended value (ties to even), so that value i is what ParseNumber
// gives for its decimal typed alone, never carrying the rounding of a step or of earlier values.
class ValueRange {
public:
    // One value.
    static ValueRange Single(Extended value);
    // The decimals START + i*STEP for i = 0, 1, ... as long as they are not past STOP, in exact
    // decimal arithmetic: 0:0.1:0.3 has 4 values, 0:0.3:1 ends at 0.9, a negative STEP counts
    // down. Throws ConversionError, as ParseNumber does, for a text that is not a number, and
    // RangeError.
    static ValueRange Stepped(std::string_view start, std::string_view step, std::string_view stop,
                              char32_t decimalSeparator);
    // `count` values START + i*(STOP - START)/(count - 1), each fraction exact before it is
    // rounded, so both ends are START and STOP. Throws ConversionError and RangeError.
    static ValueRange Spaced(std::string_view start, std::string_view stop, std::uint64_t count,
                             char32_t decimalSeparator);

    std::uint64_t Count() const { return count_; }
    // Value number `index`, from 0 to Count() - 1. Safe to call from several threads.
    Extended At(std::uint64_t index) const;

private:
    struct Exact;  // value i = (first + i * step) / denominator, in big integers
    ValueRange(std::uint64_t count, Extended first, Extended last, std::shared_ptr<const Exact> exact)
        : count_(count), first_(first), last_(last), exact_(std::move(exact)) {}

    std::uint64_t count_;
    Extended first_;
    Extended last_;
    std::shared_ptr<const Exact> exact_;  // none for a single value
};

// A range as kvadrel-tab's -a and the Python module's range() take it: X, START:STEP:STOP,
// START:STOP (a step of 1) or START:STOP/N. Only split here: each front end reads the parts with
// its own messages.
struct RangeText {
    enum class Form { Single, Stepped, Spaced };
    Form form;
    std::string_view start;  // X for a single value
    std::string_view step;   // "1" for START:STOP; empty for START:STOP/N
    std::string_view stop;
    std::string_view count;  // N
};

// The parts of `text`, or nothing where it has none of the forms.
std::optional<RangeText> SplitRangeText(std::string_view text);

// The range of `parts`. `number` reads a number's text and throws for a bad one; the parts are
// read left to right, so the first bad one is named, and the range is then made from the texts
// themselves. `count` reads N. Throws what those throw, ConversionError and RangeError.
template <typename ReadNumber, typename ReadCount>
ValueRange MakeRange(const RangeText& parts, const ReadNumber& number, const ReadCount& count,
                     char32_t decimalSeparator) {
    if (parts.form == RangeText::Form::Single) return ValueRange::Single(number(parts.start));
    number(parts.start);
    if (parts.form == RangeText::Form::Spaced) {
        number(parts.stop);
        return ValueRange::Spaced(parts.start, parts.stop, count(parts.count), decimalSeparator);
    }
    number(parts.step);
    number(parts.stop);
    return ValueRange::Stepped(parts.start, parts.step, parts.stop, decimalSeparator);
}

}  // namespace kvadrel
