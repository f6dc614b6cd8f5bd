// SPDX-License-Identifier: MIT
// The command line: what the options mean, their checks before any work starts, and the help.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kvadrel/table/plot_file.h"
#include "kvadrel/table/row_format.h"
#include "kvadrel/value_range.h"

namespace kvadrel::tab {

// Larger tables need --force: a slip of a digit in a step should not start hours of work.
inline constexpr std::uint64_t kRowLimit = 1'000'000;

// The exit statuses that --help lists. An interrupted run and a closed output pipe end by their
// signal instead (130 and 141 in a shell).
enum ExitStatus : int {
    kAllRowsWritten = 0,
    kSomeRowsFailed = 1,
    kUsageError = 2,
    kFileError = 3,
    kUnexpectedFailure = 4,
};

struct Options {
    std::vector<ValueRange> alphas;
    std::vector<ValueRange> betas;
    // The file names are bytes, as the system takes them: -i and -o, empty when not given
    // ("-" for standard input and output), and --plot, empty for none.
    std::string input;
    FormatOptions format;
    std::string output;
    int jobs = 1;
    std::string plot;
    PlotFormat plotFormat = PlotFormat::Svg;
    plot::PlotStyle plotStyle;
    bool force = false;

    // Whether the table is written to standard output (a plot alone writes it nowhere).
    bool TableOnStandardOutput() const;
    bool TableWritten() const { return plot.empty() || !output.empty(); }
};

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    std::string text;  // the help or the version, for standard output
    Options options;
};

// Why -o FILE is needed: the format writes its header last, into a file it can go back in.
std::string FileOnly(const TableFormat& format);

// arguments as main() gets them, the program's name first. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the arguments give --plot, in any form the parser takes.
bool MentionsPlot(const std::vector<std::string>& arguments);

}  // namespace kvadrel::tab
