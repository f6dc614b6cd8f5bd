// SPDX-License-Identifier: MIT
#include "program.h"

#include <clocale>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/extended.h"
#include "kvadrel/number_memory.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/standard_streams.h"
#include "kvadrel/platform/terminal.h"
#include "kvadrel/project.h"
#include "kvadrel/table/console.h"
#include "kvadrel/table/output.h"
#include "kvadrel/table/plot_file.h"
#include "kvadrel/table/row_format.h"
#include "kvadrel/table/rows.h"
#include "kvadrel/table/runner.h"
#include "kvadrel/table/text.h"
#include "options.h"

namespace kvadrel::tab {

namespace {

// An input file takes precedence: the alpha and beta ranges are used only when no input was named.
std::unique_ptr<RowSource> OpenSource(const Options& options) {
    if (!options.input.empty()) return std::make_unique<InputSource>(options.input);
    return std::make_unique<GridSource>(options.alphas, options.betas);
}

std::unique_ptr<Output> OpenOutput(const Options& options) {
    if (!options.TableWritten()) return NoOutput();
    if (options.TableOnStandardOutput()) return StandardOutput();  // not for a format that needs a file
    const TableFormat& format = FormatOf(options.format);
    std::unique_ptr<Output> file = FileOutput(options.output, format.needsSeekableFile);
    if (!file) throw UsageError{FileOnly(format)};
    return file;
}

// The end of a complete table, and the header that a format writes last.
Output::Result WriteEnd(Output& output, TableWriter& writer) {
    const TableWriter::Ending end = writer.End();
    const Output::Result written = output.Write(end.tail);
    if (written != Output::Result::Written || end.header.empty()) return written;
    return output.WriteAt(0, end.header);
}

// The separator is fixed to a point, so alpha and beta in messages don't follow the table's own
// format options.
std::string Shortest(Extended value) {
    return FormatShortest(value, U'.');
}

// After a complete table: the rows that the window's texts would give wrong.
Message LegacyDiffers(std::uint64_t rows, Extended firstAlpha, bool exactWritten) {
    // The count reaches tr for %n, while Fill puts in alpha for %1; a single row has its own
    // wording because "first at" would make no sense there.
    const Message count =
        rows == 1 ? Fill(Text::tr("1 row: the legacy rule's five digits differ from the integral's (at α = %1)"),
                         {Shortest(firstAlpha)})
                  : Fill(Text::tr("%n rows: the legacy rule's five digits differ from the integral's (first at α = %1)",
                                  nullptr, static_cast<long long>(rows)),
                         {Shortest(firstAlpha)});
    return count + "; " +
           (exactWritten ? Text::tr("R1_exact and R2_exact give the integral")
                         : Text::tr("--exact gives the integral"));
}

// By what the names lead to: a link, a ".." after a link or a descriptor's name can lead two
// names to one file or one stream.
void CheckTargets(const platform::FileIdentity& table, const platform::FileIdentity& plot) {
    if (!(table == plot)) return;
    if (table.stream || plot.stream) throw UsageError{Text::tr("the table and the plot cannot go to one stream")};
    throw UsageError{Text::tr("-o and --plot name the same file")};
}

// Before anything is opened or checked, so that neither is refused for another reason first.
void CheckTargets(const Options& options) {
    if (options.plot.empty() || !options.TableWritten()) return;
    CheckTargets(
        options.TableOnStandardOutput() ? platform::StandardOutputIdentity() : platform::TargetIdentity(options.output),
        platform::TargetIdentity(options.plot));
}

int WriteTable(const Options& options, Console& console) {
    CheckTargets(options);
    if (!options.plot.empty()) CheckPlotFonts();
    const std::unique_ptr<RowSource> source = OpenSource(options);
    std::unique_ptr<Output> output = OpenOutput(options);
    std::unique_ptr<Output> plotFile = options.plot.empty() ? nullptr : OpenPlotFile(options.plot);
    // Again, as they were opened: a link may have changed since.
    if (plotFile && output->Identity()) CheckTargets(*output->Identity(), *plotFile->Identity());
    const std::unique_ptr<TableWriter> writer = MakeTableWriter(options.format);
    plot::PlotData curves;
    bool someRowsFailed = false;
    std::uint64_t legacyDiffers = 0;
    Extended firstDiffering = 0;

    Output::Result written = output->Write(writer->Begin());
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
            if (row.legacyDiffers && legacyDiffers++ == 0) firstDiffering = row.alpha;
            writer->Append(text, row);
            if (!options.plot.empty()) AddToPlot(curves, row);
        }
        written = output->Write(text);
        return written == Output::Result::Written;
    };
    const RunEnd end =
        written == Output::Result::Written ? RunTable(*source, options.jobs, consume, console) : RunEnd::Stopped;
    console.Done();

