// SPDX-License-Identifier: MIT
// The command line, its RANGE arguments and numbers, and the lines of an input file, as
// kvadrel-tab reads them.
#include <unistd.h>

#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kvadrel/platform/line_reader.h"
#include "kvadrel/table/arguments.h"
#include "kvadrel/table/text.h"
#include "options.h"

using kvadrel::Extended;
using kvadrel::platform::LineReader;
using kvadrel::tab::CommandLine;
using kvadrel::tab::ReadNumber;
using kvadrel::tab::ReadRange;
using kvadrel::tab::UsageError;

// Drives the parsers behind kvadrel-tab with tables of texts and compares each outcome with an
// exact expectation: range values, refusal messages, parsed options and lines read from a pipe. Qt
// Test runs each private slot as a test and pairs a slot with the one of the same name plus _data,
// whose rows it fetches by column name. The static helpers at the end stay out of the slots, so Qt
// does not run them; they build argument vectors and feed a LineReader. Refusals are compared by
// their whole text, so rewording a message in the parsers means changing its row here.
class ArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // Each count carries the ull suffix because Qt Test insists that a cell's type is its
    // column's, and the column is qulonglong. A plain int would stop the test at that row.
    void ranges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("count");
        // The first, second and last values, as the shortest texts of the extended values.
        QTest::addColumn<QStringList>("values");
        // STOP itself is reached here: ten steps of 0.1 give 11 values. Steps added up in binary
        // could drift past 1 and lose the last one.
        QTest::newRow("Octave's example") << "0:0.1:1" << 11ull << QStringList{"0", "0.1", "1"};
        QTest::newRow("counting down") << "1:-0.25:0" << 5ull << QStringList{"1", "0.75", "0"};
        // The last value is the last step that does not pass STOP: 0, 0.7, 1.4, while 2.1 would be
        // beyond 2.
        QTest::newRow("STOP between two steps") << "0:0.7:2" << 3ull << QStringList{"0", "0.7", "1.4"};
        QTest::newRow("step of 1") << "-2:2" << 5ull << QStringList{"-2", "-1", "2"};
        // N counts values, not steps, so the step is (20 - 0) / (401 - 1) = 0.05 and both ends are
        // included.
        QTest::newRow("N values") << "0:20/401" << 401ull << QStringList{"0", "0.05", "20"};
        QTest::newRow("N values downwards") << "1:0/5" << 5ull << QStringList{"1", "0.75", "0"};
        QTest::newRow("single value") << "3" << 1ull << QStringList{"3", "3", "3"};
        QTest::newRow("exponents and signs") << "-1.5e1:+5e0:1.5E1" << 7ull << QStringList{"-15", "-10", "15"};
        QTest::newRow("exact decimals") << "0:0.001:1" << 1001ull << QStringList{"0", "0.001", "1"};
        // The distance from START to STOP is 2e4932, more than an extended value can hold (about
        // 1.19e4932), yet the middle must come out as exactly 0. Taking the difference in extended
        // arithmetic would overflow to infinity.
        QTest::newRow("as wide as the numbers go")
            << "-1e4932:1e4932/3" << 3ull << QStringList{"-1e+4932", "0", "1e+4932"};
        QTest::newRow("blanks around numbers") << " 0 : 1 / 3 " << 3ull << QStringList{"0", "0.5", "1"};
        // A blank is any byte up to the space, around a count as around a number.
        QTest::newRow("newline after STOP") << "0:1\n" << 2ull << QStringList{"0", "1", "1"};
        QTest::newRow("newline after N") << "0:1/5\n" << 5ull << QStringList{"0", "0.25", "1"};
        // The literal is split after \x01 because a hex escape takes in every hex digit that
        // follows: unsplit, the 3 would become part of the escape and N would vanish.
        QTest::newRow("control characters around N") << "\v0:1/\x01"
                                                        "3\f"
                                                     << 3ull << QStringList{"0", "0.5", "1"};
    }
    // The text goes through ReadRange, then the count and up to three values are checked through
    // their shortest texts, which tell neighbouring extended values apart.
    void ranges() {
        QFETCH(QString, text);
        QFETCH(qulonglong, count);
        QFETCH(QStringList, values);
        const kvadrel::ValueRange range = ReadRange(text.toStdString());
        // A failed QCOMPARE leaves the function, so past this point count is the range's real
        // count and the indexes below stay inside it.
        QCOMPARE(range.Count(), count);
        auto shortest = [&](std::uint64_t i) {
            return QString::fromStdString(kvadrel::FormatShortest(range.At(i), U'.'));
        };
        QCOMPARE(shortest(0), values[0]);
        // A single value has no index 1; its row repeats the text only to keep three entries in
        // the list.
        if (count > 1) QCOMPARE(shortest(1), values[1]);
        QCOMPARE(shortest(count - 1), values[2]);
    }

    void refusedRanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero step") << "0:0:1"
                                   << "the step is zero";
        QTest::newRow("empty range") << "1:0.1:0"
                                     << "the range is empty: the step leads away from STOP";
        // A comma is reported as such, ahead of the general "not a number", and the message
        // repeats the number with a full stop in its place.
        QTest::newRow("decimal comma") << "0:0,1:1"
                                       << "'0,1' has a decimal comma; numbers take a full stop here: 0.1";
        QTest::newRow("decimal comma, one value") << "2,5"
                                                  << "'2,5' has a decimal comma; numbers take a full stop here: 2.5";
        QTest::newRow("not a number") << "0:x:1"
                                      << "'x' is not a number";
        QTest::newRow("nothing") << ""
                                 << "'' is not a number";
        // The trailing colon opens a third part, which is empty, so this is an unreadable number
        // and not the two-part START:STOP.
        QTest::newRow("missing STOP") << "0:1:"
                                      << "'' is not a number";
        QTest::newRow("four parts") << "1:2:3:4"
                                    << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        QTest::newRow("N without START") << "1/3"
                                         << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        QTest::newRow("N with a step") << "0:1:2/3"
                                       << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        // N values lie N - 1 steps apart, so N of 1 would leave no step to divide the distance
        // into.
        QTest::newRow("N of one") << "0:1/1"
                                  << "START:STOP/N needs N of at least 2 (one value is written X)";
        QTest::newRow("N not whole") << "0:1/2.5"
                                     << "'2.5' is not a whole number of values";
        // The range would hold 1e30 + 1 values, while a count of 64 bits ends near 1.8e19.
        QTest::newRow("too many values") << "0:1e-30:1"
                                         << "the range has too many values";
        // Each number is readable by itself; it is the distance between the decimal places of
        // 1e-99999 and 1 that exceeds the limit.
        QTest::newRow("digits too far apart") << "1e-99999:1/3"
                                              << "the numbers of the range span more than 20000 decimal places";
        QTest::newRow("beyond the largest number") << "1e5000"
                                                   << "'1e5000' is beyond the largest number (about ±1.19e4932)";
        QTest::newRow("below the lowest number") << "-1e5000:0/3"
                                                 << "'-1e5000' is beyond the largest number (about ±1.19e4932)";
        // The message shows the escape byte as the visible symbol ␛, so that printing the error
        // cannot send a command to the terminal.
        QTest::newRow("an escape") << "0:\x1b[2J:1"
                                   << "'␛[2J' is not a number";
        // Control characters are blanks at the ends of N only; between two digits one makes the
        // count unreadable, and 2 and 3 are not joined into 23.
        QTest::newRow("a control character within N") << "0:1/\x01"
                                                         "2\x02"
                                                         "3"
                                                      << "'2␂3' is not a whole number of values";
        // A long part is shortened to its first 30 characters, an ellipsis and its last 29, which
        // makes 60 in all.
        QTest::newRow("a long part") << "0:" + QString(100000, 'x') + ":1"
                                     << "'" + QString(30, 'x') + "…" + QString(29, 'x') + "' is not a number";
    }
    // QFAIL leaves the function when ReadRange accepts the text. Only UsageError is caught, so an
    // error of another type is not taken for the expected refusal.
    void refusedRanges() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ReadRange(text.toStdString());
            QFAIL("no UsageError");
        } catch (const UsageError& error) {
            QCOMPARE(QString::fromStdString(error.message), message);
        }
    }

    // Each case gives -a 1 unless it names the pairs otherwise; what is shown of the result is
    // "input|output|plot|format digits comma force jobs".
    void commandLines_data() {
        // Arguments and expected options are byte arrays, not QString, because file names need not
        // be valid UTF-8 and would be altered by a conversion.
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("options");
        // The first of the five numbers is the format's enumerator: 0 when none is given, 1 for
        // csv, 2 for gnuplot, 3 for jsonl. Reordering the enumeration breaks these rows. Every row
        // also sets the job count, so none depends on its default.
        QTest::newRow("short, apart") << QByteArrayList{"-a", "1", "-f", "csv", "-o", "r.csv", "-j", "3"}
                                      << QByteArray("|r.csv||1 0 0 0 3");
        QTest::newRow("short, joined and clustered")
            << QByteArrayList{"-a1", "-fjsonl", "-d5", "-or.jsonl", "-j2"} << QByteArray("|r.jsonl||3 5 0 0 2");
        QTest::newRow("long, with = and apart")
            << QByteArrayList{"--alpha=0:1/3", "--format", "gnuplot", "--output=-", "--plot", "p.svg", "--jobs=4"}
            << QByteArray("|-|p.svg|2 0 0 0 4");
        // Each abbreviation is long enough to fit one option: --form and --forc go one letter past
        // the "for" that format and force share, and --dec is apart from --digits.
        QTest::newRow("abbreviated") << QByteArrayList{"--al", "1", "--dec", "--form=csv", "--forc", "--j", "1"}
                                     << QByteArray("|||1 0 1 1 1");
        QTest::newRow("options after the pairs' file")
            << QByteArrayList{"-i", "-", "-j", "2"} << QByteArray("-|||0 0 0 0 2");
        QTest::newRow("the last of a repeated option")
            << QByteArrayList{"-a", "1", "-o", "a", "-o", "b", "-j1"} << QByteArray("|b||0 0 0 0 1");
        QTest::newRow("file names as bytes")
            << QByteArrayList{"-a", "0:1/3", "-o", "\xff\x1b.tsv", "--plot=\xfe.svg", "-j1"}
            << QByteArray("|\xff\x1b.tsv|\xfe.svg|0 0 0 0 1");
        // The byte C3 begins a two-byte UTF-8 character, but a parenthesis cannot end one; the
        // name must still arrive unchanged.
        QTest::newRow("an input file named as bytes")
            << QByteArrayList{"-i\xc3(", "-j1"} << QByteArray("\xc3(|||0 0 0 0 1");
        // -d and -j take blanks around their digits as ranges and their N do.
        QTest::newRow("control characters around -d and -j") << QByteArrayList{"-a",
                                                                               "1",
                                                                               "-d",
                                                                               "\x01"
                                                                               "5",
                                                                               "-j",
                                                                               "\v+2\f"}
                                                             << QByteArray("|||0 5 0 0 2");
    }
    void commandLines() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, options);
        const CommandLine line = Parse(arguments);
        QCOMPARE(line.request, CommandLine::Request::Run);
        const kvadrel::tab::Options& o = line.options;
        // All the options are joined into one text, so a failure shows the whole result and an
        // option set by mistake is noticed even where the row is about another.
        const std::string shown = o.input + '|' + o.output + '|' + o.plot + '|' +
                                  std::to_string(static_cast<int>(o.format.format)) + ' ' +
                                  std::to_string(o.format.digits) + ' ' + std::to_string(o.format.decimalComma) + ' ' +
                                  std::to_string(o.force) + ' ' + std::to_string(o.jobs);
        QCOMPARE(QByteArray::fromStdString(shown), options);
    }

    void refusedCommandLines_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("message");
        // The message names the option without its "=3".
        QTest::newRow("unknown long option") << QByteArrayList{"-a", "1", "--bogus=3"} << "unknown option '--bogus'";
        QTest::newRow("unknown short option") << QByteArrayList{"-a", "1", "-x"} << "unknown option '-x'";
        // The cluster is read letter by letter after a long option.
        QTest::newRow("unknown letter in a cluster") << QByteArrayList{"--force", "-xh"} << "unknown option '-x'";
        // Asking for help does not end the reading: the x after h in the same cluster is still
        // refused.
        QTest::newRow("unknown option before help") << QByteArrayList{"-hx"} << "unknown option '-x'";
        QTest::newRow("missing value, short") << QByteArrayList{"-a"} << "-a needs a value";
        QTest::newRow("missing value, long") << QByteArrayList{"-a", "1", "--plot"} << "--plot needs a value";
        QTest::newRow("missing value, abbreviated") << QByteArrayList{"--alp"} << "--alpha needs a value";
        // The abbreviation fits two options, and the message lists both in full.
        QTest::newRow("ambiguous abbreviation")
            << QByteArrayList{"--d", "5", "-a", "1"} << "ambiguous option '--d': it could be --digits, --decimal-comma";
        QTest::newRow("value for a flag") << QByteArrayList{"-a", "1", "--force=1"} << "--force takes no value";
        QTest::newRow("value for an abbreviated flag") << QByteArrayList{"--he=1"} << "--help takes no value";
        QTest::newRow("operand") << QByteArrayList{"-a", "1", "extra"} << "unexpected argument 'extra'";
        // After -- even a text that looks like an option is an operand, so it is reported as an
        // unexpected argument and not as an unknown option.
        QTest::newRow("operand after --") << QByteArrayList{"-a", "1", "--", "-b"} << "unexpected argument '-b'";
        // FF is not valid UTF-8 and is shown as the replacement character; the escape byte becomes
        // its visible symbol.
        QTest::newRow("operand shown visibly")
            << QByteArrayList{"-a", "1", "\xff\x1b"} << "unexpected argument '\uFFFD\u241B'";
        QTest::newRow("empty -o") << QByteArrayList{"-a", "1", "-o", ""} << "-o: the file name is empty";
        // The message says -o even when the long form was used.
        QTest::newRow("empty --output=") << QByteArrayList{"-a", "1", "--output="} << "-o: the file name is empty";
        QTest::newRow("empty --plot") << QByteArrayList{"-a", "0:1/3", "--plot", ""}
                                      << "--plot: the file name is empty";
        QTest::newRow("empty -i") << QByteArrayList{"-i", ""} << "-i: the file name is empty";
        // A sign joined to its digits is accepted, as "+2" is among the accepted command lines; a
        // blank between them is not.
        QTest::newRow("a sign apart from its digits")
            << QByteArrayList{"-a", "1", "-j", "+ 2"} << "-j: '+ 2' is not a whole number from 1 to 1024";
        // The last -i counts, and an empty one is refused rather than falling back to p.txt.
        QTest::newRow("empty -i after a name")
            << QByteArrayList{"-i", "p.txt", "-i", ""} << "-i: the file name is empty";
    }
    void refusedCommandLines() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, message);
        try {
            Parse(arguments);
            QFAIL("no UsageError");
        } catch (const UsageError& error) {
            QCOMPARE(QString::fromStdString(error.message), message);
        }
    }

    // A request for help or the version wins over an operand that would otherwise be refused,
    // whichever comes first. Where a cluster asks for both, as -vh does, the answer is Help.
    void helpBeforeOperands() {
        QCOMPARE(Parse({"extra", "--he"}).request, CommandLine::Request::Help);
        QCOMPARE(Parse({"-vh"}).request, CommandLine::Request::Help);
        QCOMPARE(Parse({"--vers", "extra"}).request, CommandLine::Request::Version);
        // Options after an operand still count where POSIX would stop at it.
        qputenv("POSIXLY_CORRECT", "1");
        // The result is kept and compared only after the variable is removed, because a failed
        // QCOMPARE returns at once and would leave it set for the tests that follow.
        const CommandLine::Request request = Parse({"extra", "--help"}).request;
        qunsetenv("POSIXLY_CORRECT");
        QCOMPARE(request, CommandLine::Request::Help);
    }

    void plotMentioned_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("mentioned");
        QTest::newRow("in full") << QByteArrayList{"-a", "0:1/3", "--plot", "r.svg"} << true;
        QTest::newRow("with =") << QByteArrayList{"--plot=r.svg"} << true;
        QTest::newRow("abbreviated") << QByteArrayList{"--pl", "r.svg"} << true;
        QTest::newRow("after --") << QByteArrayList{"-a", "1", "--", "--plot"} << false;
        QTest::newRow("none") << QByteArrayList{"-a", "1", "-o", "r.svg"} << false;
    }
    // MentionsPlot is given the raw arguments, not parsed options, so it answers even for command
    // lines that name no pairs, as several rows do.
    void plotMentioned() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, mentioned);
        QCOMPARE(kvadrel::tab::MentionsPlot(Arguments(arguments)), mentioned);
    }

    // The literals have the L suffix so that the compiler rounds them to extended precision: 0.1
    // as a double is a different value, and 1e4932 is far beyond a double's range.
    void numbersReadBackExactly() {
        // The full stop whatever the locale: the process runs with LC_NUMERIC=ru_RU.UTF-8 here.
        QCOMPARE(ReadNumber("0.1"), 0.1L);
        QCOMPARE(ReadNumber(" -1.5e2 "), -150.0L);
        QCOMPARE(ReadNumber("1e4932"), 1e4932L);
    }

    // A newline ends a line rather than separating two, so a final one adds no empty line, while a
    // last line without one still counts. A carriage return before the newline is dropped.
    void lines_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("newlines") << QByteArray("3 0\n1 2\n") << QStringList{"3 0", "1 2"};
        QTest::newRow("CRLF") << QByteArray("3 0\r\n1 2\r\n") << QStringList{"3 0", "1 2"};
        QTest::newRow("no newline at the end") << QByteArray("3 0\n1 2") << QStringList{"3 0", "1 2"};
        QTest::newRow("empty lines kept") << QByteArray("\n\n3 0\n") << QStringList{"", "", "3 0"};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
    }
    void lines() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, lines);
        QCOMPARE(ReadAll(input), lines);
    }

    // The 100 bytes beyond the limit must be discarded up to the newline. Were they returned as a
    // line of their own, there would be three lines and the second would be sevens.
    void overlongLineIsCutAndTheNextOneRead() {
        const std::string longLine(LineReader::kMaxLineBytes + 100, '7');
        const QStringList got = ReadAll(QByteArray::fromStdString(longLine + "\n3 0\n"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].size(), qsizetype{LineReader::kMaxLineBytes});
        QCOMPARE(got[1], QStringLiteral("3 0"));
    }

