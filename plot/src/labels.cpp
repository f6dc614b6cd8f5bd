// SPDX-License-Identifier: MIT
#include "kvadrel/plot/labels.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace kvadrel::plot {

namespace {

// The ticks of one step, each label with enough digits to differ from its neighbours.
Axis TicksOf(double min, double max, double step, bool endOnTick, char32_t mark) {
    Axis axis{min, endOnTick ? std::ceil(max / step) * step : max, step, {}, {}};
    // A tick a millionth of a step beyond an end is on it: far from 0, k * step is rounded.
    const double last = std::floor(axis.max / step + 1e-6);
    for (double k = std::ceil(min / step - 1e-6); k <= last; ++k) axis.ticks.push_back(k * step);
    const double largest = std::max(std::fabs(axis.min), std::fabs(axis.max));
    // Digits down to the step's, and at least the whole part's: with fewer, 20 would read 2E1.
    const int whole = static_cast<int>(std::floor(std::log10(largest))) + 1;
    int digits =
        std::max(whole, static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(step) + 1e-9)) + 1);
    for (digits = std::clamp(digits, 1, 18);; ++digits) {
        axis.labels.clear();
        for (const double tick : axis.ticks) {
            axis.labels.push_back(std::fabs(tick) < step * 1e-6 ? std::string("0")
                                                                : FormatSignificant(tick, digits, mark));
        }
        const bool apart = std::adjacent_find(axis.labels.begin(), axis.labels.end()) == axis.labels.end();
        if (apart || digits == 18) return axis;
    }
}

bool Fits(const Axis& axis, const AxisLayout& layout, const LabelExtent& extent) {
    const double scale = layout.length / (axis.max - axis.min);
    for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
        const double spacing = (axis.ticks[i] - axis.ticks[i - 1]) * scale;
        const double needed = (extent(axis.labels[i - 1]) + extent(axis.labels[i])) / 2 + layout.gap;
        if (spacing < std::max(needed, layout.minSpacing)) return false;
    }
    return true;
}

}  // namespace

Axis ChooseAxis(double min, double max, const AxisLayout& layout, const LabelExtent& extent, char32_t mark) {
    const double span = max - min;
    if (!(span > 0) || !(layout.length > 0)) return {min, max, span, {}, {}};
    std::optional<Axis> single;  // a step that fits with one tick alone
    const int finest =
        static_cast<int>(std::floor(std::log10(span * std::max(layout.minSpacing, 1e-3) / layout.length)));
    for (int power = finest; power <= finest + 40; ++power) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * std::pow(10.0, power);
            Axis axis = TicksOf(min, max, step, layout.endOnTick, mark);
            if (!Fits(axis, layout, extent)) continue;
            if (axis.ticks.size() >= 2) return axis;
            if (!single && !axis.ticks.empty()) single = std::move(axis);
        }
        if (std::pow(10.0, power) > span) break;  // from here on no two ticks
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
