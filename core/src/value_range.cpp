// SPDX-License-Identifier: MIT
// The values along a table's axis. The texts are read as exact decimals, and each value is an
// exact fraction of big integers rounded once, so that 0:0.01:0.1 has 0.05 itself and
// 0:0.001:1 ends at 1.
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "exact_rational.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/value_range.h"
#include "number_scan.h"

namespace kvadrel {

namespace {

using exact::Decimal;
using exact::Integer;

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
        case RangeError::Reason::TooManyDigits:
            return "the numbers of the range span more than 20000 decimal places";
        case RangeError::Reason::NotARange:
            return "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
    }
    return "invalid range";
}

// Indices go up to 2^63.
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 63;
// 10^19 > 2^63: a range whose span is that many steps has too many values.
constexpr std::int64_t kTooManyPlaces = 19;

// The place of the last digit among the nonzero decimals, and the span from the first digit of
// the largest down to it. Refuses a span beyond kMaxRangeDigits before any big number is made.
std::int64_t LastPlace(std::initializer_list<const Decimal*> decimals) {
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
    std::int64_t first = std::numeric_limits<std::int64_t>::min();
    for (const Decimal* d : decimals) {
        if (d->IsZero()) continue;
        last = std::min(last, d->exponent);
        first = std::max(first, d->Lead());
    }
    if (first == std::numeric_limits<std::int64_t>::min()) return 0;
    if (first - last > kMaxRangeDigits) throw RangeError(RangeError::Reason::TooManyDigits);
    return last;
}

// Whether every value between two decimals rounds to zero although they are not both zero.
bool AllRoundToZero(const Decimal& a, const Decimal& b) {
    if (a.IsZero() && b.IsZero()) return false;
    const Decimal& larger = a.IsZero() || (!b.IsZero() && b.Lead() > a.Lead()) ? b : a;
    return larger.Lead() <= detail::kZeroExponent;
}

// The denominator of values that count units of 10^min(place, 0), with numerators between a
// and b. Where every value rounds to zero, a power of two that keeps them all below half the
// smallest subnormal (2^-16446) instead: they round as before, with their signs, and 10^-place,
// which may have billions of digits, is never made.
Integer Denominator(std::int64_t place, bool allRoundToZero, const Integer& a, const Integer& b) {
    if (allRoundToZero) {
        unsigned bits = 0;
        for (const Integer* n : {&a, &b}) {
            if (*n != 0) bits = std::max(bits, boost::multiprecision::msb(*n < 0 ? Integer(-*n) : *n) + 1);
        }
        Integer power;
        boost::multiprecision::bit_set(power, bits + 16446);
        return power;
    }
    return place < 0 ? exact::PowerOfTen(static_cast<std::uint64_t>(-place)) : Integer(1);
}

// Units of 10^min(place, 0): a positive place counts the units of 10^0 instead.
Integer UnitsOf(const Decimal& d, std::int64_t place) {
    return exact::InUnits(d, std::min<std::int64_t>(place, 0));
}

}  // namespace

struct ValueRange::Exact {
    Integer first;
    Integer step;
    Integer denominator;

    Extended At(std::uint64_t index) const { return exact::Nearest(first + step * index, denominator); }
};

RangeError::RangeError(Reason reason) : std::runtime_error(Describe(reason)), reason_(reason) {}

ValueRange ValueRange::Single(Extended value) {
    return {1, value, value, nullptr};
}

ValueRange ValueRange::Stepped(std::string_view start, std::string_view step, std::string_view stop,
                               char32_t decimalSeparator) {
    const std::vector<Decimal> decimals = exact::ReadDecimals({start, step, stop}, decimalSeparator);
    const Decimal& s = decimals[0];
    const Decimal& d = decimals[1];
    const Decimal& t = decimals[2];
    const Extended first = ParseNumber(start, decimalSeparator);
    if (d.IsZero()) throw RangeError(RangeError::Reason::ZeroStep);
    const int direction = exact::Compare(t, s);
    if (direction == 0) return Single(first);
    if (direction != d.Sign()) throw RangeError(RangeError::Reason::Empty);

    // |STOP - START| is a nonzero multiple of the last place of either, and at least the larger
    // of the two when they lie on either side of zero; |STEP| < 10^Lead.
    std::int64_t widthPlace = std::min(s.IsZero() ? t.exponent : s.exponent, t.IsZero() ? s.exponent : t.exponent);
    if (s.Sign() != t.Sign()) {
        const std::int64_t lead = s.IsZero() ? t.Lead() : t.IsZero() ? s.Lead() : std::max(s.Lead(), t.Lead());
        widthPlace = std::max(widthPlace, lead - 1);
    }
    if (widthPlace - d.Lead() >= kTooManyPlaces) throw RangeError(RangeError::Reason::TooMany);

    const std::int64_t place = LastPlace({&s, &d, &t});
    Integer a = UnitsOf(s, place);
    const Integer b = UnitsOf(t, place);
    // Every value lies between START and STOP.
    Integer denominator = Denominator(place, AllRoundToZero(s, t), a, b);
    auto exact = std::make_shared<Exact>(Exact{std::move(a), UnitsOf(d, place), std::move(denominator)});
    const Integer steps = (b - exact->first) / exact->step;
    if (steps >= kMaxCount) throw RangeError(RangeError::Reason::TooMany);
    const std::uint64_t count = static_cast<std::uint64_t>(steps) + 1;
    const Extended last = exact->At(count - 1);
    return {count, first, last, std::move(exact)};
}

ValueRange ValueRange::Spaced(std::string_view start, std::string_view stop, std::uint64_t count,
                              char32_t decimalSeparator) {
    const std::vector<Decimal> decimals = exact::ReadDecimals({start, stop}, decimalSeparator);
    const Decimal& s = decimals[0];
    const Decimal& t = decimals[1];
    const Extended first = ParseNumber(start, decimalSeparator);
    const Extended last = ParseNumber(stop, decimalSeparator);
    if (count < 2) throw RangeError(RangeError::Reason::TooFewPoints);
    if (count > kMaxCount) throw RangeError(RangeError::Reason::TooMany);
    const std::int64_t place = LastPlace({&s, &t});
    const Integer a = UnitsOf(s, place);
    const Integer b = UnitsOf(t, place);
    const Integer intervals = count - 1;
    const Integer denominator = Denominator(place, AllRoundToZero(s, t), a, b) * intervals;
    auto exact = std::make_shared<Exact>(Exact{a * intervals, b - a, denominator});
    return {count, first, last, std::move(exact)};
}

Extended ValueRange::At(std::uint64_t index) const {
    if (index == 0) return first_;
    if (index == count_ - 1) return last_;
    return exact_->At(index);
}

std::optional<RangeText> SplitRangeText(std::string_view text) {
    std::string_view parts[3];
    std::size_t count = 0;
    for (std::size_t colon; (colon = text.find(':')) != std::string_view::npos; text.remove_prefix(colon + 1)) {
        if (count == 2) return std::nullopt;
        parts[count++] = text.substr(0, colon);
    }
    parts[count++] = text;
    const std::string_view last = parts[count - 1];
    const std::size_t slash = last.find('/');
    if (slash != std::string_view::npos) {
        if (count != 2) return std::nullopt;
        return RangeText{RangeText::Form::Spaced, parts[0], {}, last.substr(0, slash), last.substr(slash + 1)};
    }
    if (count == 1) return RangeText{RangeText::Form::Single, parts[0], {}, {}, {}};
    return RangeText{RangeText::Form::Stepped, parts[0], count == 3 ? parts[1] : std::string_view("1"), last, {}};
}

}  // namespace kvadrel
