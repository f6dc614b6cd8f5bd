// SPDX-License-Identifier: MIT
// Where everything of the plot goes: axes, ticks, curves, legend, title, measured with the
// font's own metrics (font.h) so that the layout is the same on every system.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kvadrel/extended.h"
#include "kvadrel/plot/scene.h"

namespace kvadrel::plot {

// A handful of curves pairs stay apart by colour; more would not.
inline constexpr std::size_t kMaxPlotBetas = 6;
// More points than any plot has pixels across.
inline constexpr std::uint64_t kMaxPlotPoints = 10000;

// The curves of each beta, in the order they are drawn and listed in the legend.
class PlotData {
public:
    struct Point {
        double alpha;
        double rms1;  // NaN where the calculation failed
        double rms2;
        double exactRms1 = std::numeric_limits<double>::quiet_NaN();  // the integrals themselves
        double exactRms2 = std::numeric_limits<double>::quiet_NaN();
        // The legacy rule's relative errors, rms1 / exactRms1 - 1 and rms2 / exactRms2 - 1, taken
        // before the values are rounded to doubles.
        double error1 = std::numeric_limits<double>::quiet_NaN();
        double error2 = std::numeric_limits<double>::quiet_NaN();
    };
    struct Curves {
        Extended beta;
        std::vector<Point> points;
    };
    const std::vector<Curves>& Betas() const { return betas_; }
    void AddCurves(Curves curves) { betas_.push_back(std::move(curves)); }
    Curves& LastCurves() { return betas_.back(); }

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
    bool exact = false;  // the integrals' curves too, thin, beside each pair
    // The relative errors instead of R1 and R2, on an axis about 0 (without the integrals' curves,
    // whose errors are 0).
    bool relativeError = false;
};

// The plot's translated texts, UTF-8; "%1" in the legend's stands for the value of beta.
struct PlotTexts {
    std::string title;
    std::string legendR1;
    std::string legendR2;
    std::string legendR1Exact;
    std::string legendR2Exact;
};

Scene LayOutPlot(const PlotData& data, const PlotStyle& style, const PlotTexts& texts);

}  // namespace kvadrel::plot
