// SPDX-License-Identifier: MIT
// The plot: R1 and R2 against alpha, one pair of curves per beta, laid out by plot_geometry and
// written as SVG by our own writer, or drawn as PNG or PDF by the system's renderer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/plot/geometry.h"
#include "kvadrel/table/output.h"
#include "kvadrel/table/rows.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

enum class PlotFormat { Svg, Png, Pdf };

// From the file name's ending; nothing for any other.
std::optional<PlotFormat> PlotFormatOf(std::string_view path);
// Throws UsageError for a format this system's renderer cannot draw.
void CheckPlotFormat(PlotFormat format);

// Throws UsageError when every alpha of the ranges is the same: the plot would have no width.
void CheckPlotAlphas(const std::vector<ValueRange>& alphas);

// Reads the plot's fonts (on Linux the system's Liberation Sans) before the table is computed, so
// that a missing one is named at once. Throws FileError.
void CheckPlotFonts();

// Opened before the table is computed, so that a file that cannot be written is named at once.
// Throws FileError.
// `path` is bytes, as the system takes them.
std::unique_ptr<Output> OpenPlotFile(const std::string& path);

// Rows in table order; a row that starts a block starts the curves of a new beta.
void AddToPlot(plot::PlotData& data, const Row& row);

// Draws the plot in memory, then writes it and finishes the file (see Output::Finish). Throws
// FileError.
void WritePlot(Output& file, PlotFormat format, const plot::PlotData& data, const plot::PlotStyle& style);

}  // namespace kvadrel::tab
