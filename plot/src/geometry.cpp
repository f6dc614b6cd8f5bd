// SPDX-License-Identifier: MIT
#include "kvadrel/plot/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kvadrel/extended.h"
#include "kvadrel/plot/font.h"
#include "kvadrel/plot/labels.h"

namespace kvadrel::plot {

namespace {

// Okabe and Ito's colours, which stay apart for colour-blind readers and in greyscale print.
constexpr Colour kColours[kMaxPlotBetas] = {{0x00, 0x72, 0xB2}, {0xD5, 0x5E, 0x00}, {0x00, 0x9E, 0x73},
                                            {0xCC, 0x79, 0xA7}, {0xE6, 0x9F, 0x00}, {0x56, 0xB4, 0xE9}};
constexpr Colour kBlack{0, 0, 0};

// Only the first "%1" is replaced; a text without one comes back as it is, so "R1 (%1)" with "2.5"
// gives "R1 (2.5)".
std::string WithBeta(const std::string& text, const std::string& beta) {
    std::string result = text;
    const std::size_t at = result.find("%1");
    if (at != std::string::npos) result.replace(at, 2, beta);
    return result;
}

// Lays out one plot and is then spent: Make fills the fields step by step and moves the scene out
// at the end. It keeps references to the data and the texts, which must outlive it.
class Layout {
public:
    // The integrals' curves are switched off for relative errors, so exact_ and error_ are never
    // both true; AddCurves relies on that when it picks its values.
    Layout(const PlotData& data, const PlotStyle& style, const PlotTexts& texts)
        : data_(data),
          texts_(texts),
          mark_(style.decimalComma ? U',' : U'.'),
          exact_(style.exact && !style.relativeError),
          error_(style.relativeError) {
        scene_.width = style.size.width;
        scene_.height = style.size.height;
    }

    // The order matters twice. Each step reads what the ones before it set: em_, then the ranges,
    // then axes, frame and legend. The Add steps run in the order of drawing, so that the grid
    // lies under the curves and the frame over them.
    Scene Make() {
        SetUpFont();
        FindRanges();
        Place();
        AddGrid();
        AddCurves();
        AddFrameAndTicks();
        AddLegend();
        return std::move(scene_);
    }

private:
    struct Entry {
        std::string text;
        Pen pen;
    };
    struct Rect {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        double Right() const { return left + width; }
        double Bottom() const { return top + height; }
        double CentreX() const { return left + width / 2; }
        double CentreY() const { return top + height / 2; }
        SceneRect Scene() const { return {left, top, width, height}; }
    };

    // Advance is in ems, so the product is in the scene's units; it measures the regular face
    // only.
    double Width(const std::string& text) const { return font_.Advance(text) * em_; }
    double Ascent() const { return font_.Ascent() * em_; }
    double Descent() const { return font_.Descent() * em_; }
    double LineHeight() const { return font_.Height() * em_; }

    void SetUpFont() {
        // An 800 x 500 plot has 500 / 36 = 13.9, rounded to an em of 14 and a line width of 2.
        // Almost every other length is a multiple of these two, so the plot scales as a whole.
        em_ = std::clamp(std::round(std::min(scene_.height, scene_.width) / 36.0), 9.0, 64.0);
        lineWidth_ = std::max(1.0, em_ / 7.0);
    }

