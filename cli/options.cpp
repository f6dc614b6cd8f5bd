#include "options.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include "arguments.h"
#include "kvadrel/project.h"
#include "rows.h"
#include "text.h"

namespace kvadrel::tab {

namespace {

QString Synopsis() {
    return Text::tr(
        "Tables and plots of Kvadrel's R1 and R2 over ranges of α and β.\n"
        "\n"
        "  kvadrel-tab [options] -a RANGE [-a RANGE]... [-b RANGE]...\n"
        "  kvadrel-tab [options] -i FILE\n"
        "  kvadrel-tab --help | --version");
}

QString Epilog() {
    return Text::tr(
               "\n"
               "RANGE is one value X; START:STEP:STOP, the values START + i*STEP for\n"
               "i = 0, 1, ... up to STOP, as in Octave (0:0.1:1 is 0, 0.1, ..., 1; a negative\n"
               "STEP counts down), each the exact decimal rounded once (0:0.01:0.1 has 0.05\n"
               "itself, 0:0.001:1 ends at 1); START:STOP, with a step of 1; or START:STOP/N,\n"
               "N values from START to STOP, both included. The table has a row for every\n"
               "pair (α, β), β in the outer loop. Tables of more than %1 rows need --force.\n"
               "\n"
               "FILE holds one pair \"α β\" per line, separated by blanks; blank lines and lines\n"
               "that start with # are skipped; \"-\" is standard input.\n"
               "\n"
               "Numbers are read and written with a full stop as the decimal mark, whatever\n"
               "the locale, and the table does not depend on -j: the same command gives the\n"
               "same bytes everywhere. By default every number is the shortest text that reads\n"
               "back to the exact 80-bit value; -d changes R1 and R2 only. tsv and csv begin\n"
               "with the header alpha, beta, R1, R2; gnuplot begins with # comments and leaves\n"
               "a blank line between β blocks; jsonl has an object per row. A row whose\n"
               "calculation fails keeps its place with R1 and R2 missing: NaN in tsv and\n"
               "gnuplot, an empty field in csv, null in jsonl.\n"
               "\n"
               "Exit status:\n"
               "  0    every row was computed and written\n"
               "  1    some rows failed (R1 and R2 missing) or some input lines could not be\n"
               "       read (skipped); each is named on standard error\n"
               "  2    usage error: a bad option or range, or a table refused; nothing done\n"
               "  3    a file could not be read or written (a full disk, for example)\n"
               "  130  interrupted (Ctrl-C): the rows written are complete, and a file named\n"
               "       with -o or --plot is not created\n"
               "A closed output pipe (| head) ends the run quietly, as it ends other tools.\n")
        .arg(kRowLimit);
}

struct Parser {
    QCommandLineParser parser;
    // Our own rather than Qt's: Qt's help option adds --help-all, about options this tool lacks.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, Text::tr("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               Text::tr("Show the version and exit.")};
    QCommandLineOption alpha{{QStringLiteral("a"), QStringLiteral("alpha")},
                             Text::tr("Values of α: X, START:STEP:STOP, START:STOP or START:STOP/N. May be repeated."),
                             QStringLiteral("RANGE")};
    QCommandLineOption beta{{QStringLiteral("b"), QStringLiteral("beta")},
                            Text::tr("Values of β, as for -a; the default is 0. May be repeated."),
                            QStringLiteral("RANGE")};
    QCommandLineOption input{{QStringLiteral("i"), QStringLiteral("input")},
                             Text::tr("Read the pairs \"α β\" from FILE instead (\"-\": standard input)."),
                             QStringLiteral("FILE")};
    QCommandLineOption format{{QStringLiteral("f"), QStringLiteral("format")},
                              Text::tr("Output format: tsv (the default), csv, gnuplot or jsonl."),
                              QStringLiteral("FORMAT")};
    QCommandLineOption digits{{QStringLiteral("d"), QStringLiteral("digits")},
                              Text::tr("Write R1 and R2 with N significant digits (1 to 18); -d 5 gives the "
                                       "window's texts; every other N is rounded once from the exact value."),
                              QStringLiteral("N")};
    QCommandLineOption decimalComma{QStringLiteral("decimal-comma"),
                                    Text::tr("Write a comma as the decimal mark, and ';' between csv fields "
                                             "(not with jsonl)."),
                                    QString()};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              Text::tr("Write the table to FILE, which appears only once it is complete "
                                       "(\"-\": standard output)."),
                              QStringLiteral("FILE")};
    QCommandLineOption jobs{
        {QStringLiteral("j"), QStringLiteral("jobs")},
        Text::tr("Compute on N threads; the default is %1, the number of cores here.").arg(QThread::idealThreadCount()),
        QStringLiteral("N")};
    QCommandLineOption plot{QStringLiteral("plot"),
                            Text::tr("Draw R1 and R2 against α, a pair of curves for each β (at most %1), "
                                     "into FILE.svg, .png or .pdf. The table is then written only with -o.")
                                .arg(kMaxPlotBetas),
                            QStringLiteral("FILE")};
    QCommandLineOption size{QStringLiteral("size"),
                            Text::tr("The plot's size in pixels (points for PDF); the default is 800x500."),
                            QStringLiteral("WxH")};
    QCommandLineOption force{QStringLiteral("force"), Text::tr("Compute tables of more than %1 rows.").arg(kRowLimit),
                             QString()};

