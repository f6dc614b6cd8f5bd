// SPDX-License-Identifier: MIT
// numpy's .npy file, version 1.0 (numpy 1.17 and later read it): a structured array of one
// record per row, a field for each column, each the 80-bit value itself in the 16 bytes of
// x86-64's longdouble ('<f16'), its 6 bytes of padding zero. Every system writes the same bytes,
// whatever the size of its own long double (12 bytes on 32-bit Windows).
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "format_writers.h"
#include "kvadrel/extended.h"

namespace kvadrel::tab {

namespace {

constexpr char kMagic[] = "\x93NUMPY\x01\x00";  // version 1.0
constexpr std::size_t kMagicBytes = sizeof kMagic - 1;
constexpr std::size_t kValueBytes = 10;  // the x87 format: the significand, then sign and exponent
constexpr std::size_t kFieldBytes = 16;

class NpyWriter : public TableWriter {
public:
    explicit NpyWriter(const FormatOptions& options) : columns_(ColumnNames(options.exact)) {
        // Room for any count: the header at the end is as long as the one written first.
        const std::size_t longest = Dictionary(std::numeric_limits<std::uint64_t>::max()).size() + 1;
        const std::size_t aligned = (kMagicBytes + 2 + longest + 63) / 64 * 64;  // as numpy aligns its own
        headerBytes_ = aligned - kMagicBytes - 2;
    }

    std::string Begin() override { return Header(0); }

    void Append(std::string& out, const Row& row) override {
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            const Field field = FieldOf(row, column);
            const Extended value = field.present ? field.value : std::numeric_limits<Extended>::quiet_NaN();
            char bytes[kFieldBytes] = {};
            std::memcpy(bytes, &value, kValueBytes);
            out.append(bytes, sizeof bytes);
        }
        ++rows_;
    }

    Ending End() override { return {{}, Header(rows_)}; }

private:
    std::string Dictionary(std::uint64_t rows) const {
        std::string fields;
        for (const char* name : columns_) {
            if (!fields.empty()) fields += ", ";
            fields += std::string("('") + name + "', '<f16')";
        }
        return "{'descr': [" + fields + "], 'fortran_order': False, 'shape': (" + std::to_string(rows) + ",), }";
    }

    std::string Header(std::uint64_t rows) const {
        std::string text = Dictionary(rows);
        text.resize(headerBytes_ - 1, ' ');
        text += '\n';
        std::string header(kMagic, kMagicBytes);
        header += static_cast<char>(headerBytes_ & 0xff);  // little-endian
        header += static_cast<char>(headerBytes_ >> 8);
        return header + text;
    }

    std::span<const char* const> columns_;
    std::size_t headerBytes_ = 0;
    std::uint64_t rows_ = 0;
};

}  // namespace

std::unique_ptr<TableWriter> MakeNpyWriter(const FormatOptions& options) {
    return std::make_unique<NpyWriter>(options);
}

}  // namespace kvadrel::tab
