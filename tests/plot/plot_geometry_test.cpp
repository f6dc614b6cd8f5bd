// SPDX-License-Identifier: MIT
// The plot's layout, measured with the embedded font, without any renderer: what every system
// draws the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "kvadrel/plot/font.h"
#include "kvadrel/plot/geometry.h"
#include "kvadrel/plot/labels.h"
#include "kvadrel/plot/svg.h"
#include "sample_plot.h"

namespace kvadrel::plot {
namespace {

// Liberation Sans is metric-compatible with Arial, so these are Arial's published advance widths
// in its 2048 units to the em.
TEST(PlotFont, AdvancesAreTheFontsOwn) {
    const FontMetrics& font = RegularMetrics();
    EXPECT_EQ(font.UnitsPerEm(), 2048);
    const struct {
        const char* text;
        int units;
    } cases[] = {{"0", 1139}, {" ", 569}, {".", 569}, {"R", 1479}, {"R1, R2", 1479 + 1139 + 569 + 569 + 1479 + 1139}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(font.Advance(c.text), c.units / 2048.0);
    }
    // Bold is wider than regular; a missing character still takes room.
    EXPECT_GT(BoldMetrics().Advance("R1 and R2"), font.Advance("R1 and R2"));
    EXPECT_GT(font.Advance("\xe2\x9c\x88"), 0);  // U+2708, which Liberation Sans lacks
    EXPECT_GT(font.Advance("α"), 0);
    EXPECT_NE(font.GlyphOf(U'α'), 0);
    EXPECT_DOUBLE_EQ(font.Ascent(), 1854 / 2048.0);  // Arial's ascender and descender
    EXPECT_DOUBLE_EQ(font.Descent(), 434 / 2048.0);
}

TEST(PlotFont, Utf8Decoding) {
    EXPECT_EQ(DecodeUtf8("aα½"), (std::vector<char32_t>{U'a', U'α', U'½'}));
    EXPECT_EQ(DecodeUtf8("\xff"
                         "a\xce"),
              (std::vector<char32_t>{U'\uFFFD', U'a', U'\uFFFD'}));
}

struct Placed {
    std::vector<Label> labels;
    std::vector<Polyline> lines;
    std::vector<Box> boxes;
    std::vector<SceneRect> clips;
};

Placed Sort(const Scene& scene) {
    Placed placed;
    for (const SceneItem& item : scene.items) {
        if (const auto* label = std::get_if<Label>(&item)) placed.labels.push_back(*label);
        if (const auto* line = std::get_if<Polyline>(&item)) placed.lines.push_back(*line);
        if (const auto* box = std::get_if<Box>(&item)) placed.boxes.push_back(*box);
        if (const auto* clip = std::get_if<ClipBegin>(&item)) placed.clips.push_back(clip->rect);
    }
    return placed;
}

bool Inside(const SceneRect& inner, const SceneRect& outer) {
    constexpr double kSlack = 1e-9;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// The box a label's glyphs take, upright or turned.
SceneRect Extent(const Label& label) {
    const FontMetrics& font = label.bold ? BoldMetrics() : RegularMetrics();
    const double along = font.Advance(label.text) * label.size;
    if (label.upwards) {
        return {label.at.x - font.Ascent() * label.size, label.at.y - along, font.Height() * label.size, along};
    }
    return {label.at.x, label.at.y - font.Ascent() * label.size, along, font.Height() * label.size};
}

// Boxes that touch, as the legend's lines do, are apart.
bool Overlap(const SceneRect& a, const SceneRect& b) {
    constexpr double kSlack = 1e-6;
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

class PlotLayout : public ::testing::TestWithParam<std::pair<int, int>> {};

// Every text on the canvas and clear of the others, the curves within the frame, the legend
// beside it: from the smallest size the options allow to a large one.
TEST_P(PlotLayout, EverythingFitsAndNothingOverlaps) {
    const auto [width, height] = GetParam();
    const Scene scene = LayOutPlot(testing::SamplePlot(), {{width, height}, false}, testing::EnglishTexts());
    EXPECT_EQ(scene.width, width);
    EXPECT_EQ(scene.height, height);
    const Placed placed = Sort(scene);
    const SceneRect canvas{0, 0, static_cast<double>(width), static_cast<double>(height)};
    ASSERT_EQ(placed.clips.size(), 1U);
    const SceneRect frame = placed.clips.front();
    ASSERT_EQ(placed.boxes.size(), 2U);  // the frame and the legend
    EXPECT_TRUE(Inside(frame, canvas));
    EXPECT_TRUE(Inside(placed.boxes[1].rect, canvas));
    EXPECT_FALSE(Overlap(frame, placed.boxes[1].rect));
    for (std::size_t i = 0; i < placed.labels.size(); ++i) {
        const Label& label = placed.labels[i];
        SCOPED_TRACE(label.text);
        EXPECT_TRUE(Inside(Extent(label), canvas));
        EXPECT_FALSE(Overlap(Extent(label), frame));
        for (std::size_t k = 0; k < i; ++k) EXPECT_FALSE(Overlap(Extent(label), Extent(placed.labels[k])));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlotLayout,
                         ::testing::Values(std::pair{800, 500}, std::pair{200, 150}, std::pair{640, 400},
                                           std::pair{2400, 1500}, std::pair{300, 900}));

// Eight curves, one broken by the failed row; each in the legend with its own pen, with R = 1/2.
TEST(PlotLayout, CurvesAndLegend) {
    const Scene scene = LayOutPlot(testing::SamplePlot(), {{800, 500}, true}, testing::EnglishTexts());
    const Placed placed = Sort(scene);
    std::vector<std::string> texts;
    for (const Label& label : placed.labels) texts.push_back(label.text);
    for (const char* entry : {"R1, β = 0", "R2, β = 0", "R1, β = 0,5236", "R2, β = 1,5708", "R = ½", "α", "R1, R2",
                              "R1 and R2 against α", "0,5"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), entry), texts.end()) << entry;
    }
    const SceneRect frame = placed.clips.front();
    std::vector<const Polyline*> curves;
    for (const Polyline& line : placed.lines) {
        if (line.points.size() > 2) curves.push_back(&line);
    }
    // R1 and R2 of four betas, and the first two cut in two by the gap.
    ASSERT_EQ(curves.size(), 10U);
    EXPECT_EQ(curves[0]->points.size(), 200U);
    EXPECT_EQ(curves[1]->points.size(), 200U);
    EXPECT_EQ(curves[4]->points.size(), 401U);
    for (const Polyline* curve : curves) {
        for (const ScenePoint& p : curve->points) {
            EXPECT_TRUE(Inside({p.x, p.y, 0, 0}, frame)) << p.x << ", " << p.y;
        }
    }
    // The curves run from the frame's left edge to its right one: alpha's range is the data's.
    EXPECT_DOUBLE_EQ(curves[4]->points.front().x, frame.x);
    EXPECT_DOUBLE_EQ(curves[4]->points.back().x, frame.x + frame.width);
    // Dashed R2, solid R1, in the same colour; the betas in different colours.
    EXPECT_TRUE(curves[0]->pen.dashes.empty());
    EXPECT_FALSE(curves[2]->pen.dashes.empty());
    EXPECT_EQ(curves[0]->pen.colour, curves[2]->pen.colour);
    EXPECT_FALSE(curves[0]->pen.colour == curves[4]->pen.colour);
}

// The legacy rule's relative errors: an axis from below 0 that ends on ticks both ways, the
// line 0 in place of R = 1/2, and a gap where a row failed.
TEST(PlotLayout, RelativeErrorsAboutZero) {
    PlotData data;
    PlotData::Curves curves{0.0L, {}};
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i <= 100; ++i) {
        const double error = i == 50 ? kNaN : (i - 40) * 1e-9;  // from -4E-8 to 6E-8
        curves.points.push_back({static_cast<double>(i), 0.5, 0.5, 0.5, 0.5, error, -error});
    }
    data.AddCurves(curves);
    PlotStyle style{{800, 500}, false, true, true};
    PlotTexts texts = testing::EnglishTexts();
    texts.title = "R1/R1_exact − 1 and R2/R2_exact − 1 against α";
    const Placed placed = Sort(LayOutPlot(data, style, texts));
    std::vector<std::string> labels;
    for (const Label& label : placed.labels) labels.push_back(label.text);
    const auto has = [&](const std::string& text) {
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    };
    for (const char* text : {"-6E-8", "-4E-8", "0", "4E-8", "6E-8", "R/R_exact − 1", "R1, β = 0", "R2, β = 0"}) {
        EXPECT_TRUE(has(text)) << text;
    }
    EXPECT_FALSE(has("R = ½"));
    EXPECT_FALSE(has("R1_exact, β = 0"));
    const SceneRect frame = placed.clips.front();
    std::vector<const Polyline*> curveLines;
    const Polyline* zero = nullptr;
    for (const Polyline& line : placed.lines) {
        if (line.points.size() > 2) curveLines.push_back(&line);
        if (line.pen.dashes.size() == 4 && line.points.size() == 2 && !zero) zero = &line;
    }
    // R1 and R2 (with their negatives' signs), each cut in two by the failed row.
    ASSERT_EQ(curveLines.size(), 4U);
    EXPECT_EQ(curveLines[0]->points.size(), 50U);
    EXPECT_EQ(curveLines[1]->points.size(), 50U);
    ASSERT_NE(zero, nullptr);
    // The axis is as far above 0 as below, so 0 is halfway up; the error at alpha = 40 is on it.
    EXPECT_NEAR(zero->points[0].y, frame.y + frame.height / 2, 1e-9);
    EXPECT_NEAR(curveLines[0]->points[40].y, zero->points[0].y, 1e-9);
    EXPECT_LT(curveLines[0]->points[49].y, zero->points[0].y);  // above 0, y down
    EXPECT_GT(curveLines[2]->points[49].y, zero->points[0].y);
    for (const Polyline* curve : curveLines) {
        for (const ScenePoint& p : curve->points) EXPECT_TRUE(Inside({p.x, p.y, 0, 0}, frame)) << p.x << ", " << p.y;
    }
}

// An axis that ends on ticks lowers its start to one as it raises its end.
TEST(PlotAxis, EndsOnTicksBelowZero) {
    const auto height = [](const std::string&) { return 16.0; };
    const Axis axis = ChooseAxis(-0.041, 0.041, {400, 7, 42, true}, height, U'.');
    EXPECT_EQ(axis.min, -axis.max);
    ASSERT_GE(axis.ticks.size(), 3U);
    EXPECT_EQ(axis.ticks.front(), axis.min);
    EXPECT_EQ(axis.ticks.back(), axis.max);
    EXPECT_NE(std::find(axis.labels.begin(), axis.labels.end(), "0"), axis.labels.end());
    // From 0, as every plot of R has it, the start stays.
    EXPECT_EQ(ChooseAxis(0, 0.51, {400, 7, 42, true}, height, U'.').min, 0);
}

// The ticks step by 1, 2 or 5 times the double nearest to a power of ten, on every system:
// MinGW-w64's x86-64 pow makes 10^-2 0.010000000000000002, and moved ticks by a thousandth.
TEST(PlotAxis, StepsAreOfTheNearestDecades) {
    // Each step as the compiler reads the decimal, which is 1, 2 or 5 times the nearest decade.
    const struct {
        double min;
        double max;
        double step;
    } cases[] = {{0, 1e-4, 2e-5},          {0.02, 0.03, 2e-3},      {0.003, 0.133, 2e-2}, {0.42, 0.45, 5e-3},
                 {-0.0041, -0.0001, 5e-4}, {5e-10, 5.5e-10, 1e-11}, {0, 0.72, 0.1},       {0, 1e-300, 2e-301},
                 {0, 1e23, 2e22},          {1e300, 1e308, 2e307}};
    const auto width = [](const std::string& label) { return RegularMetrics().Advance(label) * 14; };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << " to " << c.max);
        const Axis axis = ChooseAxis(c.min, c.max, {590, 14, 70, false}, width, U'.');
        EXPECT_EQ(axis.step, c.step);
        EXPECT_GE(axis.ticks.size(), 2U);
    }
}

