// SPDX-License-Identifier: MIT
#include "kvadrel/plot/font.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kvadrel::plot {

namespace font_data {
// The faces' bytes: font_system.cpp reads the system's files, font_embedded.cpp has the copy.
std::span<const unsigned char> Regular();
std::span<const unsigned char> Bold();
}  // namespace font_data

namespace {

// Big-endian reads that fail rather than run past the data.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> data) : data_(data) {}

    std::uint32_t Unsigned(std::size_t at, std::size_t bytes) const {
        // The first test keeps the subtraction from wrapping; adding at and bytes instead could
        // overflow and let a bad offset through.
        if (at > data_.size() || bytes > data_.size() - at) throw std::runtime_error("the font's data is cut short");
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) value = (value << 8U) | data_[at + i];
        return value;
    }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Unsigned(at, 2)); }
    // The same 16 bits as two's complement: 0xFF38 reads as -200.
    std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return Unsigned(at, 4); }

    // Where a table starts; throws when the font has none of that tag.
    std::size_t Table(std::string_view tag) const {
        // The count of tables is at byte 4 and their 16-byte records begin at byte 12; each has
        // its tag first and the table's offset, from the start of the data, at byte 8.
        const std::uint16_t count = U16(4);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = 12 + 16 * i;
            std::string name;
            for (std::size_t k = 0; k < 4; ++k) name += static_cast<char>(Unsigned(record + k, 1));
            if (name == tag) return U32(record + 8);
        }
        throw std::runtime_error("the font has no " + std::string(tag) + " table");
    }

private:
    // Not owned: the bytes must outlive the reader.
    std::span<const unsigned char> data_;
};

// Each segment is a range of characters described across four parallel arrays, at the same index
// in each.
void ReadFormat4(const Reader& font, std::size_t table, std::unordered_map<char32_t, std::uint16_t>& glyphs) {
    // The file stores twice the number of segments.
    const std::size_t segments = font.U16(table + 6) / 2U;
    const std::size_t ends = table + 14;
    // The extra 2 steps over a padding field between the two arrays.
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t offsets = deltas + 2 * segments;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::uint32_t end = font.U16(ends + 2 * i);
        const std::uint32_t start = font.U16(starts + 2 * i);
        const std::uint16_t delta = font.U16(deltas + 2 * i);
        const std::size_t offsetAt = offsets + 2 * i;
        const std::uint16_t offset = font.U16(offsetAt);
        // c is wider than 16 bits, so the loop can pass an end of 0xFFFF; that code closes the
        // table and is no character.
        for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
            std::uint16_t glyph = 0;
            if (offset == 0) {
                // The sum is taken modulo 65536, which lets a delta act as negative: 65 + 65507 =
                // 65572 gives glyph 36.
                glyph = static_cast<std::uint16_t>(c + delta);
            } else {
                // The offset counts bytes from its own place in the array, not from the table: the
                // third character of a segment with offset 10 is read at offsetAt + 14.
                glyph = font.U16(offsetAt + offset + 2 * std::size_t{c - start});
                // A 0 here means no glyph, and adding delta would turn it into a wrong one.
                if (glyph != 0) glyph = static_cast<std::uint16_t>(glyph + delta);
            }
            if (glyph != 0) glyphs.emplace(c, glyph);
        }
    }
}

void ReadFormat12(const Reader& font, std::size_t table, std::unordered_map<char32_t, std::uint16_t>& glyphs) {
    const std::uint32_t groups = font.U32(table + 12);
    for (std::size_t i = 0; i < groups; ++i) {
        const std::size_t group = table + 16 + 12 * i;
        const std::uint32_t start = font.U32(group);
        // The cap at Unicode's last code point bounds the loop and keeps c from wrapping on a
        // damaged end.
        const std::uint32_t end = std::min<std::uint32_t>(font.U32(group + 4), 0x10FFFF);
        const std::uint32_t first = font.U32(group + 8);
        for (std::uint32_t c = start; c <= end; ++c) {
            // Glyphs run on with the characters: if 0x1F600 has glyph 500, 0x1F602 has 502.
            const std::uint32_t glyph = first + (c - start);
            // Glyph numbers are 16 bits wide in the map, so larger ones are left out, and GlyphOf
            // answers 0 for them.
            if (glyph != 0 && glyph <= 0xFFFF) glyphs.emplace(c, static_cast<std::uint16_t>(glyph));
        }
    }
}

