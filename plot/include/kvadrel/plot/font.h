// SPDX-License-Identifier: MIT
// The plot's font as its own file describes it, so that text is measured the same on every
// system and by every renderer: advance widths and the line's ascent and descent, without
// kerning (no renderer of the plot applies it).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvadrel::plot {

class FontMetrics {
public:
    // TrueType or OpenType data with cmap (format 4 or 12), head, hhea and hmtx. Throws
    // std::runtime_error for data that lacks them.
    explicit FontMetrics(std::span<const unsigned char> data);

    // In units of the font size (one em), of UTF-8 text; a character the font lacks has the
    // width of its missing-glyph box.
    double Advance(std::string_view text) const;
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }  // positive, below the baseline
    double Height() const { return ascent_ + descent_; }

    std::uint16_t GlyphOf(char32_t character) const;
    std::uint16_t UnitsPerEm() const { return unitsPerEm_; }
    std::uint16_t AdvanceUnits(std::uint16_t glyph) const;

private:
    std::uint16_t unitsPerEm_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    std::vector<std::uint16_t> advances_;  // by glyph; the last one goes on for the rest
    std::unordered_map<char32_t, std::uint16_t> glyphs_;
};

// The embedded Liberation Sans, Regular and Bold.
const FontMetrics& RegularMetrics();
const FontMetrics& BoldMetrics();
std::span<const unsigned char> RegularFontData();
std::span<const unsigned char> BoldFontData();

// The characters of UTF-8 text; a byte that starts no character is U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace kvadrel::plot