TEST(PlotAxis, PowersOfTenAreTheNearestDoubles) {
    const struct {
        int power;
        double nearest;
    } cases[] = {{-2, 0.01},
                 {-1, 0.1},
                 {0, 1},
                 {-5, 1e-5},
                 {-7, 1e-7},
                 {22, 1e22},
                 {23, 1e23},
                 {126, 1e126},
                 {-145, 1e-145},
                 {210, 1e210},
                 {308, 1e308},
                 {-308, 1e-308},
                 {-320, 1e-320},
                 {-323, 1e-323},
                 {-324, 0},
                 {-400, 0},
                 {309, std::numeric_limits<double>::infinity()}};
    for (const auto& c : cases) EXPECT_EQ(PowerOfTen(c.power), c.nearest) << c.power;
}

TEST(PlotSvg, Numbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {3, "3"},
                 {2.5, "2.5"},
                 {-0.0001, "0"},
                 {0.0006, "0.001"},
                 {1.23449, "1.234"},
                 {-12.3456, "-12.346"},
                 {1e20, "100000000000000000000"},
                 {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const auto& c : cases) EXPECT_EQ(SvgNumber(c.value), c.text) << c.value;
}

// What the layout says, and text that XML would read as markup escaped.
TEST(PlotSvg, Document) {
    Scene scene;
    scene.width = 200;
    scene.height = 150;
    Polyline line;
    line.pen.colour = {0x00, 0x72, 0xB2};
    line.pen.width = 1.5;
    line.pen.dashes = {4, 2.5};
    line.points = {{1, 2}, {3.25, 4}};
    scene.items.emplace_back(Label{"a<b & \"c\">", {10, 20.5}, 9, true, true});
    scene.items.emplace_back(ClipBegin{{5, 6, 100, 50}});
    scene.items.emplace_back(line);
    scene.items.emplace_back(ClipEnd{});
    const std::string svg = WriteSvg(scene, "R1 & R2", "kvadrel");
    for (const char* part :
         {"width=\"52.917mm\" height=\"39.688mm\" viewBox=\"0 0 200 150\"", "<title>R1 &amp; R2</title>",
          "<text x=\"10\" y=\"20.5\" font-size=\"9\" font-weight=\"bold\" transform=\"rotate(-90 10 20.5)\">"
          "a&lt;b &amp; &quot;c&quot;&gt;</text>",
          "stroke=\"#0072b2\" stroke-width=\"1.5\"", "stroke-dasharray=\"4,2.5\" points=\"1,2 3.25,4\"",
          // A renderer without clipping must not draw the clip's rectangle.
          "<defs><clipPath id=\"clip1\"><rect x=\"5\" y=\"6\" width=\"100\" height=\"50\"/></clipPath></defs>\n"
          "<g clip-path=\"url(#clip1)\">\n<polyline",
          "\"/>\n</g>\n</g>\n</svg>\n"}) {
        EXPECT_NE(svg.find(part), std::string::npos) << part << "\nin\n" << svg;
    }
}

}  // namespace
}  // namespace kvadrel::plot