    Parser() {
        parser.setApplicationDescription(Synopsis());
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        for (const QCommandLineOption* option : {&help, &version, &alpha, &beta, &input, &format, &digits,
                                                 &decimalComma, &output, &jobs, &plot, &size, &force}) {
            parser.addOption(*option);
        }
    }
};

int ReadWholeNumber(const QString& option, const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) {
        throw UsageError{Text::tr("%1: '%2' is not a whole number from %3 to %4").arg(option, text).arg(low).arg(high)};
    }
    return value;
}

std::vector<ValueRange> ReadRanges(const QString& option, const QStringList& texts) {
    std::vector<ValueRange> ranges;
    for (const QString& text : texts) {
        try {
            ranges.push_back(ReadRange(text.toStdString()));
        } catch (const UsageError& error) {
            throw UsageError{Text::tr("%1 '%2': %3").arg(option, text, error.message)};
        }
    }
    return ranges;
}

Format ReadFormat(const QString& text) {
    const struct {
        const char* name;
        Format format;
    } formats[] = {{"tsv", Format::Tsv}, {"csv", Format::Csv}, {"gnuplot", Format::Gnuplot}, {"jsonl", Format::Jsonl}};
    for (const auto& known : formats) {
        if (text == QLatin1String(known.name)) return known.format;
    }
    throw UsageError{Text::tr("-f: unknown format '%1'; tsv, csv, gnuplot or jsonl").arg(text)};
}

QSize ReadSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 200 || height < 150 || width > 20000 || height > 20000) {
        throw UsageError{Text::tr("--size: '%1' is not WIDTHxHEIGHT from 200x150 to 20000x20000").arg(text)};
    }
    return {width, height};
}

std::uint64_t TotalCount(const std::vector<ValueRange>& ranges) {
    return GridSource::RowCount(ranges, {ValueRange::Single(0)}).value_or(UINT64_MAX);
}

void CheckPlot(const Options& options) {
    if (!options.input.isEmpty()) throw UsageError{Text::tr("--plot needs the ranges -a and -b, not -i")};
    if (!options.TableOnStandardOutput() &&
        QFileInfo(options.output).absoluteFilePath() == QFileInfo(options.plot).absoluteFilePath()) {
        throw UsageError{Text::tr("-o and --plot name the same file")};
    }
    const std::uint64_t betas = TotalCount(options.betas);
    if (betas > kMaxPlotBetas) {
        throw UsageError{
            Text::tr("--plot draws at most %1 values of β, and this table has %2").arg(kMaxPlotBetas).arg(betas)};
    }
    const std::uint64_t alphas = TotalCount(options.alphas);
    if (alphas < 2 || alphas > kMaxPlotPoints) {
        throw UsageError{
            Text::tr("--plot draws from 2 to %1 values of α, and this table has %2").arg(kMaxPlotPoints).arg(alphas)};
    }
}

