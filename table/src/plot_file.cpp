// SPDX-License-Identifier: MIT
#include "kvadrel/table/plot_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/platform/interrupt.h"
#include "kvadrel/plot/font.h"
#include "kvadrel/plot/render.h"
#include "kvadrel/plot/svg.h"
#include "kvadrel/project.h"
#include "kvadrel/table/text.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Half a unit above the largest double: from here on a value is a double's infinity.
constexpr Extended kRoundsToInfinity = 0x1.fffffffffffff8p+1023L;

// lupdate takes a qualified return type for the class of a member.
using plot::PlotTexts;

// Every text of the plot that is translated.
PlotTexts TranslatedPlotTexts(const plot::PlotStyle& style) {
    return {style.relativeError ? Text::tr("R1/R1_exact − 1 and R2/R2_exact − 1 against α")
                                : Text::tr("R1 and R2 against α"),
            Text::tr("R1, β = %1"), Text::tr("R2, β = %1"), Text::tr("R1_exact, β = %1"), Text::tr("R2_exact, β = %1")};
}

// In extended precision, where the errors of the good rows, about 1e-8, keep their digits; the
// same values give 0, even where both are 0.
double RelativeError(Extended legacy, Extended exact) {
    return legacy == exact ? 0 : static_cast<double>(legacy / exact - 1);
}

}  // namespace

std::optional<PlotFormat> PlotFormatOf(std::string_view path) {
    // The ending is ASCII, whatever bytes the rest of the name is.
    std::string ending(path.substr(path.size() - std::min<std::size_t>(path.size(), 4)));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".svg") return PlotFormat::Svg;
    if (ending == ".png") return PlotFormat::Png;
    if (ending == ".pdf") return PlotFormat::Pdf;
    return std::nullopt;
}

void CheckPlotFormat(PlotFormat format) {
    if (format == PlotFormat::Pdf && !plot::kPdfPlots) {
        throw UsageError{Text::tr("--plot: PDF is not drawn on Windows; use .svg or .png")};
    }
}

void CheckPlotAlphas(const std::vector<ValueRange>& alphas) {
    // A range's values run from its first to its last; the plot has them as doubles.
    Extended low = std::numeric_limits<Extended>::infinity();
    Extended high = -low;
    for (const ValueRange& range : alphas) {
        for (const std::uint64_t i : {std::uint64_t{0}, range.Count() - 1}) {
            const Extended alpha = range.At(i);
            if (!(std::fabs(alpha) < kRoundsToInfinity)) {
                throw UsageError{Fill(Text::tr("--plot draws α only up to about ±1.8e308, and this table has %1"),
                                      {FormatShortest(alpha, U'.')})};
            }
            low = std::min(low, alpha);
            high = std::max(high, alpha);
        }
    }
    if (!(low < high)) {
        throw UsageError{Fill(Text::tr("--plot needs different values of α, and every α here is %1"),
                              {FormatShortest(alphas.front().At(0), U'.')})};
    }
    // Narrower than 1e-11 of its magnitude, a range holds fewer than 45000 doubles, and its curves
    // would show their steps on the widest plot, 20000 pixels across.
    const Extended magnitude = std::max({-low, high, static_cast<Extended>(std::numeric_limits<double>::min())});
    if (high - low < magnitude * 1e-11L) {
        throw UsageError{Fill(Text::tr("--plot draws α in double precision, too coarse for α from %1 to %2"),
                              {FormatShortest(low, U'.'), FormatShortest(high, U'.')})};
    }
}

void AddToPlot(plot::PlotData& data, const Row& row) {
    if (!row.unreadable.empty()) return;
    if (row.startsBlock || data.Betas().empty()) data.AddCurves({row.beta, {}});
    const bool both = !row.failed && !row.exactFailed;
    data.LastCurves().points.push_back(
        {static_cast<double>(row.alpha), row.failed ? kNaN : static_cast<double>(row.rms1),
         row.failed ? kNaN : static_cast<double>(row.rms2), row.exactFailed ? kNaN : static_cast<double>(row.exactRms1),
         row.exactFailed ? kNaN : static_cast<double>(row.exactRms2),
         both ? RelativeError(row.rms1, row.exactRms1) : kNaN, both ? RelativeError(row.rms2, row.exactRms2) : kNaN});
}

void CheckPlotFonts() {
    try {
        plot::RegularMetrics();
        plot::BoldMetrics();
    } catch (const plot::FontUnavailable& font) {
        const std::string name = QuotedUserText(font.Path());
        throw FileError{font.Error() != 0
                            ? Fill(Text::tr("--plot: cannot read the font %1: %2 (Liberation Sans comes with the "
                                            "package fonts-liberation2)"),
                                   {name, SystemReason(font.Error())})
                            : Fill(Text::tr("--plot: the font %1 is not a TrueType font (Liberation Sans comes "
                                            "with the package fonts-liberation2)"),
                                   {name})};
    }
}

std::unique_ptr<Output> OpenPlotFile(const std::string& path) {
    return FileOutput(path);
}

// In memory first: a plot cut short by a full disk must not be kept.
void WritePlot(Output& file, PlotFormat format, const plot::PlotData& data, const plot::PlotStyle& style) {
    const plot::PlotTexts texts = TranslatedPlotTexts(style);
    const plot::Scene scene = plot::LayOutPlot(data, style, texts);
    const std::string creator = "kvadrel-tab " KVADREL_VERSION;
    const plot::Stopped stopped = [] { return platform::Interrupted(); };
    std::optional<std::string> bytes;
    switch (format) {
        case PlotFormat::Svg:
            bytes = plot::WriteSvg(scene, texts.title, creator);
            break;
        case PlotFormat::Png:
            bytes = plot::RenderPng(scene, stopped);
            break;
        case PlotFormat::Pdf:
            bytes = plot::RenderPdf(scene, texts.title, creator, stopped);
            break;
    }
    if (platform::Interrupted()) throw platform::Interruption();
    if (!bytes) throw FileError{Fill(Text::tr("cannot write %1: %2"), {file.Name(), Text::tr("drawing failed")})};
    const Output::Result written = file.Write(*bytes);
    if (written == Output::Result::Closed) throw platform::ClosedPipe();
    if (written != Output::Result::Written || !file.Finish()) throw FileError{file.ErrorText()};
}

}  // namespace kvadrel::tab
