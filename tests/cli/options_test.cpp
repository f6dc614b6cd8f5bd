// SPDX-License-Identifier: MIT
// The command line as kvadrel-tab reads it, under a comma locale that must not matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kvadrel/table/row_format.h"
#include "kvadrel/table/text.h"
#include "options.h"

namespace kvadrel::tab {
namespace {

// Feeds made-up argument lists to ParseCommandLine and checks either the CommandLine it returns or
// the text of the UsageError it throws. Each list gets the program's name in front, as a real
// argument vector has it, both for Parse and for MentionsPlot. The tests mostly walk tables of
// cases, and SCOPED_TRACE names the case that failed. The test of the formats takes its
// expectations from TableFormats() itself, so a format added there is checked too. The one state
// the tests share is the POSIXLY_CORRECT environment variable, which is set for a single call.
std::vector<std::string> Arguments(const std::vector<std::string>& given) {
    std::vector<std::string> arguments{"kvadrel-tab"};
    arguments.insert(arguments.end(), given.begin(), given.end());
    return arguments;
}

CommandLine Parse(const std::vector<std::string>& given) {
    return ParseCommandLine(Arguments(given));
}

// Changes the environment of the whole process, so a test that sets the variable has to clear it
// again before the next one parses. Clearing removes the variable; it does not bring back a value
// from before the test.
void SetPosixlyCorrect(bool set) {
#ifdef _WIN32
    _putenv_s("POSIXLY_CORRECT", set ? "1" : "");
#else
    if (set) {
        setenv("POSIXLY_CORRECT", "1", 1);
    } else {
        unsetenv("POSIXLY_CORRECT");
    }
#endif
}

// Each case gives -a 1 unless it names the pairs otherwise; what is shown of the result is
// "input|output|plot|format digits comma force jobs".
TEST(CommandLine, TakesTheOptions) {
    // Every case gives the number of jobs, so none depends on its default. For example, -a1
    // -fjsonl -d5 -or.jsonl -j2 has no input and no plot, 5 digits and neither flag:
    // "|r.jsonl||jsonl 5 0 0 2". Abbreviations need only be unique: --dec cannot be --digits, and
    // --form and --forc part at their last letter. "\x01" and "5" are joined at run time because
    // in one literal the 5 would belong to the hex escape.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string options;
    } cases[] = {
        {"short, apart", {"-a", "1", "-f", "csv", "-o", "r.csv", "-j", "3"}, "|r.csv||csv 0 0 0 3"},
        {"short, joined and clustered", {"-a1", "-fjsonl", "-d5", "-or.jsonl", "-j2"}, "|r.jsonl||jsonl 5 0 0 2"},
        {"long, with = and apart",
         {"--alpha=0:1/3", "--format", "gnuplot", "--output=-", "--plot", "p.svg", "--jobs=4"},
         "|-|p.svg|gnuplot 0 0 0 4"},
        {"abbreviated", {"--al", "1", "--dec", "--form=csv", "--forc", "--j", "1"}, "|||csv 0 1 1 1"},
        {"options after the pairs' file", {"-i", "-", "-j", "2"}, "-|||tsv 0 0 0 2"},
        {"the last of a repeated option", {"-a", "1", "-o", "a", "-o", "b", "-j1"}, "|b||tsv 0 0 0 1"},
        {"file names as bytes",
         {"-a", "0:1/3", "-o", "\xff\x1b.tsv", "--plot=\xfe.svg", "-j1"},
         "|\xff\x1b.tsv|\xfe.svg|tsv 0 0 0 1"},
        {"an input file named as bytes", {"-i\xc3(", "-j1"}, "\xc3(|||tsv 0 0 0 1"},
        // -d and -j take blanks around their digits as ranges and their N do.
        {"control characters around -d and -j",
         {"-a", "1", "-d", std::string("\x01") + "5", "-j", "\v+2\f"},
         "|||tsv 5 0 0 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.request, CommandLine::Request::Run);
        const Options& o = line.options;
        // The two flags come out as 0 or 1, and digits as 0 where -d is not given. File names are
        // joined in byte by byte, so bytes that are not UTF-8 must come through unchanged.
        const std::string shown = o.input + '|' + o.output + '|' + o.plot + '|' + std::string(FormatOf(o.format).name) +
                                  ' ' + std::to_string(o.format.digits) + ' ' + std::to_string(o.format.decimalComma) +
                                  ' ' + std::to_string(o.force) + ' ' + std::to_string(o.jobs);
        EXPECT_EQ(shown, c.options);
    }
}

TEST(CommandLine, RefusesWhatItDoesNotTake) {
    // Messages about a missing or unwanted value give an abbreviated option its full name: --alp
    // is reported as --alpha. Those about a bad value use the short name even if the long one was
    // typed, so --output= is reported as -o. An unknown letter wins over a help request before it
    // in the same cluster.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"unknown long option", {"-a", "1", "--bogus=3"}, "unknown option '--bogus'"},
        {"unknown short option", {"-a", "1", "-x"}, "unknown option '-x'"},
        // The cluster is read letter by letter after a long option.
        {"unknown letter in a cluster", {"--force", "-xh"}, "unknown option '-x'"},
        {"unknown option before help", {"-hx"}, "unknown option '-x'"},
        {"missing value, short", {"-a"}, "-a needs a value"},
        {"missing value, long", {"-a", "1", "--plot"}, "--plot needs a value"},
        {"missing value, abbreviated", {"--alp"}, "--alpha needs a value"},
        {"ambiguous abbreviation",
         {"--d", "5", "-a", "1"},
         "ambiguous option '--d': it could be --digits, --decimal-comma"},
        {"value for a flag", {"-a", "1", "--force=1"}, "--force takes no value"},
        {"value for an abbreviated flag", {"--he=1"}, "--help takes no value"},
        {"operand", {"-a", "1", "extra"}, "unexpected argument 'extra'"},
        {"operand after --", {"-a", "1", "--", "-b"}, "unexpected argument '-b'"},
        {"operand shown visibly", {"-a", "1", "\xff\x1b"}, "unexpected argument '\uFFFD<U+001B>'"},
        {"empty -o", {"-a", "1", "-o", ""}, "-o: the file name is empty"},
        {"empty --output=", {"-a", "1", "--output="}, "-o: the file name is empty"},
        {"empty --plot", {"-a", "0:1/3", "--plot", ""}, "--plot: the file name is empty"},
        {"empty -i", {"-i", ""}, "-i: the file name is empty"},
        {"a sign apart from its digits", {"-a", "1", "-j", "+ 2"}, "-j: '+ 2' is not a whole number from 1 to 1024"},
        {"empty -i after a name", {"-i", "p.txt", "-i", ""}, "-i: the file name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Parse(c.arguments);
            // ADD_FAILURE records the failure and goes on, so that one accepted command line does
            // not hide the cases after it.
            ADD_FAILURE() << "no UsageError";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// An operand would be refused in a run, but a request for help or the version wins over it,
// whichever comes first. In -vh the help wins although its letter is the second.
TEST(CommandLine, HelpBeforeOperands) {
    EXPECT_EQ(Parse({"extra", "--he"}).request, CommandLine::Request::Help);
    EXPECT_EQ(Parse({"-vh"}).request, CommandLine::Request::Help);
    EXPECT_EQ(Parse({"--vers", "extra"}).request, CommandLine::Request::Version);
    // Options after an operand still count where POSIX would stop at it.
    SetPosixlyCorrect(true);
    // Parsing has to happen between the two calls; the result is kept so that the variable is
    // cleared before the check.
    const CommandLine::Request request = Parse({"extra", "--help"}).request;
    SetPosixlyCorrect(false);
    EXPECT_EQ(request, CommandLine::Request::Help);
}

// MentionsPlot looks at the raw arguments, so it must answer even for a command line without
// pairs, such as --plot=r.svg alone. What follows -- is an operand, and an output name ending in
// .svg is no plot.
TEST(CommandLine, MentionsPlot) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool mentioned;
    } cases[] = {
        {"in full", {"-a", "0:1/3", "--plot", "r.svg"}, true},
        {"with =", {"--plot=r.svg"}, true},
        {"abbreviated", {"--pl", "r.svg"}, true},
        {"after --", {"-a", "1", "--", "--plot"}, false},
        {"none", {"-a", "1", "-o", "r.svg"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MentionsPlot(Arguments(c.arguments)), c.mentioned);
    }
}

// What each format takes comes from its line in the table of formats; so do the help's names and
// lines, and the messages that list them.
TEST(CommandLine, EachFormatTakesWhatItsLineSays) {
    const std::string help = Parse({"--help"}).text;
    const std::size_t formats = help.find("\nFormats:\n");
    // The searches below start at this position, so that a format's name elsewhere in the help
    // does not count; without the section they would mean nothing.
    ASSERT_NE(formats, std::string::npos);
    std::string names;
    for (const TableFormat& format : TableFormats()) {
        SCOPED_TRACE(format.name);
        names += (names.empty() ? "" : ", ") + std::string(format.name);
        // Compares addresses: the entry found must be the one in the table, so two entries with
        // the same name would fail here.
        EXPECT_EQ(FindFormat(format.name), &format);
        // The line break and indent before the name and the blank after it keep a name from
        // matching as part of a longer one.
        EXPECT_NE(help.find("\n  " + std::string(format.name) + ' ', formats), std::string::npos);
        // A file is named with -o because some formats refuse standard output, which would hide
        // what is tested here.
        EXPECT_EQ(FormatOf(Parse({"-a", "1", "-f", format.name, "-o", "t"}).options.format).name, format.name);
        const struct {
            std::vector<std::string> option;
            // Null if the format takes the option, else the reason that ends the error message.
            const char* refusal;
        } options[] = {{{"--decimal-comma"}, format.refusesDecimalComma}, {{"-d", "5"}, format.refusesDigits}};
        for (const auto& option : options) {
            std::vector<std::string> arguments{"-a", "1", "-f", format.name, "-o", "t"};
            arguments.insert(arguments.end(), option.option.begin(), option.option.end());
            try {
                Parse(arguments);
                // Reached only if Parse accepted the option, which is right only for a format
                // without a reason to refuse it.
                EXPECT_EQ(option.refusal, nullptr) << option.option[0] << " taken";
            } catch (const UsageError& error) {
                // Has to stop the test here: the message below is built from the reason, and a
                // null pointer must not be appended to a string.
                ASSERT_NE(option.refusal, nullptr) << error.what();
                EXPECT_EQ(std::string(error.what()),
                          option.option[0] + " does not go with " + format.name + ": " + option.refusal);
            }
        }
        // A format that writes its header last needs a file of its own.
        for (const std::vector<std::string>& output : {std::vector<std::string>{}, {"-o", "-"}}) {
            // Leaving out -o and giving it as "-" both mean standard output, and both must be
            // treated alike.
            std::vector<std::string> arguments{"-a", "1", "-f", format.name};
            arguments.insert(arguments.end(), output.begin(), output.end());
            try {
                Parse(arguments);
                EXPECT_FALSE(format.needsSeekableFile) << "standard output taken";
            } catch (const UsageError& error) {
                EXPECT_TRUE(format.needsSeekableFile) << error.what();
                EXPECT_EQ(std::string(error.what()), "-f " + std::string(format.name) +
                                                         " writes its header last, so only into a file named with "
                                                         "-o: not to standard output, a pipe, a terminal or a device");
            }
        }
        // A plot alone writes no table: any format goes with it.
        EXPECT_EQ(Parse({"-a", "0:1/3", "-f", format.name, "--plot", "p.svg"}).options.plot, "p.svg");
    }
    std::string words;  // the help with its lines joined
    // Turns each run of line breaks and blanks into one blank and drops those at the start, so
    // "one of\n    tsv, csv" becomes "one of tsv, csv". The list of names is then found wherever
    // the help wraps it.
    for (const char c : help) {
        if (c != '\n' && c != ' ') {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    EXPECT_NE(words.find("Output format, one of " + names + " (see Formats below)"), std::string::npos);
    // Without -f the first format in the table is the default, so reordering the table changes
    // what users get.
    EXPECT_EQ(FormatOf(Parse({"-a", "1"}).options.format).name, TableFormats().front().name);
    try {
        Parse({"-a", "1", "-f", "xml"});
        ADD_FAILURE() << "no UsageError";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), "-f: unknown format 'xml'; the formats are " + names);
    }
}

}  // namespace
}  // namespace kvadrel::tab
