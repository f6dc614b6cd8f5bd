// The RANGE arguments and the numbers of the command line, and the lines of an input file, as
// kvadrel-tab reads them.
#include <unistd.h>

#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <string>

#include "arguments.h"
#include "line_reader.h"
#include "text.h"

using kvadrel::Extended;
using kvadrel::tab::LineReader;
using kvadrel::tab::ReadNumber;
using kvadrel::tab::ReadRange;
using kvadrel::tab::UsageError;

class ArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void ranges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("count");
        // The first, second and last values, as the shortest texts of the extended values.
        QTest::addColumn<QStringList>("values");
        QTest::newRow("Octave's example") << "0:0.1:1" << 11ull << QStringList{"0", "0.1", "1"};
        QTest::newRow("counting down") << "1:-0.25:0" << 5ull << QStringList{"1", "0.75", "0"};
        QTest::newRow("STOP between two steps") << "0:0.7:2" << 3ull << QStringList{"0", "0.7", "1.4"};
        QTest::newRow("step of 1") << "-2:2" << 5ull << QStringList{"-2", "-1", "2"};
        QTest::newRow("N values") << "0:20/401" << 401ull << QStringList{"0", "0.05", "20"};
        QTest::newRow("N values downwards") << "1:0/5" << 5ull << QStringList{"1", "0.75", "0"};
        QTest::newRow("single value") << "3" << 1ull << QStringList{"3", "3", "3"};
        QTest::newRow("exponents and signs") << "-1.5e1:+5e0:1.5E1" << 7ull << QStringList{"-15", "-10", "15"};
        QTest::newRow("exact decimals") << "0:0.001:1" << 1001ull << QStringList{"0", "0.001", "1"};
        QTest::newRow("as wide as the numbers go")
            << "-1e4932:1e4932/3" << 3ull << QStringList{"-1e+4932", "0", "1e+4932"};
        QTest::newRow("blanks around numbers") << " 0 : 1 / 3 " << 3ull << QStringList{"0", "0.5", "1"};
    }
    void ranges() {
        QFETCH(QString, text);
        QFETCH(qulonglong, count);
        QFETCH(QStringList, values);
        const kvadrel::ValueRange range = ReadRange(text.toStdString());
        QCOMPARE(range.Count(), count);
        auto shortest = [&](std::uint64_t i) {
            return QString::fromStdString(kvadrel::FormatShortest(range.At(i), U'.'));
        };
        QCOMPARE(shortest(0), values[0]);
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
        QTest::newRow("decimal comma") << "0:0,1:1"
                                       << "'0,1' has a decimal comma; numbers take a full stop here: 0.1";
        QTest::newRow("decimal comma, one value") << "2,5"
                                                  << "'2,5' has a decimal comma; numbers take a full stop here: 2.5";
        QTest::newRow("not a number") << "0:x:1"
                                      << "'x' is not a number";
        QTest::newRow("nothing") << ""
                                 << "'' is not a number";
        QTest::newRow("missing STOP") << "0:1:"
                                      << "'' is not a number";
        QTest::newRow("four parts") << "1:2:3:4"
                                    << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        QTest::newRow("N without START") << "1/3"
                                         << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        QTest::newRow("N with a step") << "0:1:2/3"
                                       << "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N";
        QTest::newRow("N of one") << "0:1/1"
                                  << "START:STOP/N needs N of at least 2 (one value is written X)";
        QTest::newRow("N not whole") << "0:1/2.5"
                                     << "'2.5' is not a whole number of values";
        QTest::newRow("too many values") << "0:1e-30:1"
                                         << "the range has too many values";
        QTest::newRow("digits too far apart") << "1e-99999:1/3"
                                              << "the numbers of the range span more than 20000 decimal places";
        QTest::newRow("beyond the largest number") << "1e5000"
                                                   << "'1e5000' is not a number";
    }
    void refusedRanges() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ReadRange(text.toStdString());
            QFAIL("no UsageError");
        } catch (const UsageError& error) {
            QCOMPARE(error.message, message);
        }
    }

    void numbersReadBackExactly() {
        // The full stop whatever the locale: the process runs under LC_ALL=ru_RU.UTF-8 here.
        QCOMPARE(ReadNumber("0.1"), 0.1L);
        QCOMPARE(ReadNumber(" -1.5e2 "), -150.0L);
        QCOMPARE(ReadNumber("1e4932"), 1e4932L);
    }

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

    void overlongLineIsCutAndTheNextOneRead() {
        const std::string longLine(LineReader::kMaxLineBytes + 100, '7');
        const QStringList got = ReadAll(QByteArray::fromStdString(longLine + "\n3 0\n"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].size(), qsizetype{LineReader::kMaxLineBytes});
        QCOMPARE(got[1], QStringLiteral("3 0"));
    }

private:
    // Everything a LineReader gives for the input, through a real pipe; a cut line is marked.
    static QStringList ReadAll(const QByteArray& input) {
        int ends[2];
        if (pipe(ends) != 0) qFatal("pipe");
        QStringList lines;
        LineReader reader(ends[0]);
        std::string line;
        qsizetype sent = 0;
        for (;;) {
            // Feed the pipe a block at a time: a long input does not fit it at once.
            if (sent < input.size()) {
                const ssize_t n = write(ends[1], input.constData() + sent,
                                        static_cast<std::size_t>(std::min<qsizetype>(input.size() - sent, 4096)));
                if (n > 0) sent += n;
                if (sent == input.size()) close(ends[1]);
            } else if (input.isEmpty() && ends[1] >= 0) {
                close(ends[1]);
                ends[1] = -1;
            }
            const LineReader::Got got = reader.Next(line, false);
            if (got == LineReader::Got::End) break;
            if (got == LineReader::Got::Line) lines << QString::fromStdString(line);
        }
        close(ends[0]);
        return lines;
    }
};

QTEST_GUILESS_MAIN(ArgumentsTest)
#include "arguments_test.moc"
