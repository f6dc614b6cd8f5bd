// SPDX-License-Identifier: MIT
// Draws the sample plot as the build's renderers draw it, so that a test can compare one
// system's files with another's:
//   kvadrel_plot_draw OUTPUT.svg|OUTPUT.png WIDTHxHEIGHT
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "kvadrel/plot/render.h"
#include "kvadrel/plot/svg.h"
#include "sample_plot.h"

int main(int argc, char** argv) {
    using namespace kvadrel::plot;
    int width = 0;
    int height = 0;
    if (argc != 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fputs("usage: kvadrel_plot_draw OUTPUT.svg|OUTPUT.png WIDTHxHEIGHT\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const PlotTexts texts = testing::EnglishTexts();
    const Scene scene = LayOutPlot(testing::SamplePlot(), {{width, height}, false}, texts);
    const bool svg = path.ends_with(".svg");
    const std::optional<std::string> bytes =
        svg ? WriteSvg(scene, texts.title, "kvadrel_plot_draw") : RenderPng(scene, [] { return false; });
    if (!bytes) {
        std::fputs("kvadrel_plot_draw: drawing failed\n", stderr);
        return 1;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return file.good() ? 0 : 1;
}