    // The ranges of the data: alpha across, R up from 0 to the highest value or 1/2; the errors
    // from as far below 0 as the largest is from it (a small span where every one is 0).
    void FindRanges() {
        // Starting from an inverted range lets the first alpha set both ends, and leaves it
        // inverted where there are no points.
        aMin_ = std::numeric_limits<double>::infinity();
        aMax_ = -aMin_;
        rMax_ = 0.5;
        double errorMax = 0;
        for (const PlotData::Curves& curves : data_.Betas()) {
            for (const PlotData::Point& point : curves.points) {
                aMin_ = std::min(aMin_, point.alpha);
                aMax_ = std::max(aMax_, point.alpha);
                for (const double error : {point.error1, point.error2}) {
                    if (std::isfinite(error)) errorMax = std::max(errorMax, std::fabs(error));
                }
                if (std::isfinite(point.rms1)) rMax_ = std::max(rMax_, point.rms1);
                if (std::isfinite(point.rms2)) rMax_ = std::max(rMax_, point.rms2);
                if (exact_ && std::isfinite(point.exactRms1)) rMax_ = std::max(rMax_, point.exactRms1);
                if (exact_ && std::isfinite(point.exactRms2)) rMax_ = std::max(rMax_, point.exactRms2);
            }
        }
        if (error_) {
            // Replaces the maximum gathered from R1 and R2 above: a largest error of 0.02 gives an
            // axis from -0.02 to 0.02 before the margin.
            rMax_ = errorMax > 0 ? errorMax : 1e-9;
            rMin_ = -rMax_;
        }
        // Written as a negation to catch the empty range too: without points the middle is 0 and
        // the axis runs from -1 to 1. The axes divide by max - min, which must not be 0.
        if (!(aMin_ < aMax_)) {  // a single alpha: a unit either side
            const double middle = std::isfinite(aMin_) ? aMin_ : 0;
            aMin_ = middle - 1;
            aMax_ = middle + 1;
        }
    }

    // The legend, the frame, and the ticks that fit it: those of R first, as the width of their
    // labels decides the room across for those of alpha.
    void Place() {
        // At most kMaxPlotBetas betas, as i picks from kColours.
        const std::size_t count = data_.Betas().size();
        std::vector<Extended> betas;
        for (const PlotData::Curves& curves : data_.Betas()) betas.push_back(curves.beta);
        const std::vector<std::string> betaLabels = BetaLabels(betas, mark_);
        for (std::size_t i = 0; i < count; ++i) {
            // Curves of different betas can coincide (R1 at beta is R2 at beta + pi/2): each is
            // drawn narrower than the one before, so that both colours show.
            const double widen = count > 1 ? static_cast<double>(count - 1 - i) / static_cast<double>(count - 1) : 0;
            const Pen solid{kColours[i], lineWidth_ * (1.4 + 1.4 * widen), {}};
            // The same dash lengths on every curve, whatever its width.
            const Pen dashed{solid.colour, solid.width, {4 * lineWidth_ * 1.6, 2.5 * lineWidth_ * 1.6}};
            // AddCurves finds its pens by position in legend_, so each beta's entries must stay
            // together in the order R1, R2, then the integrals' two, and anything else must come
            // after them all.
            legend_.push_back({WithBeta(texts_.legendR1, betaLabels[i]), solid});
            legend_.push_back({WithBeta(texts_.legendR2, betaLabels[i]), dashed});
            if (exact_) {
                // Thin, so that the legacy curve shows around them where the two agree.
                const Pen thin{solid.colour, lineWidth_ * 0.75, {}};
                const Pen dotted{solid.colour, thin.width, {1.6 * lineWidth_, 1.6 * lineWidth_}};
                legend_.push_back({WithBeta(texts_.legendR1Exact, betaLabels[i]), thin});
                legend_.push_back({WithBeta(texts_.legendR2Exact, betaLabels[i]), dotted});
            }
        }
        if (!error_) legend_.push_back({"R = ½", HalfPen()});

        double legendText = 0;
        for (const Entry& entry : legend_) legendText = std::max(legendText, Width(entry.text));
        const double line = LineHeight();
        // Only the size is known yet; the position follows once the frame is placed. The 3.8 em
        // are 0.6 of margin, 2.2 of sample line, 0.6 of gap and 0.4 after the text, as AddLegend
        // draws them; the 0.6 of a line is shared above and below.
        legendBox_ = {0, 0, em_ * 3.8 + legendText, line * (static_cast<double>(legend_.size()) + 0.6)};
        const double top = line * 2.2;
        const double bottom = em_ * 0.5 + line * 2 + em_ * 1.2;
        const double height = scene_.height - top - bottom;
        // The 2% keep the highest curve off the frame, and the end then moves out to a tick: 0.5
        // becomes 0.51, and with a step of 0.1 the axis ends at 0.6. Labels stacked along this
        // axis take one line each, whatever they say.
        y_ = ChooseAxis(
            rMin_ * 1.02, rMax_ * 1.02, {height, em_ * 0.5, em_ * 3, true}, [line](const std::string&) { return line; },
            mark_);

        double yLabels = 0;
        for (const std::string& label : y_.labels) yLabels = std::max(yLabels, Width(label));
        // From the left edge: a margin, the upright name of the axis, a gap, the widest label,
        // then 0.8 em for the tick and the space beside it. AddFrameAndTicks uses the same
        // amounts, so change both together.
        const double left = em_ * 0.6 + line + em_ * 0.5 + yLabels + em_ * 0.8;
        const double right = legendBox_.width + em_ * 1.6;
        plot_ = {left, top, scene_.width - left - right, height};
        legendBox_.left = plot_.Right() + em_ * 1.0;
        legendBox_.top = plot_.top;
        // Does not end on ticks, so the curves run from one side of the frame to the other.
        x_ = ChooseAxis(
            aMin_, aMax_, {plot_.width, em_, em_ * 5, false}, [this](const std::string& label) { return Width(label); },
            mark_);
    }

