// SPDX-License-Identifier: MIT
// The plot's ticks and legend texts, measured with the plot's own font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "kvadrel/extended.h"
#include "kvadrel/number_text.h"
#include "kvadrel/plot/font.h"
#include "kvadrel/plot/labels.h"

namespace kvadrel::plot {
namespace {

// From the first nonzero digit to the last, before the exponent, if any: "1E308" has 1,
// "9.99999999999999916E22" 18.
int SignificantDigits(const std::string& label) {
    const std::string mantissa = label.substr(0, label.find('E'));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    const std::size_t last = mantissa.find_last_of("123456789");
    const std::string digits = mantissa.substr(first, last - first + 1);
    return static_cast<int>(std::count_if(digits.begin(), digits.end(), [](char c) { return c != '.' && c != ','; }));
}

TEST(PlotLabels, TicksFit) {
    const struct {
        const char* name;
        double min;
        double max;
        double length;  // pixels across, as the plot's frame has them
        int em;
    } cases[] = {
        {"a narrow range far from 0", 3.0, 3.0000001, 590.0, 14},
        {"the same on the smallest plot", 3.0, 3.0000001, 70.0, 9},
        {"0 to 1 on the smallest plot", 0.0, 1.0, 70.0, 9},
        {"0 to 20", 0.0, 20.0, 590.0, 14},
        {"large values a unit apart", 1e6, 1e6 + 1, 300.0, 12},
        {"around 0, tiny", -3e-9, 7e-9, 400.0, 12},
        {"negative and wide", -123456.0, -0.5, 590.0, 14},
        // Ticks beyond 10^15 with an exponent, and never the binary digits of 2.5E22.
        {"0 to 1e23", 0.0, 1e23, 590.0, 14},
        {"1e18 to 1.000001e18", 1e18, 1.000001e18, 590.0, 14},
        {"up to the largest double", 1e308, std::numeric_limits<double>::max(), 590.0, 14},
        // Wider than the largest double: max - min overflows.
        {"the widest range", -1.7e308, 1.7e308, 590.0, 14},
        {"all doubles", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 590.0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double min = c.min;
        const double max = c.max;
        const double length = c.length;
        const int em = c.em;
        const auto width = [em](const std::string& label) { return RegularMetrics().Advance(label) * em; };
        const Axis axis = ChooseAxis(min, max, AxisLayout{length, 1.0 * em, 5.0 * em, false}, width, U'.');
        EXPECT_GE(axis.ticks.size(), 2u);
        EXPECT_EQ(axis.labels.size(), axis.ticks.size());
        // Halved, which is exact here, so that the widest range does not overflow.
        const auto place = [&](double tick) { return (tick / 2 - min / 2) / (max / 2 - min / 2) * length; };
        for (std::size_t i = 0; i < axis.ticks.size() && i < axis.labels.size(); ++i) {
            const double at = place(axis.ticks[i]);
            EXPECT_TRUE(at >= -1e-3 && at <= length + 1e-3) << at;  // within a thousandth of a pixel
            // Each label reads back to its tick, nearer than to any other, with no more digits
            // than a double holds.
            const double read = static_cast<double>(ParseNumber(axis.labels[i], U'.'));
            EXPECT_LT(std::fabs(read - axis.ticks[i]), axis.step / 2) << axis.labels[i];
            EXPECT_LE(SignificantDigits(axis.labels[i]), 15) << axis.labels[i];
            if (i == 0) continue;
            // The label boxes, centred on their ticks, keep a gap between them.
            const double before = place(axis.ticks[i - 1]);
            const double clear = at - width(axis.labels[i]) / 2 - (before + width(axis.labels[i - 1]) / 2);
            EXPECT_GE(clear, em) << axis.labels[i - 1] << " and " << axis.labels[i];
        }
    }
}

// Ranges too narrow for doubles to hold ticks apart, far from 0 or near the smallest: a tick
// or none, found at once, and labels of 15 digits at most.
TEST(PlotLabels, FewTicksWhereDoublesRunOut) {
    const struct {
        const char* name;
        double min;
        double max;
    } cases[] = {
        {"1 to 1 + 1e-15", 1.0, 1.000000000000001},      {"1e16 and the next double", 1e16, 1e16 + 2},
        {"-1e16 and the next double", -1e16 - 2, -1e16}, {"the two smallest subnormals", 5e-324, 1e-323},
        {"0 and the smallest subnormal", 0.0, 5e-324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.min, c.max);
        const auto width = [](const std::string& label) { return RegularMetrics().Advance(label) * 14; };
        const Axis axis = ChooseAxis(c.min, c.max, AxisLayout{590, 14.0, 70.0, false}, width, U'.');
        EXPECT_LE(axis.ticks.size(), 2u);
        EXPECT_EQ(axis.labels.size(), axis.ticks.size());
        for (const std::string& label : axis.labels) EXPECT_LE(SignificantDigits(label), 15) << label;
    }
}

// A step as large as the numbers still writes them in full: "20", never "2E1".
TEST(PlotLabels, WholeTicksInFull) {
    const struct {
        const char* name;
        double max;
        double length;
    } cases[] = {
        {"0 to 20 on the smallest plot", 20.0, 70.0},
        {"0 to 2000, narrow", 2000.0, 70.0},
        {"0 to 500000", 500000.0, 120.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto width = [](const std::string& label) { return RegularMetrics().Advance(label) * 9; };
        const Axis axis = ChooseAxis(0, c.max, AxisLayout{c.length, 9.0, 45.0, false}, width, U'.');
        EXPECT_FALSE(axis.labels.empty());
        for (const std::string& label : axis.labels) {
            EXPECT_EQ(label.find_first_of("Ee"), std::string::npos) << label;
        }
    }
}

TEST(PlotLabels, VerticalAxisEndsOnATick) {
    const double line = 10;
    const Axis axis = ChooseAxis(
        0, 0.72, AxisLayout{60, 5, 20, true}, [line](const std::string&) { return line; }, U',');
    ASSERT_FALSE(axis.ticks.empty());
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.max);
    EXPECT_GE(axis.max, 0.72);
    EXPECT_GE(axis.ticks.size(), 2u);
    EXPECT_GE(60 / (axis.max / axis.step), 20);
    ASSERT_FALSE(axis.labels.empty());
    EXPECT_EQ(axis.labels.back().find('.'), std::string::npos);
}

TEST(PlotLabels, BetasApartInTheLegend) {
    const std::vector<Extended> betas = {0.1L, 0.100001L, 0.1000011L, 1.5708L, 0.1L};
    EXPECT_EQ(BetaLabels(betas, U'.'), (std::vector<std::string>{"0.1", "0.100001", "0.1000011", "1.5708", "0.1"}));
    EXPECT_EQ(BetaLabels({0.0L, 1.0471975511965977L}, U','), (std::vector<std::string>{"0", "1,0472"}));
}

}  // namespace
}  // namespace kvadrel::plot
