// The plot: R1 and R2 against alpha, one pair of curves per beta, drawn by QPainter into SVG,
// PNG or PDF without a display.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "cli/rows.h"

namespace kvadrel::tab {

enum class PlotFormat { Svg, Png, Pdf };

// From the file name's ending; nothing for any other.
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

// A handful of curves pairs stay apart by colour; more would not.
inline constexpr std::size_t kMaxPlotBetas = 6;
// More points than any plot has pixels across.
inline constexpr std::uint64_t kMaxPlotPoints = 10000;

// Throws UsageError when every alpha of the ranges is the same: the plot would have no width.
void CheckPlotAlphas(const std::vector<ValueRange>& alphas);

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

// Opened before the table is computed, so that a file that cannot be written is named at once.
// Throws FileError.
// `path` is bytes, as the system takes them.
std::unique_ptr<Output> OpenPlotFile(const std::string& path);

// Draws the plot in memory, then writes it and makes the file final. Throws FileError.
void WritePlot(Output& file, PlotFormat format, const PlotData& data, const PlotStyle& style);

}  // namespace kvadrel::tab
