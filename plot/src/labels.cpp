// SPDX-License-Identifier: MIT
#include "kvadrel/plot/labels.h"

#include <algorithm>
#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"

namespace kvadrel::plot {

namespace {

using Integer = boost::multiprecision::cpp_int;

constexpr int kLeastPower = -324;  // 10^-324 is nearer 0 than the smallest subnormal
constexpr int kLargestPower = 308;
// Every decimal of 15 significant digits reads back from its double; with more, a tick such as
// 2.5E22 would show the binary value nearest to it, 2.49999999999999979E22.
constexpr int kLabelDigits = 15;
constexpr int kMostDigits = 18;  // FormatSignificant's
// 2^53: beyond, k + 1 can be k.
constexpr double kWholeDoubles = 9007199254740992.0;

// The double nearest to numerator / denominator (both > 0), ties to even, with subnormals, and
// infinity beyond the largest: by whole numbers alone, so that it is the same on every system.
double Nearest(const Integer& numerator, const Integer& denominator) {
    const auto quotient = [&](std::int64_t shift, Integer& remainder, Integer& divisor) {
        Integer dividend = numerator;
        divisor = denominator;
        if (shift >= 0) {
            divisor <<= static_cast<unsigned>(shift);
        } else {
            dividend <<= static_cast<unsigned>(-shift);
        }
        Integer q;
        boost::multiprecision::divide_qr(dividend, divisor, q, remainder);
        return q;
    };
    const Integer least = Integer(1) << 52U;  // a significand of 53 bits
    std::int64_t shift = static_cast<std::int64_t>(boost::multiprecision::msb(numerator)) -
                         static_cast<std::int64_t>(boost::multiprecision::msb(denominator)) - 52;
    Integer remainder;
    Integer divisor;
    Integer q = quotient(shift, remainder, divisor);
    if (q < least) q = quotient(--shift, remainder, divisor);
    if (shift < -1074) q = quotient(shift = -1074, remainder, divisor);  // a subnormal
    const Integer twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (q & 1) != 0)) ++q;
    // At most 2^53, which the double holds exactly; the scaling by 2^shift is exact too.
    return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(q)), static_cast<int>(shift));
}

// The ticks' arithmetic, each step the double nearest to the exact result as IEEE 754 rounds it,
// by whole numbers: the 32-bit x87 keeps a double's intermediate results in 80 bits, and the
// labels of a narrow axis would then differ from those of every other build. Values that are not
// finite, and exact zeros, give what the plain operation gives, which is exact there.
struct Split {
    bool negative;
    Integer significand;
    int exponent;  // the value is ±significand · 2^exponent
};

Split SplitOf(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    return {std::signbit(value), Integer(static_cast<std::uint64_t>(std::ldexp(fraction, 53))), exponent - 53};
}

double Scaled(bool negative, const Integer& significand, std::int64_t exponent) {
    const double magnitude = exponent >= 0 ? Nearest(significand << static_cast<unsigned>(exponent), 1)
                                           : Nearest(significand, Integer(1) << static_cast<unsigned>(-exponent));
    return negative ? -magnitude : magnitude;
}

double Product(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return a * b;
    const Split x = SplitOf(a);
    const Split y = SplitOf(b);
    return Scaled(x.negative != y.negative, x.significand * y.significand, std::int64_t{x.exponent} + y.exponent);
}

double Quotient(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return a / b;
    const Split x = SplitOf(a);
    const Split y = SplitOf(b);
    const std::int64_t exponent = std::int64_t{x.exponent} - y.exponent;
    const unsigned shift = static_cast<unsigned>(exponent >= 0 ? exponent : -exponent);
    const double magnitude =
        exponent >= 0 ? Nearest(x.significand << shift, y.significand) : Nearest(x.significand, y.significand << shift);
    return x.negative != y.negative ? -magnitude : magnitude;
}

