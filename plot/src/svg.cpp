// SPDX-License-Identifier: MIT
#include "kvadrel/plot/svg.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kvadrel::plot {

namespace {

// Works in one pass over the input, so the ampersands it writes are not escaped again: "a<b&c"
// gives "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters never equal these ASCII characters
// and pass through unchanged.
std::string Escaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

std::string Hex(Colour colour) {
    // Room for "#", six digits and the closing NUL: 255, 128, 0 gives "#ff8000".
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text.data();
}

// Visitor that appends the markup of one scene item a call to a string it does not own, which must
// outlive it. Place() and Stroke() return attributes with a leading space, so they can follow the
// element's name directly.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void operator()(const Polyline& line) {
        out_ += "<polyline fill=\"none\"" + Stroke(line.pen) + " points=\"";
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            if (i > 0) out_ += ' ';
            out_ += SvgNumber(line.points[i].x) + ',' + SvgNumber(line.points[i].y);
        }
        out_ += "\"/>\n";
    }

    void operator()(const Box& box) {
        out_ += "<rect" + Place(box.rect) + (box.filled ? " fill=\"#ffffff\"" : " fill=\"none\"") + Stroke(box.pen) +
                "/>\n";
    }

    void operator()(const Label& label) {
        const std::string x = SvgNumber(label.at.x);
        const std::string y = SvgNumber(label.at.y);
        out_ += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + SvgNumber(label.size) + '"';
        if (label.bold) out_ += " font-weight=\"bold\"";
        // The rotation is about the text's own anchor, so x and y keep their meaning and the text
        // reads upwards from there. Without the centre it would turn about the drawing's origin.
        if (label.upwards) out_ += " transform=\"rotate(-90 " + x + ' ' + y + ")\"";
        out_ += '>' + Escaped(label.text) + "</text>\n";
    }

    void operator()(const ClipBegin& clip) {
        // Counting up before use makes the ids clip1, clip2 and so on, each unique within the
        // document, since url(#...) finds the rectangle by its id.
        const std::string id = "clip" + std::to_string(++clips_);
        // In defs, so that a renderer without clipping (SVG Tiny's) does not draw the rectangle.
        out_ += "<defs><clipPath id=\"" + id + "\"><rect" + Place(clip.rect) + "/></clipPath></defs>\n";
        // The group stays open for the items that follow until ClipEnd closes it; an unpaired item
        // would leave the XML badly nested.
        out_ += "<g clip-path=\"url(#" + id + ")\">\n";
    }

    void operator()(const ClipEnd& /*end*/) { out_ += "</g>\n"; }

private:
    static std::string Place(const SceneRect& rect) {
        return " x=\"" + SvgNumber(rect.x) + "\" y=\"" + SvgNumber(rect.y) + "\" width=\"" + SvgNumber(rect.width) +
               "\" height=\"" + SvgNumber(rect.height) + '"';
    }

    // Square ends and bevelled joins, as the PNG and PDF renderers draw them.
    static std::string Stroke(const Pen& pen) {
        std::string text = " stroke=\"" + Hex(pen.colour) + "\" stroke-width=\"" + SvgNumber(pen.width) +
                           "\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"";
        if (!pen.dashes.empty()) {
            text += " stroke-dasharray=\"";
            for (std::size_t i = 0; i < pen.dashes.size(); ++i) {
                if (i > 0) text += ',';
                // SVG takes dash lengths in user units, so they are written as they are, not
                // divided by the pen's width as Qt needs them.
                text += SvgNumber(pen.dashes[i]);
            }
            text += '"';
        }
        return text;
    }

    std::string& out_;
    int clips_ = 0;
};

}  // namespace

// Gives at most three decimals without trailing zeros: 12.3456 becomes "12.346" and 100 becomes
// "100". Infinities and NaN, which SVG numbers cannot express, become "0".
std::string SvgNumber(double value) {
    if (!std::isfinite(value)) return "0";
    std::array<char, 64> text{};
    // to_chars() ignores the locale, so the fraction mark is a full stop everywhere. A value with
    // too many digits for the buffer reports an error and becomes "0" below.
    const auto [end, error] = std::to_chars(text.begin(), text.end(), value, std::chars_format::fixed, 3);
    if (error != std::errc()) return "0";
    std::string number(text.begin(), end);
    while (number.back() == '0') number.pop_back();
    // Three decimals are always written, so stripping zeros stops at the full stop at the latest
    // and cannot eat into the whole part: "100.000" shrinks to "100." and then to "100".
    if (number.back() == '.') number.pop_back();
    // A small negative value such as -0.0001 rounds to "-0.000" and is stripped to "-0".
    return number == "-0" ? "0" : number;
}

std::string WriteSvg(const Scene& scene, std::string_view title, std::string_view description) {
    const std::string width = std::to_string(scene.width);
    const std::string height = std::to_string(scene.height);
    // The physical size at 96 pixels to the inch, as browsers take a pixel.
    const auto millimetres = [](int pixels) { return SvgNumber(pixels * 25.4 / 96) + "mm"; };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    // The viewBox keeps the scene's pixel units for all coordinates, while width and height give
    // the printed size: 960 pixels become 254mm.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + millimetres(scene.width) +
           "\" height=\"" + millimetres(scene.height) + "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n";
    out += "<title>" + Escaped(title) + "</title>\n<desc>" + Escaped(description) + "</desc>\n";
    // Later elements paint over earlier ones, so the white background has to come first.
    out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    // The layout is measured with Liberation Sans, without kerning; Arial has the same widths.
    out += "<g font-family=\"'Liberation Sans', Arial, sans-serif\" style=\"font-kerning:none\" fill=\"#000000\">\n";
    // One writer serves the whole scene, because its clip counter must run on from item to item.
    Writer writer(out);
    for (const SceneItem& item : scene.items) std::visit(writer, item);
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace kvadrel::plot
