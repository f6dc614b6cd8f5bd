#include "program.h"

#include <unistd.h>

#include <QGuiApplication>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "interrupt.h"
#include "kvadrel/project.h"
#include "options.h"
#include "output.h"
#include "plot.h"
#include "row_format.h"
#include "rows.h"
#include "runner.h"
#include "standard_streams.h"
#include "text.h"

namespace kvadrel::tab {

namespace {

// Qt's own notes (a missing XDG_RUNTIME_DIR under the display-less platform) are no business of
// the user's; its errors are.
void ReportQtErrorsOnly(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    const QByteArray line = "kvadrel-tab: " + message.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

// Only a plot needs fonts, and so Qt Gui; its platform is then the one that needs no display.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[], bool plot) {
    if (!plot) return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

void WriteStandardOutput(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    while (!rest.empty()) {
        const ssize_t written = write(STDOUT_FILENO, rest.data(), rest.size());
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::unique_ptr<RowSource> OpenSource(const Options& options) {
    if (!options.input.empty()) return std::make_unique<InputSource>(options.input);
    return std::make_unique<GridSource>(options.alphas, options.betas);
}

std::unique_ptr<Output> OpenOutput(const Options& options) {
    if (!options.TableWritten()) return NoOutput();
    if (options.TableOnStandardOutput()) return StandardOutput();
    return FileOutput(options.output);
}

QString Shortest(Extended value) {
    return QString::fromStdString(FormatShortest(value, U'.'));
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
            if (!row.unreadable.isEmpty()) {
                console.Message(row.unreadable);
                someRowsFailed = true;
                continue;
            }
            if (row.failed) {
                console.Message(Text::tr("α = %1, β = %2: floating point overflow; R1 and R2 are missing in its row")
                                    .arg(Shortest(row.alpha), Shortest(row.beta)));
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
    return someRowsFailed ? kSomeRowsFailed : kAllRowsWritten;
}

}  // namespace

int Main(int argc, char* argv[]) {
    GuardStandardStreams();
    InstallSignalHandlers();
    qInstallMessageHandler(ReportQtErrorsOnly);
    // The bytes as given, before Qt Gui takes its own options out of argv.
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv, MentionsPlot(arguments));
    QCoreApplication::setApplicationName(QStringLiteral("kvadrel-tab"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVADREL_VERSION));
    InstallTranslations();

    Console console(false);
    try {
        const CommandLine line = ParseCommandLine(arguments);
        if (line.request != CommandLine::Request::Run) {
            WriteStandardOutput(line.text);
            return kAllRowsWritten;
        }
        console.ShowProgress(Console::ProgressWanted(line.options.TableOnStandardOutput()));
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