    // Usable only after Place has set the axes and the frame. The height is taken from the bottom
    // up, as y grows downwards in the scene.
    ScenePoint At(double alpha, double r) const {
        return {plot_.left + Across(alpha) * plot_.width,
                plot_.Bottom() - (r - y_.min) / (y_.max - y_.min) * plot_.height};
    }

    // Where alpha is from the left (0) to the right (1); halved where alpha spans more than the
    // largest double, which is exact there.
    double Across(double alpha) const {
        const double span = x_.max - x_.min;
        if (std::isfinite(span)) return (alpha - x_.min) / span;
        // From -1e308 to 1e308 the span overflows, but the halves are 1e308 apart, and alpha 0
        // comes out at 0.5.
        return (alpha / 2 - x_.min / 2) / (x_.max / 2 - x_.min / 2);
    }

    // Shared by the legend's entry and the line in the plot, so that they look alike; the zero
    // line of the errors uses it too, without an entry.
    Pen HalfPen() const {
        return {{0x55, 0x55, 0x55}, lineWidth_, {6 * lineWidth_, 3 * lineWidth_, lineWidth_, 3 * lineWidth_}};
    }

    void Line(const Pen& pen, ScenePoint from, ScenePoint to) { scene_.items.emplace_back(Polyline{pen, {from, to}}); }

    void Text(std::string text, ScenePoint at, bool bold = false, bool upwards = false) {
        scene_.items.emplace_back(Label{std::move(text), at, em_, bold, upwards});
    }

    void AddGrid() {
        const Pen grid{{0xDD, 0xDD, 0xDD}, lineWidth_ * 0.8, {}};
        for (const double tick : x_.ticks) Line(grid, At(tick, y_.min), At(tick, y_.max));
        for (const double tick : y_.ticks) Line(grid, At(x_.min, tick), At(x_.max, tick));
        // Both values are inside the axis: FindRanges never lets the top of R fall below 0.5, and
        // the errors' range has 0 in its middle.
        const double reference = error_ ? 0 : 0.5;
        Line(HalfPen(), At(x_.min, reference), At(x_.max, reference));
    }

    void AddCurves() {
        // Keeps wide strokes and the points of their joins from reaching past the frame; it must
        // be closed before the ticks and labels, which lie outside.
        scene_.items.emplace_back(ClipBegin{plot_.Scene()});
        for (std::size_t i = 0; i < data_.Betas().size(); ++i) {
            // A copy, as the data is const and the line has to run from left to right; rows of
            // equal alpha keep their order.
            std::vector<PlotData::Point> points = data_.Betas()[i].points;
            std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.alpha < b.alpha; });
            const std::size_t curveCount = exact_ ? 4 : 2;  // R1, R2, then the integrals'
            for (std::size_t curve = 0; curve < curveCount; ++curve) {
                // With two curves to a beta, the second beta's R2 is entry 2 * 1 + 1 = 3; with
                // four, its first integral is entry 4 * 1 + 2 = 6.
                const Pen& pen = legend_[curveCount * i + curve].pen;
                Polyline piece{pen, {}};
                const auto flush = [&] {
                    // A lone point makes no line, so a good row between two failed ones is not
                    // drawn. The piece is copied in, because its pen serves the next stretch.
                    if (piece.points.size() > 1) scene_.items.emplace_back(piece);
                    piece.points.clear();
                };
                for (const PlotData::Point& point : points) {
                    const double values[] = {point.rms1, point.rms2, point.exactRms1, point.exactRms2};
                    const double r = error_ ? (curve == 0 ? point.error1 : point.error2) : values[curve];
                    if (!std::isfinite(r) || !std::isfinite(point.alpha)) {
                        flush();  // a failed row leaves a gap
                        continue;
                    }
                    piece.points.push_back(At(point.alpha, r));
                }
                flush();
            }
        }
        scene_.items.emplace_back(ClipEnd{});
    }

