// SPDX-License-Identifier: MIT
#include "cli/program.h"

#include <clocale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/plot.h"
#include "cli/row_format.h"
#include "cli/rows.h"
#include "cli/runner.h"
#include "cli/standard_streams.h"
#include "cli/terminal.h"
#include "cli/text.h"
#include "kvadrel/project.h"

namespace kvadrel::tab {

namespace {

std::unique_ptr<RowSource> OpenSource(const Options& options) {
    if (!options.input.empty()) return std::make_unique<InputSource>(options.input);
    return std::make_unique<GridSource>(options.alphas, options.betas);
}

std::unique_ptr<Output> OpenOutput(const Options& options) {
    if (!options.TableWritten()) return NoOutput();
    if (options.TableOnStandardOutput()) return StandardOutput();
    return FileOutput(options.output);
}

std::string Shortest(Extended value) {
    return FormatShortest(value, U'.');
}

int WriteTable(const Options& options, Console& console) {
    const std::unique_ptr<RowSource> source = OpenSource(options);
    std::unique_ptr<Output> output = OpenOutput(options);
    std::unique_ptr<Output> plotFile = options.plot.empty() ? nullptr : OpenPlotFile(options.plot);
    RowFormatter formatter(options.format);
    PlotData plot;
    bool someRowsFailed = false;

    Output::Result written = output->Write(formatter.Header());
    auto consume = [&](std::vector<Row>& rows) {
        std::string text;
        for (const Row& row : rows) {
            if (!row.unreadable.empty()) {
                console.Message(row.unreadable);
                someRowsFailed = true;
                continue;
            }
            if (row.failed) {
                console.Message(
                    Fill(Text::tr("α = %1, β = %2: floating point overflow; R1 and R2 are missing in its row"),
                         {Shortest(row.alpha), Shortest(row.beta)}));
                someRowsFailed = true;
            }
            formatter.Append(text, row);
            if (!options.plot.empty()) plot.Add(row);
        }
        written = output->Write(text);
        return written == Output::Result::Written;
    };
    const RunEnd end =
        written == Output::Result::Written ? RunTable(*source, options.jobs, consume, console) : RunEnd::Stopped;
    console.Done();

    if (end == RunEnd::Interrupted || Interrupted() || written == Output::Result::Closed) {
        // Neither the -o file nor the plot is created.
        output.reset();
        plotFile.reset();
        if (written == Output::Result::Closed) EndByClosedPipe();
        EndByInterruption();
    }
    if (written == Output::Result::Failed || !output->Finish()) {
        console.Message(output->ErrorText());
        return kFileError;
    }
    if (plotFile) WritePlot(*plotFile, options.plotFormat, plot, options.plotStyle);
    // Both files appear together or neither does: a signal that comes while the plot is drawn
    // takes the finished table away too.
    const Output* failed = nullptr;
    if (!UnlessInterrupted([&] {
            if (!output->Commit()) {
                failed = output.get();
            } else if (plotFile && !plotFile->Commit()) {
                failed = plotFile.get();
            }
        })) {
        EndByInterruption();
    }
    if (failed) {
        console.Message(failed->ErrorText());
        return kFileError;
    }
    return someRowsFailed ? kSomeRowsFailed : kAllRowsWritten;
}

// The help or the version: a write that fails is named, as a table's is.
int WriteText(const std::string& text, Console& console) {
    if (StandardStreamClosed(1)) {
        console.Message(Text::tr("standard output is closed"));
        return kFileError;
    }
    int error = 0;
    switch (WriteTextToStandardOutput(text, error)) {
        case FileWriter::Result::Written:
            return kAllRowsWritten;
        case FileWriter::Result::Closed:
            EndByClosedPipe();
        case FileWriter::Result::Failed:
            break;
    }
    console.Message(CannotWrite(Text::tr("standard output"), error));
    return kFileError;
}

}  // namespace

int Main(const std::vector<std::string>& arguments) {
    GuardStandardStreams();
    InstallSignalHandlers();
#ifndef _WIN32
    // The C library's error texts in the user's language; numbers never go through the locale.
    std::setlocale(LC_ALL, "");
#endif

    Console console(false);
    try {
        const CommandLine line = ParseCommandLine(arguments);
        if (line.request != CommandLine::Request::Run) return WriteText(line.text, console);
        console.StartRun(Console::ProgressWanted(line.options.TableOnStandardOutput()));
        return WriteTable(line.options, console);
    } catch (const UsageError& error) {
        console.Message(error.message);
        return kUsageError;
    } catch (const FileError& error) {
        console.Done();
        if (Interrupted()) EndByInterruption();
        console.Message(error.message);
        return kFileError;
    }
}

}  // namespace kvadrel::tab
