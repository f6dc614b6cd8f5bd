// SPDX-License-Identifier: MIT
// The plot where no renderer is built in: --plot is refused before any work starts.
#include <algorithm>
#include <cctype>
#include <string>

#include "cli/plot.h"
#include "cli/text.h"

namespace kvadrel::tab {

std::optional<PlotFormat> PlotFormatOf(std::string_view path) {
    std::string ending(path.substr(path.size() - std::min<std::size_t>(path.size(), 4)));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".svg") return PlotFormat::Svg;
    if (ending == ".png") return PlotFormat::Png;
    if (ending == ".pdf") return PlotFormat::Pdf;
    return std::nullopt;
}

// The check that every --plot passes once its options are read.
void CheckPlotAlphas(const std::vector<ValueRange>& /*alphas*/) {
    throw UsageError{Text::tr("--plot: plots are not available in this build of kvadrel-tab yet")};
}

void PlotData::Add(const Row& /*row*/) {}

std::unique_ptr<Output> OpenPlotFile(const std::string& path) {
    return FileOutput(path);
}

void WritePlot(Output& /*file*/, PlotFormat /*format*/, const PlotData& /*data*/, const PlotStyle& /*style*/) {}

}  // namespace kvadrel::tab