// Unicode's subtable: the full repertoire (format 12) where there is one, the BMP otherwise.
void ReadCmap(const Reader& font, std::unordered_map<char32_t, std::uint16_t>& glyphs) {
    const std::size_t cmap = font.Table("cmap");
    const std::uint16_t count = font.U16(cmap + 2);
    // 0 stands for not found; of several subtables with the same format the first is kept.
    std::size_t bmp = 0;
    std::size_t full = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = cmap + 4 + 8 * i;
        const std::uint16_t platform = font.U16(record);
        const std::uint16_t encoding = font.U16(record + 2);
        const std::size_t table = cmap + font.U32(record + 4);
        // Platform 0 is Unicode; platform 3 is Windows, with encoding 1 for the BMP and 10 for the
        // full repertoire. Others number characters differently.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        const std::uint16_t format = font.U16(table);
        if (format == 12 && full == 0) full = table;
        if (format == 4 && bmp == 0) bmp = table;
    }
    if (full != 0) {
        ReadFormat12(font, full, glyphs);
    } else if (bmp != 0) {
        ReadFormat4(font, bmp, glyphs);
    } else {
        throw std::runtime_error("the font has no Unicode cmap of format 4 or 12");
    }
}

}  // namespace

// Everything needed is copied into the members, so data may go once the constructor returns.
FontMetrics::FontMetrics(std::span<const unsigned char> data) {
    const Reader font(data);
    unitsPerEm_ = font.U16(font.Table("head") + 18);
    // The unit divides here and in Advance.
    if (unitsPerEm_ == 0) throw std::runtime_error("the font's unitsPerEm is 0");
    const std::size_t hhea = font.Table("hhea");
    const double em = unitsPerEm_;
    ascent_ = font.S16(hhea + 4) / em;
    // The file has the descent negative below the baseline: -434 of 2048 units becomes about
    // 0.212.
    descent_ = -font.S16(hhea + 6) / em;
    const std::uint16_t metrics = font.U16(hhea + 34);
    // AdvanceUnits relies on at least one width: with none, its size() - 1 would wrap.
    if (metrics == 0) throw std::runtime_error("the font has no horizontal metrics");
    const std::size_t hmtx = font.Table("hmtx");
    advances_.reserve(metrics);
    // Each 4-byte record holds the width and then a side bearing, which is passed over.
    for (std::size_t i = 0; i < metrics; ++i) advances_.push_back(font.U16(hmtx + 4 * i));
    ReadCmap(font, glyphs_);
}

std::uint16_t FontMetrics::GlyphOf(char32_t character) const {
    const auto found = glyphs_.find(character);
    return found == glyphs_.end() ? 0 : found->second;
}

std::uint16_t FontMetrics::AdvanceUnits(std::uint16_t glyph) const {
    // With 3 widths stored, glyph 10 takes the one at index 2.
    return advances_[std::min<std::size_t>(glyph, advances_.size() - 1)];
}

double FontMetrics::Advance(std::string_view text) const {
    std::uint64_t units = 0;
    // Whole units are summed and divided once, so rounding does not build up along the text.
    for (const char32_t c : DecodeUtf8(text)) units += AdvanceUnits(GlyphOf(c));
    return static_cast<double>(units) / unitsPerEm_;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80        ? 1
                                   : lead >> 5U == 6  ? 2
                                   : lead >> 4U == 14 ? 3
                                   : lead >> 3U == 30 ? 4
                                                      : 0;
        // The mask drops the length bits of the lead byte. For 0xCE 0xB1 it leaves 0x0E, and the
        // loop adds six bits more: 0x3B1, alpha.
        char32_t c = length == 1 ? lead : length == 0 ? 0 : (lead & (0x7FU >> length));
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // A byte that continues nothing ends the loop, and the half-built c is discarded.
            whole = next >> 6U == 2;
            c = (c << 6U) | (next & 0x3FU);
        }
        characters.push_back(whole ? c : U'\uFFFD');
        // After a broken sequence only one byte is skipped, so what follows is still read: 0xE2
        // 0x41 gives U+FFFD and then A.
        i += whole ? length : 1;
    }
    return characters;
}

std::span<const unsigned char> RegularFontData() {
    return font_data::Regular();
}

std::span<const unsigned char> BoldFontData() {
    return font_data::Bold();
}

const FontMetrics& RegularMetrics() {
    // Built once, even when threads call together; if building throws, the static stays unset and
    // the next call starts over.
    static const FontMetrics metrics(RegularFontData());
    return metrics;
}

const FontMetrics& BoldMetrics() {
    // A static of its own, so a failure with one face leaves the other usable.
    static const FontMetrics metrics(BoldFontData());
    return metrics;
}

}  // namespace kvadrel::plot
