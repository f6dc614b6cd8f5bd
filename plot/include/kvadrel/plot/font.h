// SPDX-License-Identifier: MIT
// The plot's font as its own file describes it, so that text is measured the same on every
// system and by every renderer: advance widths and the line's ascent and descent, without
// kerning (no renderer of the plot applies it).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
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

// Liberation Sans, Regular and Bold: on Linux the system's files, read on first use, on Windows
// the copy the program carries. Where a file cannot be read, or is no font, each of these throws
// FontUnavailable (and tries again on the next call).
const FontMetrics& RegularMetrics();
const FontMetrics& BoldMetrics();
std::span<const unsigned char> RegularFontData();
std::span<const unsigned char> BoldFontData();

class FontUnavailable : public std::runtime_error {
public:
    // error: errno of the failed read, or 0 for a file that was read and is no font.
    FontUnavailable(const std::string& path, int error)
        : std::runtime_error("cannot use the font " + path), path_(path), error_(error) {}
    const std::string& Path() const { return path_; }
    int Error() const { return error_; }

private:
    std::string path_;
    int error_;
};

// The characters of UTF-8 text; a byte that starts no character is U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace kvadrel::plot
