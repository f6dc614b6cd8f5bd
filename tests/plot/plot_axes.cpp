// SPDX-License-Identifier: MIT
// The SVG of plots whose axes are hard to label (narrow ranges far from 0, ranges near the largest
// double), on standard output, so that a test can compare two builds of the plot: this one, and one
// whose doubles keep the x87's 80 bits between steps as the 32-bit x87 does.
#include <cstdio>
#include <optional>
#include <string>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/plot/geometry.h"
#include "kvadrel/plot/svg.h"
#include "sample_plot.h"

int main() {
    using namespace kvadrel;
    using namespace kvadrel::plot;
    const struct {
        long double first, last;
        int count, width, height;
    } cases[] = {
        {1.0L, 1.00000000002L, 11, 800, 600}, {3.0L, 3.0000001L, 2, 800, 600},       {3.0L, 3.0000001L, 2, 200, 150},
        {0.0L, 1e23L, 5, 800, 600},           {-1e18L, -9.99923e17L, 3, 2400, 1500}, {-1.7e308L, 1.7e308L, 5, 800, 600},
        {2.0L, 5.0L, 31, 300, 900},           {0.0L, 20.0L, 401, 1024, 768},         {-3e-9L, 7e-9L, 21, 640, 480},
        {1e6L, 1e6L + 1, 9, 640, 480},
    };
    for (const auto& c : cases) {
        PlotData data;
        PlotData::Curves curves{0.0L, {}};
        for (int i = 0; i < c.count; ++i) {
            const Extended alpha = c.count == 1 ? c.first : c.first + (c.last - c.first) * i / (c.count - 1);
            const RMSValues r = CalcRMS(alpha, 0.0L);
            curves.points.push_back(
                {static_cast<double>(alpha), static_cast<double>(r.rms1), static_cast<double>(r.rms2)});
        }
        data.AddCurves(std::move(curves));
        const Scene scene = LayOutPlot(data, {{c.width, c.height}, false}, testing::EnglishTexts());
        const std::optional<std::string> svg = WriteSvg(scene, "axes", "kvadrel_plot_axes");
        if (!svg) return 1;
        std::fwrite(svg->data(), 1, svg->size(), stdout);
    }
    return 0;
}
