// SPDX-License-Identifier: MIT
#include "kvadrel/table/row_format.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "format_writers.h"
#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "kvadrel/project.h"
#include "kvadrel/table/text.h"

namespace kvadrel::tab {

namespace {

// Turns computed rows into the bytes of the chosen format. A table of formats pairs each name with
// its help, the reasons it refuses an option, and a function that makes its writer. The text
// formats share one writer, steered by a constant style, while npy has a writer of its own.
// Callers look up a format, make the writer, then take Begin, one Append per row and End, in that
// order. Column names and values come from ColumnNames and FieldOf for both writers, so this array
// and the one in FieldOf must keep the same order.
constexpr const char* kColumns[] = {"alpha", "beta", "R1", "R2", "R1_exact", "R2_exact"};

// What sets one text format apart from the others.
struct TextStyle {
    char separator;
    char commaSeparator;  // with --decimal-comma: a spreadsheet in a comma locale reads ';' in csv
    const char* lineEnd;
    const char* missing;  // what the format's readers take for a missing value
    bool keyed;           // each row an object of "name":value (JSON)
    bool blockBreaks;     // a blank line before each beta block but the first (gnuplot's splot)
    // The lines before the first row.
    std::string (*header)(const FormatOptions& options, char separator, const char* lineEnd);
};

// Without the exact columns and with ';' as the separator this gives "alpha;beta;R1;R2" and the
// line end. An empty line marks the first name, which works because no column name is empty.
std::string ColumnLine(const FormatOptions& options, char separator, const char* lineEnd) {
    std::string line;
    for (const char* name : ColumnNames(options.exact)) {
        if (!line.empty()) line += separator;
        line += name;
    }
    return line + lineEnd;
}

// Each line starts with '#', the column names too, so gnuplot skips them all as comments. The
// period is written with the table's own decimal mark, and the line on the integrals appears only
// when their columns do.
std::string GnuplotComments(const FormatOptions& options, char /*separator*/, const char* /*lineEnd*/) {
    return "# kvadrel-tab " KVADREL_VERSION "\n# R1 and R2 by the midpoint rule over " + std::to_string(NodeCount) +
           " nodes of the period " + FormatShortest(Period, options.decimalComma ? U',' : U'.') +
           ", in 80-bit extended precision\n" +
           (options.exact ? "# R1_exact and R2_exact: the integrals over [0, 2*pi] themselves, correctly rounded\n"
                          : "") +
           "# " + ColumnLine(options, ' ', "\n");
}

std::string NoHeader(const FormatOptions& /*options*/, char /*separator*/, const char* /*lineEnd*/) {
    return {};
}

// A tab cannot be mistaken for a decimal mark, so the separator stays the same with a decimal
// comma; the space of gnuplot's style does as well.
constexpr TextStyle kTsv{'\t', '\t', "\n", "NaN", false, false, ColumnLine};
constexpr TextStyle kCsv{',', ';', "\r\n", "", false, false, ColumnLine};  // RFC 4180 ends records with CRLF
constexpr TextStyle kGnuplot{' ', ' ', "\n", "NaN", false, true, GnuplotComments};
constexpr TextStyle kJsonl{',', ',', "\n", "null", true, false, NoHeader};

class TextWriter : public TableWriter {
public:
    // The style is kept by reference, so it must outlive the writer; the constants above last as
    // long as the program. The options are copied. Mark and separator are settled together here,
    // because a comma for both would make the fields run into each other.
    TextWriter(const TextStyle& style, const FormatOptions& options)
        : style_(style),
          options_(options),
          decimalMark_(options.decimalComma ? U',' : U'.'),
          separator_(options.decimalComma ? style.commaSeparator : style.separator) {}

    std::string Begin() override { return style_.header(options_, separator_, style_.lineEnd); }

    void Append(std::string& out, const Row& row) override {
        // The break belongs before a block, not after it, so the table neither starts nor ends
        // with a blank line. If rows 1 and 4 start blocks, only row 4 gets one.
        if (style_.blockBreaks && row.startsBlock && !firstRow_) out += '\n';
        firstRow_ = false;
        if (style_.keyed) out += '{';
        const std::span<const char* const> columns = ColumnNames(options_.exact);
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (column > 0) out += separator_;
            if (style_.keyed) {
                out += '"';
                out += columns[column];
                out += "\":";
            }
            const Field field = FieldOf(row, column);
            // Presence is tested before the value is used, since FieldOf fills in a value even for
            // a field that is missing.
            if (!field.present) {
                out += style_.missing;
            } else if (column < 2 || options_.digits == 0) {
                // α and β are written in their shortest form whatever number of digits is asked
                // for; 0 digits asks for the same for the results. With 7 digits, columns 0 and 1
                // come through here and the others go to FormatSignificant.
                out += FormatShortest(field.value, decimalMark_);
            } else if (options_.digits == 5) {
                out += FormatResult(field.value, decimalMark_);  // the window's text, rounded in its two steps
            } else {
                out += FormatSignificant(field.value, options_.digits, decimalMark_);  // rounded once
            }
        }
        if (style_.keyed) out += '}';
        out += style_.lineEnd;
    }

