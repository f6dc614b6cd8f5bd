// SPDX-License-Identifier: MIT
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "help_text.h"
#include "kvadrel/number_text.h"
#include "kvadrel/project.h"
#include "kvadrel/table/arguments.h"
#include "kvadrel/table/rows.h"
#include "kvadrel/table/text.h"
#include "kvadrel/value_range.h"
#include "option_table.h"

namespace kvadrel::tab {

namespace {

// The long options that a name given after "--" stands for, as getopt_long reads it: the one
// named in full, or else every one it abbreviates.
std::vector<const OptionDefinition*> Matching(std::string_view name) {
    std::vector<const OptionDefinition*> found;
    for (const OptionDefinition& option : kOptions) {
        const std::string_view full(option.name);
        if (full == name) return {&option};
        if (full.starts_with(name)) found.push_back(&option);
    }
    return found;
}

// What getopt_long refused in `element`, "--name" or "--name=value", said in our words.
Message LongOptionProblem(std::string_view element) {
    const std::string_view given = element.substr(0, element.find('='));
    const std::vector<const OptionDefinition*> found = Matching(given.substr(2));
    if (found.empty()) return Fill(Text::tr("unknown option %1"), {QuotedUserText(given)});
    if (found.size() > 1) {
        std::string names;
        for (const OptionDefinition* option : found)
            names += (names.empty() ? "--" : ", --") + std::string(option->name);
        return Fill(Text::tr("ambiguous option %1: it could be %2"), {QuotedUserText(given), names});
    }
    const std::string name = std::string("--") + found.front()->name;
    if (found.front()->value == nullptr) return Fill(Text::tr("%1 takes no value"), {name});
    return Fill(Text::tr("%1 needs a value"), {name});
}

std::string ShortOptions() {
    // "-": operands come back in their place, so that POSIXLY_CORRECT cannot end the options at
    // the first one; ":": getopt_long reports nothing itself.
    std::string letters = "-:";
    for (const OptionDefinition& option : kOptions) {
        if (!HasLetter(option)) continue;
        letters += static_cast<char>(option.key);
        if (option.value != nullptr) letters += ':';
    }
    return letters;
}

std::vector<option> LongOptions() {
    std::vector<option> options;
    for (const OptionDefinition& o : kOptions) {
        options.push_back({o.name, o.value != nullptr ? required_argument : no_argument, nullptr, o.key});
    }
    options.push_back({});
    return options;
}

// Each option's values in the order given; an option without a value has an empty one.
using Given = std::map<int, std::vector<std::string>>;

struct Scanned {
    Given given;
    std::optional<std::string> operand;  // the first, which is an error unless help is asked for
};

Scanned Scan(const std::vector<std::string>& arguments) {
    // getopt_long takes a writable argv.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());
    const std::string letters = ShortOptions();
    const std::vector<option> longs = LongOptions();

    Scanned scanned;
    opterr = 0;
    optind = 0;  // starts afresh, in glibc as in MinGW-w64
    for (;;) {
        // Operands stay in place, and optind moves past an element only once it is read, so the
        // element read next is the one at optind (0 is a fresh start at 1).
        const char* const next = argv[static_cast<std::size_t>(std::max(optind, 1))];
        const std::string_view element = next != nullptr ? next : "";
        const int key = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (key == -1) break;
        if (key == '?' || key == ':') {
            if (element.starts_with("--")) throw UsageError{LongOptionProblem(element)};
            const std::string name{'-', static_cast<char>(optopt)};
            if (key == ':') throw UsageError{Fill(Text::tr("%1 needs a value"), {VisibleUserText(name)})};
            throw UsageError{Fill(Text::tr("unknown option %1"), {QuotedUserText(name)})};
        }
        if (key == 1) {
            if (!scanned.operand) scanned.operand = optarg;
            continue;
        }
        scanned.given[key].push_back(optarg != nullptr ? optarg : "");
    }
    if (optind < argc && !scanned.operand) scanned.operand = argv[static_cast<std::size_t>(optind)];  // after "--"
    return scanned;
}

int ReadWholeNumber(const std::string& option, const std::string& bytes, int low, int high) {
    // A sign and decimal digits, with blanks around them as around every number and count.
    std::string_view text = TrimBlanks(bytes);
    // A '+' is taken where from_chars takes a '-': right before the digits.
    if (text.starts_with('+') && text.size() > 1 && !IsBlank(text[1])) text.remove_prefix(1);
    const std::optional<int> value = ParseWholeNumber<int>(text);
    if (!value || *value < low || *value > high) {
        throw UsageError{
            Fill(Text::tr("%1: %2 is not a whole number from %3 to %4"), {option, QuotedUserText(bytes), low, high})};
    }
    return *value;
}

std::vector<ValueRange> ReadRanges(const std::string& option, const std::vector<std::string>& texts) {
    std::vector<ValueRange> ranges;
    for (const std::string& text : texts) {
        try {
            ranges.push_back(ReadRange(text));
        } catch (const UsageError& error) {
            throw UsageError{Fill(Text::tr("%1 %2: %3"), {option, QuotedUserText(text), std::string(error.what())})};
        }
    }
    return ranges;
}

const TableFormat* ReadFormat(const std::string& text) {
    const TableFormat* format = FindFormat(text);
    if (format == nullptr) {
        throw UsageError{
            Fill(Text::tr("-f: unknown format %1; the formats are %2"), {QuotedUserText(text), FormatNames()})};
    }
    return format;
}

// What the format does not take: an option given with it, or a table that would go to standard
// output where it needs a file.
void CheckFormat(const Options& options, const Given& given) {
    const TableFormat& format = FormatOf(options.format);
    for (const auto& [key, refusal] :
         {std::pair{kDecimalComma, format.refusesDecimalComma}, std::pair{kDigits, format.refusesDigits}}) {
        if (refusal != nullptr && given.contains(key)) {
            throw UsageError{
                Fill(Text::tr("%1 does not go with %2: %3"), {NameOf(key), format.name, Text::tr(refusal)})};
        }
    }
    if (format.needsSeekableFile && options.TableOnStandardOutput()) throw UsageError{FileOnly(format)};
}

// One to five decimal digits; 0 for anything else.
int ReadSide(std::string_view text) {
    int value = 0;
    const char* const end = text.data() + text.size();
    const bool digits = !text.empty() && text.size() <= 5 && text.front() != '+' && text.front() != '-';
    if (!digits || std::from_chars(text.data(), end, value).ptr != end) return 0;
    return value;
}

// lupdate takes a qualified return type for the class of a member.
using plot::PlotSize;

PlotSize ReadSize(const std::string& bytes) {
    const std::size_t x = bytes.find('x');
    const std::string_view text = bytes;
    const int width = x != std::string::npos ? ReadSide(text.substr(0, x)) : 0;
    const int height = x != std::string::npos ? ReadSide(text.substr(x + 1)) : 0;
    if (width < 200 || height < 150 || width > 20000 || height > 20000) {
        throw UsageError{
            Fill(Text::tr("--size: %1 is not WIDTHxHEIGHT from 200x150 to 20000x20000"), {QuotedUserText(bytes)})};
    }
    return {width, height};
}

std::uint64_t TotalCount(const std::vector<ValueRange>& ranges) {
    return GridSource::RowCount(ranges, {ValueRange::Single(0)}).value_or(UINT64_MAX);
}

void CheckPlot(const Options& options) {
    if (!options.input.empty()) throw UsageError{Text::tr("--plot needs the ranges -a and -b, not -i")};
    const std::uint64_t betas = TotalCount(options.betas);
    if (betas > plot::kMaxPlotBetas) {
        throw UsageError{
            Fill(Text::tr("--plot draws at most %1 values of β, and this table has %2"), {plot::kMaxPlotBetas, betas})};
    }
    const std::uint64_t alphas = TotalCount(options.alphas);
    if (alphas < 2 || alphas > plot::kMaxPlotPoints) {
        throw UsageError{Fill(Text::tr("--plot draws from 2 to %1 values of α, and this table has %2"),
                              {plot::kMaxPlotPoints, alphas})};
    }
    CheckPlotAlphas(options.alphas);
}

void CheckTable(const Options& options) {
    if (!options.input.empty()) return;
    const std::optional<std::uint64_t> rows = GridSource::RowCount(options.alphas, options.betas);
    if (!rows) throw UsageError{Text::tr("the table has more rows than can be counted")};
    if (*rows > kRowLimit && !options.force) {
        throw UsageError{
            Fill(Text::tr("the table has %1 rows, more than %2; add --force to compute it"), {*rows, kRowLimit})};
    }
}

// The last value given, as with every option that is not repeated; empty when not given.
std::string Last(const Given& given, int key) {
    const auto found = given.find(key);
    return found == given.end() ? std::string() : found->second.back();
}

// A file option given an empty name is a slip, not a request for the default.
void CheckFileNames(const Given& given) {
    for (const int key : {kInput, kOutput, kPlot}) {
        const auto found = given.find(key);
        if (found == given.end()) continue;
        for (const std::string& name : found->second) {
            if (name.empty()) throw UsageError{Fill(Text::tr("%1: the file name is empty"), {NameOf(key)})};
        }
    }
}

}  // namespace

Message FileOnly(const TableFormat& format) {
    return Fill(Text::tr("-f %1 writes its header last, so only into a file named with -o: not to standard output, "
                         "a pipe, a terminal or a device"),
                {format.name});
}

bool Options::TableOnStandardOutput() const {
    return TableWritten() && (output.empty() || output == "-");
}

bool MentionsPlot(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument(arguments[i]);
        if (argument == "--") break;
        if (!argument.starts_with("--")) continue;
        const std::vector<const OptionDefinition*> found = Matching(argument.substr(2, argument.find('=') - 2));
        if (found.size() == 1 && found.front()->key == kPlot) return true;
    }
    return false;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    const Scanned scanned = Scan(arguments);
    const Given& given = scanned.given;
    CommandLine line;
    if (given.contains(kHelp)) {
        line.request = CommandLine::Request::Help;
        line.text = HelpText();
        return line;
    }
    if (given.contains(kVersion)) {
        line.request = CommandLine::Request::Version;
        line.text = "kvadrel-tab " KVADREL_VERSION "\n";
        return line;
    }
    if (scanned.operand) throw UsageError{Fill(Text::tr("unexpected argument %1"), {QuotedUserText(*scanned.operand)})};
    CheckFileNames(given);

