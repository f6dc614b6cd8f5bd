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
        return std::fabs(tick) < step * 1e-6 || ParseNumber(FormatSignificant(tick, whole, U'.'), U'.') ==
                                                    ParseNumber(FormatSignificant(tick, digits, U'.'), U'.');
    });
}

// The ticks of a step of 10^power's decade, each label with enough digits to differ from its
// neighbours; nothing where more ticks than the axis holds or labels that take more digits than
// a double has would be needed: the number of ticks is bounded before any is made.
std::optional<Axis> TicksOf(double min, double max, double step, int power, const AxisLayout& layout, char32_t mark) {
    if (!(step > 0) || !std::isfinite(step)) return std::nullopt;
    Axis axis{layout.endOnTick ? std::floor(min / step) * step : min,
              layout.endOnTick ? std::ceil(max / step) * step : max,
              step,
              {},
              {}};
    // A tick a millionth of a step beyond an end is on it: far from 0, k * step is rounded.
    const double first = std::ceil(axis.min / step - 1e-6);
    const double last = std::floor(axis.max / step + 1e-6);
    if (!(std::fabs(first) < kWholeDoubles && std::fabs(last) < kWholeDoubles)) return std::nullopt;
    if (last - first + 1 > layout.length / std::max(layout.minSpacing, 1e-3) + 2) return std::nullopt;
    for (double k = first; k <= last; ++k) axis.ticks.push_back(k * step);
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
            axis.labels.push_back(std::fabs(tick) < step * 1e-6 ? std::string("0")
                                                                : FormatSignificant(tick, digits, mark));
        }
        if (std::adjacent_find(axis.labels.begin(), axis.labels.end()) == axis.labels.end()) return axis;
    }
    return std::nullopt;
}

bool Fits(const Axis& axis, const AxisLayout& layout, const LabelExtent& extent) {
    // Halved where the axis is wider than the largest double, which is exact there.
    const double span = axis.max - axis.min;
    const double scale = std::isfinite(span) ? layout.length / span : layout.length / 2 / (axis.max / 2 - axis.min / 2);
    for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
        const double spacing = (axis.ticks[i] - axis.ticks[i - 1]) * scale;
        const double needed = (extent(axis.labels[i - 1]) + extent(axis.labels[i])) / 2 + layout.gap;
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
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(min) || !std::isfinite(max) || !(layout.length > 0)) {
        return {min, max, span, {}, {}};
    }
    std::optional<Axis> single;  // a step that fits with one tick alone
    const double least = std::max(layout.minSpacing, 1e-3);
    double finestStep = span * least / layout.length;
    if (!std::isfinite(finestStep)) finestStep = (max / 2 - min / 2) / layout.length * least * 2;
    const int finest = finestStep > 0 ? DecimalExponent(finestStep) : kLeastPower;
    for (int power = finest; power <= finest + 40; ++power) {
        const double decade = PowerOfTen(power);
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            std::optional<Axis> axis = TicksOf(min, max, mantissa * decade, power, layout, mark);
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