    // A text table has nothing to add after its last row and no header to rewrite, unlike npy,
    // whose header holds the row count.
    Ending End() override { return {}; }

private:
    const TextStyle& style_;
    FormatOptions options_;
    char32_t decimalMark_;
    char separator_;
    bool firstRow_ = true;
};

// Binds a style at compile time, so that each instance has the same signature as MakeNpyWriter and
// can stand in the same place in the table. A reference as template argument needs an object of
// static storage, which the namespace constants are.
template <const TextStyle& style>
std::unique_ptr<TableWriter> MakeTextWriter(const FormatOptions& options) {
    return std::make_unique<TextWriter>(style, options);
}

// The one list of the formats, the default first. To add one: a line here, its writer, its
// help line's translation, and its reader in tests/cli/kvadrel_tab_test.py (see the README).
const TableFormat kFormats[] = {
    {"tsv",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Tab-separated text: a header line with the columns alpha, beta, R1, R2, then a line "
                            "per row; a missing value is NaN."),
     nullptr, nullptr, false, MakeTextWriter<kTsv>},
    {"csv",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Comma-separated values as in RFC 4180 (lines end in CRLF), with the same header; "
                            "';' between the fields with --decimal-comma; a missing value is an empty field."),
     nullptr, nullptr, false, MakeTextWriter<kCsv>},
    {"gnuplot",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "For gnuplot: # comments with the version, the method and the columns, then the "
                            "fields separated by spaces, a blank line between β blocks; a missing value is NaN."),
     nullptr, nullptr, false, MakeTextWriter<kGnuplot>},
    {"jsonl",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "A JSON object per row, its keys the columns' names; a missing value is null."),
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "JSON numbers take a full stop"), nullptr, false, MakeTextWriter<kJsonl>},
    {"npy",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "numpy's .npy file, for numpy.load: a structured array with a field for each column, "
                            "the 80-bit values themselves as longdouble (<f16, x86-64's); a missing value is "
                            "NaN. Only into a file named with -o: its header, written last, holds the count of "
                            "rows."),
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "it holds the 80-bit values themselves, not their texts"),
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "it holds the 80-bit values themselves, not their texts"), true,
     MakeNpyWriter},
};

}  // namespace

std::span<const TableFormat> TableFormats() {
    return kFormats;
}

const TableFormat* FindFormat(std::string_view name) {
    // The name must match in full and in case; anything else gives null, which the caller has to
    // check.
    const auto found = std::ranges::find(kFormats, name, &TableFormat::name);
    return found == std::end(kFormats) ? nullptr : &*found;
}

const TableFormat& FormatOf(const FormatOptions& options) {
    // Without a chosen format the first entry counts, so reordering the table changes the default,
    // now tsv.
    return options.format != nullptr ? *options.format : kFormats[0];
}

// The argument selects one of the members that hold a reason for refusing an option; only formats
// with a reason there are listed. For the member where jsonl says that JSON takes a full stop, the
// result is "jsonl, npy"; a null argument lists every format.
std::string FormatNames(const char* TableFormat::*refusing) {
    std::string names;
    for (const TableFormat& format : kFormats) {
        if (refusing != nullptr && format.*refusing == nullptr) continue;
        if (!names.empty()) names += ", ";
        names += format.name;
    }
    return names;
}

std::unique_ptr<TableWriter> MakeTableWriter(const FormatOptions& options) {
    return FormatOf(options).writer(options);
}

std::span<const char* const> ColumnNames(bool exact) {
    // The exact columns stand last in the array, so leaving them out is just a shorter prefix. The
    // span points into static storage and stays valid.
    return std::span(kColumns).first(exact ? 6 : 4);
}

// The column must be below 6, as the array is indexed unchecked. α and β are always present, R1
// and R2 depend on failed, the exact pair on exactFailed. When only failed is set, column 3 is
// missing but column 4 is there.
Field FieldOf(const Row& row, std::size_t column) {
    const Extended values[] = {row.alpha, row.beta, row.rms1, row.rms2, row.exactRms1, row.exactRms2};
    // The integrals are there where the legacy rule overflows.
    return {values[column], column < 2 || (column < 4 ? !row.failed : !row.exactFailed)};
}

}  // namespace kvadrel::tab
