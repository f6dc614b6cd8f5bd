// The command line: what the options mean, their checks before any work starts, and the help.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "kvadrel/core.h"
#include "plot.h"
#include "row_format.h"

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
};

struct Options {
    std::vector<ValueRange> alphas;
    std::vector<ValueRange> betas;
    QString input;  // -i: empty for the ranges
    FormatOptions format;
    QString output;  // -o: empty or "-" for standard output
    int jobs = 1;
    QString plot;  // empty for none
    PlotFormat plotFormat = PlotFormat::Svg;
    PlotStyle plotStyle;
    bool force = false;

    // Whether the table is written to standard output (a plot alone writes it nowhere).
    bool TableOnStandardOutput() const;
    bool TableWritten() const { return plot.isEmpty() || !output.isEmpty(); }
};

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    QString text;  // the help or the version, for standard output
    Options options;
};

// arguments as QCoreApplication::arguments() gives them, the program's name first.
// Throws UsageError.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace kvadrel::tab