    void AddFrameAndTicks() {
        const double tick = em_ * 0.5;
        const Pen black{kBlack, lineWidth_, {}};
        scene_.items.emplace_back(Box{plot_.Scene(), black, false});
        for (std::size_t i = 0; i < x_.ticks.size(); ++i) {
            const ScenePoint at = At(x_.ticks[i], y_.min);
            Line(black, at, {at.x, at.y + tick});
            const std::string& label = x_.labels[i];
            Text(label, {at.x - Width(label) / 2, at.y + tick + Ascent() + em_ * 0.2});
        }
        for (std::size_t i = 0; i < y_.ticks.size(); ++i) {
            const ScenePoint at = At(x_.min, y_.ticks[i]);
            Line(black, at, {at.x - tick, at.y});
            const std::string& label = y_.labels[i];
            // Centres the line of text on the tick: with an ascent of 12 and a descent of 4 the
            // baseline is 4 below it, and the text reaches 8 either way.
            Text(label, {at.x - tick - em_ * 0.3 - Width(label), at.y + Ascent() / 2 - Descent() / 2});
        }
        // The axes' names and the title.
        const std::string alpha = "α";
        Text(alpha, {plot_.CentreX() - Width(alpha) / 2, plot_.Bottom() + tick + LineHeight() + em_ * 0.4 + Ascent()});
        const std::string r = error_ ? "R/R_exact − 1" : "R1, R2";
        // Turned upwards, the text starts at its lower end, so half its width is added, and its
        // ascent points left, ending 0.6 em from the edge.
        Text(r, {em_ * 0.6 + Ascent(), plot_.CentreY() + Width(r) / 2}, false, true);
        // Measured in the bold face it is drawn in; the regular widths would put it off centre.
        const double titleWidth = BoldMetrics().Advance(texts_.title) * em_;
        Text(texts_.title, {plot_.CentreX() - titleWidth / 2, LineHeight() * 1.3}, true);
    }

    void AddLegend() {
        scene_.items.emplace_back(Box{legendBox_.Scene(), {{0x99, 0x99, 0x99}, lineWidth_ * 0.8, {}}, true});
        double y = legendBox_.top + LineHeight() * 0.3;
        for (const Entry& entry : legend_) {
            const double middle = y + LineHeight() / 2;
            const double x = legendBox_.left + em_ * 0.6;
            // The sample is drawn with the curve's own pen, so dashes and widths match the plot.
            Line(entry.pen, {x, middle}, {x + em_ * 2.2, middle});
            Text(entry.text, {x + em_ * 2.8, middle + Ascent() / 2 - Descent() / 2});
            y += LineHeight();
        }
    }

    const PlotData& data_;
    const PlotTexts& texts_;
    // Fetched as the object is made, so a font that cannot be read throws before any layout
    // begins.
    const FontMetrics& font_ = RegularMetrics();
    char32_t mark_;
    bool exact_;
    bool error_;
    Scene scene_;
    double em_ = 12;  // whole pixels
    double lineWidth_ = 1;
    double aMin_ = 0;
    double aMax_ = 1;
    // Stays 0 unless the errors are plotted.
    double rMin_ = 0;
    double rMax_ = 0.5;
    Axis x_;
    Axis y_;
    Rect plot_;
    Rect legendBox_;
    std::vector<Entry> legend_;
};

}  // namespace

// Throws FontUnavailable where either face cannot be had, the bold one only when the title is
// placed.
Scene LayOutPlot(const PlotData& data, const PlotStyle& style, const PlotTexts& texts) {
    return Layout(data, style, texts).Make();
}

}  // namespace kvadrel::plot
