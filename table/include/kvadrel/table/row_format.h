// SPDX-License-Identifier: MIT
// How a table is written: its header and one line per row, in each of the four formats. The
// table's texts never depend on the locale (only on --decimal-comma), so that the same command
// gives the same bytes everywhere.
#pragma once

#include <string>

#include "kvadrel/extended.h"
#include "kvadrel/table/rows.h"

namespace kvadrel::tab {

enum class Format { Tsv, Csv, Gnuplot, Jsonl };

struct FormatOptions {
    Format format = Format::Tsv;
    bool decimalComma = false;
    int digits = 0;      // significant digits of R1 and R2; 0 for the shortest exact text
    bool exact = false;  // the columns R1_exact and R2_exact, written as R1 and R2 are
};

class RowFormatter {
public:
    explicit RowFormatter(FormatOptions options);

    std::string Header() const;
    // Appends the row's line, after the blank line that starts a gnuplot block.
    void Append(std::string& out, const Row& row);

private:
    void AppendNumber(std::string& out, Extended value, int digits) const;

    FormatOptions options_;
    char32_t decimalMark_;
    char fieldSeparator_;
    bool firstRow_ = true;
};

}  // namespace kvadrel::tab
