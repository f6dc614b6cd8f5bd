// SPDX-License-Identifier: MIT
// The plot's texts that depend on the numbers: where the ticks go and what their labels say, and
// the values of beta in the legend.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kvadrel/extended.h"

namespace kvadrel::plot {

struct Axis {
    double min = 0;
    double max = 1;
    double step = 1;
    std::vector<double> ticks;
    std::vector<std::string> labels;  // one for each tick, UTF-8
};

// How much of the axis's length a label takes: its width along a horizontal axis, its height along
// a vertical one.
using LabelExtent = std::function<double(const std::string&)>;

struct AxisLayout {
    double length;      // of the axis, in the units of the extents
    double gap;         // kept clear between neighbouring labels
    double minSpacing;  // from one tick to the next at the least, for a calm look
    bool endOnTick;     // min is lowered and max raised to the next tick
};

// Ticks from min to max (min < max) at 1, 2 or 5 times a power of ten apart: the finest step whose
// labels, centred on their ticks, neither overlap nor crowd, with two ticks at least where a
// coarser step does not leave fewer. Each label has the digits that tell it from its neighbours,
// 15 at most. No step is tried with more ticks than fit the length minSpacing apart.
Axis ChooseAxis(double min, double max, const AxisLayout& layout, const LabelExtent& extent, char32_t mark);

// The double nearest to 10^power, ties to even (0 below 10^-324, infinity above 10^308): the
// decades of the ticks, the same on every system, which pow is not.
double PowerOfTen(int power);

// The legend's texts for the betas: five significant digits, or as many more as tell different
// values apart, and never more than the shortest text that reads back exactly.
std::vector<std::string> BetaLabels(const std::vector<Extended>& betas, char32_t mark);

}  // namespace kvadrel::plot