private:
    // The program's name takes the first place, as in argv, so the given arguments start at index
    // 1. The bytes are copied as they are, valid UTF-8 or not.
    static std::vector<std::string> Arguments(const QByteArrayList& given) {
        std::vector<std::string> arguments{"kvadrel-tab"};
        for (const QByteArray& argument : given) arguments.push_back(argument.toStdString());
        return arguments;
    }
    static CommandLine Parse(const QByteArrayList& given) { return kvadrel::tab::ParseCommandLine(Arguments(given)); }

    // Everything a LineReader gives for the input, through a real pipe; a cut line is marked.
    static QStringList ReadAll(const QByteArray& input) {
        // ends[0] is the end to read from and ends[1] the end to write to; both are closed here,
        // the first only after the last call of Next.
        int ends[2];
        if (pipe(ends) != 0) qFatal("pipe");
        QStringList lines;
        LineReader reader(ends[0]);
        std::string line;
        qsizetype sent = 0;
        // Each round writes at most one block and then asks for one result, so writing and reading
        // take turns on a single thread.
        for (;;) {
            // Feed the pipe a block at a time: a long input does not fit it at once.
            if (sent < input.size()) {
                // write may take fewer bytes than offered, so sent grows by what it reports; after
                // a failure it stays put and the same bytes are offered again in the next round.
                const ssize_t n = write(ends[1], input.constData() + sent,
                                        static_cast<std::size_t>(std::min<qsizetype>(input.size() - sent, 4096)));
                if (n > 0) sent += n;
                // The reader sees the end of the input only once the writing end is closed; left
                // open, it would have the loop wait for more data for ever.
                if (sent == input.size()) close(ends[1]);
            } else if (input.isEmpty() && ends[1] >= 0) {
                // Empty input never enters the branch above, so its writing end is closed here in
                // the first round, and the -1 keeps a later round from closing the descriptor
                // twice.
                close(ends[1]);
                ends[1] = -1;
            }
            // A result that is neither Line nor End adds nothing and leads to another round, which
            // sends the next block if there is one.
            const LineReader::Got got = reader.Next(line, false);
            if (got == LineReader::Got::End) break;
            if (got == LineReader::Got::Line) lines << QString::fromStdString(line);
        }
        close(ends[0]);
        return lines;
    }
};

// The main function made here sets up an application without a GUI, so the tests need no display.
// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(ArgumentsTest)
#include "arguments_test.moc"