double Sum(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a + b;
    const Split x = SplitOf(a);
    const Split y = SplitOf(b);
    const int exponent = std::min(x.exponent, y.exponent);
    Integer total = x.significand << static_cast<unsigned>(x.exponent - exponent);
    if (x.negative) total = -total;
    const Integer other = y.significand << static_cast<unsigned>(y.exponent - exponent);
    total += y.negative ? Integer(-other) : other;
    if (total == 0) return a + b;
    return Scaled(total < 0, boost::multiprecision::abs(total), exponent);
}

const std::array<double, kLargestPower - kLeastPower + 1>& Powers() {
    static const auto powers = [] {
        std::array<double, kLargestPower - kLeastPower + 1> table{};
        for (int power = kLeastPower; power <= kLargestPower; ++power) {
            const Integer ten = boost::multiprecision::pow(Integer(10), static_cast<unsigned>(std::abs(power)));
            table[static_cast<std::size_t>(power - kLeastPower)] = power >= 0 ? Nearest(ten, 1) : Nearest(1, ten);
        }
        return table;
    }();
    return powers;
}

// The largest power whose double is at most the value (which is positive): the floor of its
// logarithm, so that 1e-7, a little below 10^-7, is of the decade of 10^-7.
int DecimalExponent(double value) {
    const auto& powers = Powers();
    const auto above = std::upper_bound(powers.begin() + 1, powers.end(), value);
    return kLeastPower + static_cast<int>(above - powers.begin()) - 1;
}

// Whether every tick written with `whole` digits is the number it is with `digits`.
bool InFull(const std::vector<double>& ticks, double step, int whole, int digits) {
    return std::all_of(ticks.begin(), ticks.end(), [&](double tick) {
        return std::fabs(tick) < Product(step, 1e-6) || ParseNumber(FormatSignificant(tick, whole, U'.'), U'.') ==
                                                            ParseNumber(FormatSignificant(tick, digits, U'.'), U'.');
    });
}

// The ticks of a step of 10^power's decade, each label with enough digits to differ from its
// neighbours; nothing where more ticks than the axis holds or labels that take more digits than
// a double has would be needed: the number of ticks is bounded before any is made.
std::optional<Axis> TicksOf(double min, double max, double step, int power, const AxisLayout& layout, char32_t mark) {
    if (!(step > 0) || !std::isfinite(step)) return std::nullopt;
    Axis axis{layout.endOnTick ? Product(std::floor(Quotient(min, step)), step) : min,
              layout.endOnTick ? Product(std::ceil(Quotient(max, step)), step) : max,
              step,
              {},
              {}};
    // A tick a millionth of a step beyond an end is on it: far from 0, k * step is rounded.
    const double first = std::ceil(Sum(Quotient(axis.min, step), -1e-6));
    const double last = std::floor(Sum(Quotient(axis.max, step), 1e-6));
    if (!(std::fabs(first) < kWholeDoubles && std::fabs(last) < kWholeDoubles)) return std::nullopt;
    if (Sum(Sum(last, -first), 1) > Sum(Quotient(layout.length, std::max(layout.minSpacing, 1e-3)), 2)) {
        return std::nullopt;
    }
    for (double k = first; k <= last; ++k) axis.ticks.push_back(Product(k, step));
    if (axis.ticks.empty()) return axis;
    const double largest = std::max(
        {std::fabs(axis.min), std::fabs(axis.max), std::fabs(axis.ticks.front()), std::fabs(axis.ticks.back())});
    const int exponent = DecimalExponent(largest);
    // Digits down to the step's, no more than a double holds.
    const int place = exponent - power + 1;
    if (place > kLabelDigits) return std::nullopt;
    // And the whole part's too, as with fewer 20 would read 2E1; but not where a tick is a whole
    // number other than the one it stands for, as doubles beyond 2^53 can be.
    int digits = std::max(place, 1);
    if (exponent + 1 > digits && exponent + 1 <= kMostDigits && InFull(axis.ticks, step, exponent + 1, digits)) {
        digits = exponent + 1;
    }
    for (const int most = std::max(digits, kLabelDigits); digits <= most; ++digits) {
        axis.labels.clear();
        for (const double tick : axis.ticks) {
            axis.labels.push_back(std::fabs(tick) < Product(step, 1e-6) ? std::string("0")
                                                                        : FormatSignificant(tick, digits, mark));
        }
        if (std::adjacent_find(axis.labels.begin(), axis.labels.end()) == axis.labels.end()) return axis;
    }
    return std::nullopt;
}

