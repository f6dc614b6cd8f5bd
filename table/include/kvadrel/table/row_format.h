// SPDX-License-Identifier: MIT
// How a table is written: the one table of its formats, each with its name, its help line, the
// options it takes and its writer. The options, the help, the messages and the manual page are
// made from that table. A table's bytes never depend on the locale (only on --decimal-comma), so
// that the same command gives the same bytes everywhere.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kvadrel/extended.h"
#include "kvadrel/table/rows.h"

namespace kvadrel::tab {

struct TableFormat;

struct FormatOptions {
    const TableFormat* format = nullptr;  // nullptr for the default, the first of TableFormats()
    bool decimalComma = false;
    int digits = 0;      // significant digits of R1 and R2; 0 for the shortest exact text
    bool exact = false;  // the columns R1_exact and R2_exact, written as R1 and R2 are
};

// A table's bytes: a beginning, the rows, an end. They go out as they come, so a writer keeps
// nothing of the rows but what it counts.
class TableWriter {
public:
    virtual ~TableWriter() = default;

    // Before the first row.
    virtual std::string Begin() = 0;
    // Appends the row's bytes.
    virtual void Append(std::string& out, const Row& row) = 0;

    struct Ending {
        std::string tail;    // after the last row
        std::string header;  // written over the bytes of Begin(), as long as they are; empty for none
    };
    // After the last row of a complete table.
    virtual Ending End() = 0;
};

struct TableFormat {
    const char* name;  // of -f
    const char* help;  // translated where it is shown
    // Why the format refuses --decimal-comma or -d, translated where it is shown; nullptr where it
    // takes it.
    const char* refusesDecimalComma;
    const char* refusesDigits;
    // Its End() writes a header: only a file that can be gone back in takes it (-o FILE).
    bool needsSeekableFile;
    std::unique_ptr<TableWriter> (*writer)(const FormatOptions& options);
};

// The first is the default.
std::span<const TableFormat> TableFormats();
// Nothing for a name no format has.
const TableFormat* FindFormat(std::string_view name);
// The format the options give, the default where they name none.
const TableFormat& FormatOf(const FormatOptions& options);
// Each name, separated by ", "; with `refusing`, those of the formats that refuse that option.
std::string FormatNames(const char* TableFormat::*refusing = nullptr);

std::unique_ptr<TableWriter> MakeTableWriter(const FormatOptions& options);

// The columns every format names alike, R1_exact and R2_exact only with --exact.
std::span<const char* const> ColumnNames(bool exact);
// The column's value in the row, and whether it is there (R1 and R2 are missing where the
// legacy rule overflowed, R1_exact and R2_exact only where the integrals did).
struct Field {
    Extended value;
    bool present;
};
Field FieldOf(const Row& row, std::size_t column);

}  // namespace kvadrel::tab
