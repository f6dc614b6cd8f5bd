// SPDX-License-Identifier: MIT
#include "kvadrel/table/row_format.h"

#include <span>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "kvadrel/project.h"

namespace kvadrel::tab {

namespace {

char FieldSeparator(const FormatOptions& options) {
    switch (options.format) {
        case Format::Csv:
            return options.decimalComma ? ';' : ',';  // a spreadsheet in a comma locale reads ';'
        case Format::Gnuplot:
            return ' ';
        case Format::Tsv:
        case Format::Jsonl:
            break;
    }
    return '\t';
}

// RFC 4180 ends records with CRLF.
const char* LineEnd(Format format) {
    return format == Format::Csv ? "\r\n" : "\n";
}

}  // namespace

RowFormatter::RowFormatter(FormatOptions options)
    : options_(options), decimalMark_(options.decimalComma ? U',' : U'.'), fieldSeparator_(FieldSeparator(options)) {}

std::string RowFormatter::Header() const {
    const std::string end = LineEnd(options_.format);
    const std::string s(1, fieldSeparator_);
    const std::string exact = options_.exact ? s + "R1_exact" + s + "R2_exact" : "";
    switch (options_.format) {
        case Format::Tsv:
        case Format::Csv:
            return "alpha" + s + "beta" + s + "R1" + s + "R2" + exact + end;
        case Format::Gnuplot:
            return "# kvadrel-tab " KVADREL_VERSION "\n# R1 and R2 by the midpoint rule over " +
                   std::to_string(NodeCount) + " nodes of the period " + FormatShortest(Period, decimalMark_) +
                   ", in 80-bit extended precision\n" +
                   (options_.exact ? "# R1_exact and R2_exact: the integrals over [0, 2*pi] themselves, correctly "
                                     "rounded\n"
                                   : "") +
                   "# alpha beta R1 R2" + exact + "\n";
        case Format::Jsonl:
            break;
    }
    return {};
}

void RowFormatter::AppendNumber(std::string& out, Extended value, int digits) const {
    // -d 5 is the window's text, rounded in its two steps; other counts are rounded once.
    if (digits == 5) {
        out += FormatResult(value, decimalMark_);
    } else {
        out += digits > 0 ? FormatSignificant(value, digits, decimalMark_) : FormatShortest(value, decimalMark_);
    }
}

void RowFormatter::Append(std::string& out, const Row& row) {
    if (options_.format == Format::Gnuplot && row.startsBlock && !firstRow_) out += '\n';
    firstRow_ = false;
    const bool json = options_.format == Format::Jsonl;
    // What each format's readers take for a missing value.
    const char* missing = json ? "null" : options_.format == Format::Csv ? "" : "NaN";
    const struct {
        const char* name;
        Extended value;
        int digits;
        bool present;
    } fields[] = {
        {"alpha", row.alpha, 0, true},
        {"beta", row.beta, 0, true},
        {"R1", row.rms1, options_.digits, !row.failed},
        {"R2", row.rms2, options_.digits, !row.failed},
        {"R1_exact", row.exactRms1, options_.digits, !row.failed},
        {"R2_exact", row.exactRms2, options_.digits, !row.failed},
    };
    if (json) out += '{';
    for (const auto& field : std::span(fields).first(options_.exact ? 6 : 4)) {
        if (&field != &fields[0]) out += json ? ',' : fieldSeparator_;
        if (json) {
            out += '"';
            out += field.name;
            out += "\":";
        }
        if (field.present)
            AppendNumber(out, field.value, field.digits);
        else
            out += missing;
    }
    if (json) out += '}';
    out += LineEnd(options_.format);
}

}  // namespace kvadrel::tab
