// SPDX-License-Identifier: MIT
// Where everything of the plot goes: axes, ticks, curves, legend, title, measured with the
// embedded font's own metrics so that the layout is the same on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/plot_scene.h"
#include "kvadrel/core.h"

namespace kvadrel::tab {

struct Row;

// A handful of curves pairs stay apart by colour; more would not.
inline constexpr std::size_t kMaxPlotBetas = 6;
// More points than any plot has pixels across.
inline constexpr std::uint64_t kMaxPlotPoints = 10000;

class PlotData {
public:
    // Rows in table order; a row that starts a block starts the curves of a new beta.
    void Add(const Row& row);

    struct Point {
        double alpha;
        double rms1;  // NaN where the calculation failed
        double rms2;
    };
    struct Curves {
        Extended beta;
        std::vector<Point> points;
    };
    const std::vector<Curves>& Betas() const { return betas_; }
    void AddCurves(Curves curves) { betas_.push_back(std::move(curves)); }

private:
    std::vector<Curves> betas_;
};

struct PlotSize {
    int width;
    int height;
};

struct PlotStyle {
    PlotSize size{800, 500};  // pixels for PNG and SVG, points for PDF
    bool decimalComma = false;
};

// The plot's translated texts, UTF-8; "%1" in the legend's stands for the value of beta.
struct PlotTexts {
    std::string title;
    std::string legendR1;
    std::string legendR2;
};

Scene LayOutPlot(const PlotData& data, const PlotStyle& style, const PlotTexts& texts);

}  // namespace kvadrel::tab