    auto values = [&](int key) {
        const auto found = given.find(key);
        return found == given.end() ? std::vector<std::string>() : found->second;
    };
    Options& o = line.options;
    o.alphas = ReadRanges(NameOf(kAlpha), values(kAlpha));
    o.betas = ReadRanges(NameOf(kBeta), values(kBeta));
    o.input = Last(given, kInput);
    if (!o.input.empty() && (!o.alphas.empty() || !o.betas.empty())) {
        throw UsageError{Text::tr("-i takes the pairs from a file: it cannot be combined with -a or -b")};
    }
    if (o.input.empty() && o.alphas.empty()) {
        throw UsageError{Text::tr("no values: give α with -a RANGE, or pairs with -i FILE (see --help)")};
    }
    if (o.betas.empty()) o.betas.push_back(ValueRange::Single(0));

    if (given.contains(kFormat)) o.format.format = ReadFormat(Last(given, kFormat));
    if (given.contains(kDigits)) o.format.digits = ReadWholeNumber(NameOf(kDigits), Last(given, kDigits), 1, 18);
    o.format.decimalComma = given.contains(kDecimalComma);
    o.format.exact = given.contains(kExact);
    o.output = Last(given, kOutput);
    o.jobs = given.contains(kJobs) ? ReadWholeNumber(NameOf(kJobs), Last(given, kJobs), 1, 1024) : Cores();
    o.force = given.contains(kForce);
    o.plot = Last(given, kPlot);
    o.plotStyle.decimalComma = o.format.decimalComma;
    o.plotStyle.exact = o.format.exact;
    o.plotStyle.relativeError = given.contains(kRelativeError);
    if (o.plotStyle.relativeError && o.plot.empty()) {
        throw UsageError{Text::tr("--relative-error draws a plot: give --plot FILE too")};
    }
    CheckFormat(o, given);
    if (given.contains(kSize)) o.plotStyle.size = ReadSize(Last(given, kSize));
    if (!o.plot.empty()) {
        // The ending is ASCII, which the decoding keeps whatever the rest of the name is.
        const std::optional<PlotFormat> format = PlotFormatOf(o.plot);
        if (!format) {
            throw UsageError{Fill(Text::tr("--plot: %1 does not end in .svg, .png or .pdf"), {QuotedUserText(o.plot)})};
        }
        o.plotFormat = *format;
        CheckPlotFormat(o.plotFormat);
        CheckPlot(o);
    }
    CheckTable(o);
    return line;
}

}  // namespace kvadrel::tab
