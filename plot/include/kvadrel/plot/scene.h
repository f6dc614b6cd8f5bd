// SPDX-License-Identifier: MIT
// What the plot is drawn of, in the order it is drawn: a display list that every renderer (SVG,
// PNG, PDF) replays the same way. Coordinates in pixels (points for PDF), y down.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kvadrel::plot {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

struct ScenePoint {
    double x = 0;
    double y = 0;
};

struct SceneRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct Pen {
    Colour colour;
    double width = 1;
    std::vector<double> dashes;  // dash and gap lengths in pixels, from the start; none: solid
};

// An open line through the points, with flat ends and mitred joins.
struct Polyline {
    Pen pen;
    std::vector<ScenePoint> points;
};

struct Box {
    SceneRect rect;
    Pen pen;
    bool filled = false;  // with white
};

struct Label {
    std::string text;  // UTF-8
    ScenePoint at;     // the start of the baseline
    double size = 12;  // pixels to the em
    bool bold = false;
    bool upwards = false;  // turned a quarter anticlockwise about `at`
};

// What follows, up to the matching ClipEnd, shows only inside the rectangle.
struct ClipBegin {
    SceneRect rect;
};
struct ClipEnd {};

using SceneItem = std::variant<Polyline, Box, Label, ClipBegin, ClipEnd>;

struct Scene {
    int width = 800;
    int height = 500;
    std::vector<SceneItem> items;  // on white
};

}  // namespace kvadrel::plot