    // Neither the -o file nor the plot is created: unwinding removes them.
    if (written == Output::Result::Closed) throw platform::ClosedPipe();
    if (end == RunEnd::Interrupted || platform::Interrupted()) throw platform::Interruption();
    if (end == RunEnd::Complete) written = WriteEnd(*output, *writer);
    if (written == Output::Result::Closed) throw platform::ClosedPipe();
    if (written == Output::Result::Failed || !output->Finish()) {
        console.Message(output->ErrorText());
        return kFileError;
    }
    if (plotFile) WritePlot(*plotFile, options.plotFormat, curves, options.plotStyle);
    // Both files appear together or neither does: a signal that comes while the plot is drawn
    // takes the finished table away too.
    const Output* failed = nullptr;
    if (!platform::UnlessInterrupted([&] { failed = CommitTogether(*output, plotFile.get()); })) {
        throw platform::Interruption();
    }
    if (failed) {
        console.Message(failed->ErrorText());
        return kFileError;
    }
    if (legacyDiffers > 0) console.Message(LegacyDiffers(legacyDiffers, firstDiffering, options.format.exact));
    return someRowsFailed ? kSomeRowsFailed : kAllRowsWritten;
}

// The help or the version: a write that fails is named, as a table's is.
int WriteText(const std::string& text, Console& console) {
    if (platform::StandardStreamClosed(1)) {
        console.Message(Text::tr("standard output is closed"));
        return kFileError;
    }
    int error = 0;
    // Written and Closed leave the function from inside the switch, so only Failed reaches the
    // message below, with the error code set by the call.
    switch (platform::WriteTextToStandardOutput(text, error)) {
        case platform::FileWriter::Result::Written:
            return kAllRowsWritten;
        case platform::FileWriter::Result::Closed:
            throw platform::ClosedPipe();
        case platform::FileWriter::Result::Failed:
            break;
    }
    console.Message(CannotWrite(Text::tr("standard output"), error));
    return kFileError;
}

// A failure met while the work was under way, which a signal may be the cause of.
int Failed(Console& console, const Message& message, int status) {
    console.Done();
    // The signal is checked before the message, so an error that it caused is not reported as a
    // failure of its own.
    if (platform::Interrupted()) platform::EndByInterruption();
    console.Message(message);
    return status;
}

}  // namespace

int Main(const std::vector<std::string>& arguments) {
    // Before any big number: the threads then never meet in the C library's heap.
    KeepNumberMemoryPerThread();
    platform::GuardStandardStreams();
    platform::InstallSignalHandlers();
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
    } catch (const platform::Interruption&) {
        platform::EndByInterruption();
    } catch (const platform::ClosedPipe&) {
        platform::EndByClosedPipe();
    } catch (const UsageError& error) {
        console.Message(error.what());
        return kUsageError;
    } catch (const FileError& error) {
        return Failed(console, error.what(), kFileError);
    } catch (const std::bad_alloc&) {
        return Failed(console, Text::tr("out of memory"), kUnexpectedFailure);
    } catch (const std::exception& error) {
        return Failed(console, Fill(Text::tr("unexpected failure: %1"), {error.what()}), kUnexpectedFailure);
    } catch (...) {
        return Failed(console, Text::tr("unexpected failure"), kUnexpectedFailure);
    }
}

}  // namespace kvadrel::tab