bool Fits(const Axis& axis, const AxisLayout& layout, const LabelExtent& extent) {
    // Halved where the axis is wider than the largest double, which is exact there.
    const double span = Sum(axis.max, -axis.min);
    const double scale = std::isfinite(span)
                             ? Quotient(layout.length, span)
                             : Quotient(Quotient(layout.length, 2), Sum(Quotient(axis.max, 2), -Quotient(axis.min, 2)));
    for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
        const double spacing = Product(Sum(axis.ticks[i], -axis.ticks[i - 1]), scale);
        const double needed = Sum(Quotient(Sum(extent(axis.labels[i - 1]), extent(axis.labels[i])), 2), layout.gap);
        if (spacing < std::max(needed, layout.minSpacing)) return false;
    }
    return true;
}

}  // namespace

double PowerOfTen(int power) {
    if (power < kLeastPower) return 0;
    if (power > kLargestPower) return std::numeric_limits<double>::infinity();
    return Powers()[static_cast<std::size_t>(power - kLeastPower)];
}

Axis ChooseAxis(double min, double max, const AxisLayout& layout, const LabelExtent& extent, char32_t mark) {
    const double span = Sum(max, -min);
    if (!(span > 0) || !std::isfinite(min) || !std::isfinite(max) || !(layout.length > 0)) {
        return {min, max, span, {}, {}};
    }
    std::optional<Axis> single;  // a step that fits with one tick alone
    const double least = std::max(layout.minSpacing, 1e-3);
    double finestStep = Quotient(Product(span, least), layout.length);
    if (!std::isfinite(finestStep)) {
        finestStep = Product(Product(Quotient(Sum(Quotient(max, 2), -Quotient(min, 2)), layout.length), least), 2);
    }
    const int finest = finestStep > 0 ? DecimalExponent(finestStep) : kLeastPower;
    for (int power = finest; power <= finest + 40; ++power) {
        const double decade = PowerOfTen(power);
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            std::optional<Axis> axis = TicksOf(min, max, Product(mantissa, decade), power, layout, mark);
            if (!axis || !Fits(*axis, layout, extent)) continue;
            if (axis->ticks.size() >= 2) return std::move(*axis);
            if (!single && !axis->ticks.empty()) single = std::move(axis);
        }
        if (decade > span) break;  // from here on no two ticks
    }
    return single ? *single : Axis{min, max, span, {}, {}};
}

std::vector<std::string> BetaLabels(const std::vector<Extended>& betas, char32_t mark) {
    std::vector<std::string> labels(betas.size());
    const std::set<Extended> distinct(betas.begin(), betas.end());
    for (int digits = 5; digits <= 18; ++digits) {
        std::set<std::string> seen;
        for (std::size_t i = 0; i < betas.size(); ++i) {
            const std::string shortest = FormatShortest(betas[i], mark);
            const std::string rounded = FormatSignificant(betas[i], digits, mark);
            labels[i] = rounded.size() < shortest.size() ? rounded : shortest;
            seen.insert(labels[i]);
        }
        if (seen.size() == distinct.size()) return labels;
    }
    for (std::size_t i = 0; i < betas.size(); ++i) labels[i] = FormatShortest(betas[i], mark);
    return labels;
}

}  // namespace kvadrel::plot