void CheckTable(const Options& options) {
    if (!options.input.isEmpty()) return;
    const std::optional<std::uint64_t> rows = GridSource::RowCount(options.alphas, options.betas);
    if (!rows) throw UsageError{Text::tr("the table has more rows than can be counted")};
    if (*rows > kRowLimit && !options.force) {
        throw UsageError{
            Text::tr("the table has %1 rows, more than %2; add --force to compute it").arg(*rows).arg(kRowLimit)};
    }
}

}  // namespace

bool Options::TableOnStandardOutput() const {
    return TableWritten() && (output.isEmpty() || output == QLatin1String("-"));
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments)) throw UsageError{p.parser.errorText()};
    CommandLine line;
    if (p.parser.isSet(p.help)) {
        line.request = CommandLine::Request::Help;
        // Qt names the program as it was called, path and all; the usage line names it plainly.
        QString help = p.parser.helpText();
        const QString called = arguments.isEmpty() ? QString() : arguments.constFirst();
        const qsizetype at = called.isEmpty() ? -1 : help.indexOf(called);
        if (at >= 0) help.replace(at, called.size(), QStringLiteral("kvadrel-tab"));
        line.text = help + Epilog();
        return line;
    }
    if (p.parser.isSet(p.version)) {
        line.request = CommandLine::Request::Version;
        line.text = QStringLiteral("kvadrel-tab " KVADREL_VERSION "\n");
        return line;
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        throw UsageError{Text::tr("unexpected argument '%1'").arg(p.parser.positionalArguments().constFirst())};
    }

    Options& o = line.options;
    o.alphas = ReadRanges(QStringLiteral("-a"), p.parser.values(p.alpha));
    o.betas = ReadRanges(QStringLiteral("-b"), p.parser.values(p.beta));
    o.input = p.parser.value(p.input);
    if (!o.input.isEmpty() && (!o.alphas.empty() || !o.betas.empty())) {
        throw UsageError{Text::tr("-i takes the pairs from a file: it cannot be combined with -a or -b")};
    }
    if (o.input.isEmpty() && o.alphas.empty()) {
        throw UsageError{Text::tr("no values: give α with -a RANGE, or pairs with -i FILE (see --help)")};
    }
    if (o.betas.empty()) o.betas.push_back(ValueRange::Single(0));

    if (p.parser.isSet(p.format)) o.format.format = ReadFormat(p.parser.value(p.format));
    if (p.parser.isSet(p.digits))
        o.format.digits = ReadWholeNumber(QStringLiteral("-d"), p.parser.value(p.digits), 1, 18);
    o.format.decimalComma = p.parser.isSet(p.decimalComma);
    if (o.format.decimalComma && o.format.format == Format::Jsonl) {
        throw UsageError{Text::tr("--decimal-comma does not go with jsonl: JSON numbers take a full stop")};
    }
    o.output = p.parser.value(p.output);
    o.jobs = p.parser.isSet(p.jobs) ? ReadWholeNumber(QStringLiteral("-j"), p.parser.value(p.jobs), 1, 1024)
                                    : QThread::idealThreadCount();
    o.force = p.parser.isSet(p.force);
    o.plot = p.parser.value(p.plot);
    o.plotStyle.decimalComma = o.format.decimalComma;
    if (p.parser.isSet(p.size)) o.plotStyle.size = ReadSize(p.parser.value(p.size));
    if (!o.plot.isEmpty()) {
        const std::optional<PlotFormat> format = PlotFormatOf(o.plot);
        if (!format) throw UsageError{Text::tr("--plot: '%1' does not end in .svg, .png or .pdf").arg(o.plot)};
        o.plotFormat = *format;
        CheckPlot(o);
    }
    CheckTable(o);
    return line;
}

}  // namespace kvadrel::tab
