// SPDX-License-Identifier: MIT
// Draws the sample plot as the build's renderers draw it, so that a test can compare one
// system's files with another's: WIDTHxHEIGHT.svg or .png in the working folder for each size.
//   kvadrel_plot_draw svg|png WIDTHxHEIGHT...
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "kvadrel/plot/render.h"
#include "kvadrel/plot/svg.h"
#include "sample_plot.h"

int main(int argc, char** argv) {
    using namespace kvadrel::plot;
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc < 3 || (kind != "svg" && kind != "png")) {
        std::fputs("usage: kvadrel_plot_draw svg|png WIDTHxHEIGHT...\n", stderr);
        return 2;
    }
    const PlotTexts texts = testing::EnglishTexts();
    const PlotData data = testing::SamplePlot();
    for (int i = 2; i < argc; ++i) {
        int width = 0;
        int height = 0;
        if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "kvadrel_plot_draw: '%s' is not WIDTHxHEIGHT\n", argv[i]);
            return 2;
        }
        const Scene scene = LayOutPlot(data, {{width, height}, false}, texts);
        const std::optional<std::string> bytes =
            kind == "svg" ? WriteSvg(scene, texts.title, "kvadrel_plot_draw") : RenderPng(scene, [] { return false; });
        if (!bytes) {
            std::fputs("kvadrel_plot_draw: drawing failed\n", stderr);
            return 1;
        }
        std::ofstream file(std::string(argv[i]) + '.' + kind, std::ios::binary);
        file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!file.good()) return 1;
    }
    return 0;
}
