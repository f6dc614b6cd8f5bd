// SPDX-License-Identifier: MIT
#include "help_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/table/row_format.h"
#include "kvadrel/table/text.h"
#include "kvadrel/utf8.h"
#include "option_table.h"

namespace kvadrel::tab {

namespace {

// Laid out by hand, so its line breaks and indents are printed as they stand. It ends without a
// newline; HelpText adds that and the blank line after it.
Message Synopsis() {
    return Text::tr(
        "Tables and plots of Kvadrel's R1 and R2 over ranges of α and β.\n"
        "\n"
        "  kvadrel-tab [options] -a RANGE [-a RANGE]... [-b RANGE]...\n"
        "  kvadrel-tab [options] -i FILE\n"
        "  kvadrel-tab --help | --version");
}

// Also laid out by hand and never wrapped by Columns. The leading newline gives the blank line
// after the list of formats, and %1 is filled from kRowLimit, the constant CheckTable compares
// with, so the help and the refusal name the same limit.
Message Epilog() {
    return Fill(Text::tr("\n"
                         "RANGE is one value X; START:STEP:STOP, the values START + i*STEP for\n"
                         "i = 0, 1, ... up to STOP, as in Octave (0:0.1:1 is 0, 0.1, ..., 1; a negative\n"
                         "STEP counts down), each the exact decimal rounded once (0:0.01:0.1 has 0.05\n"
                         "itself, 0:0.001:1 ends at 1); START:STOP, with a step of 1; or START:STOP/N,\n"
                         "N values from START to STOP, both included. The table has a row for every pair\n"
                         "(α, β), β in the outer loop. Tables of more than %1 rows need --force.\n"
                         "\n"
                         "FILE holds one pair \"α β\" per line, separated by blanks; blank lines and lines\n"
                         "that start with # are skipped; \"-\" is standard input.\n"
                         "\n"
                         "Numbers are read and written with a full stop as the decimal mark, whatever\n"
                         "the locale, and the table does not depend on -j: the same command gives the\n"
                         "same bytes everywhere. By default every number is the shortest text that reads\n"
                         "back to the exact 80-bit value; -d changes R1 and R2 only. A row whose\n"
                         "calculation fails keeps its place with R1 and R2 missing, as each format writes\n"
                         "a missing value (see Formats).\n"
                         "\n"
                         "R1 and R2 are the window's: the legacy midpoint rule. Rounded to five digits,\n"
                         "they are those of the integrals over [0, 2π] up to about α = 4955 (β = 0);\n"
                         "from there they miss them: to five digits first at α ≈ 4956, to three at\n"
                         "α ≈ 4976, to two at α ≈ 4988. After a table in which some rows' five-digit\n"
                         "texts (-d 5) of R1 or R2 differ from those of the integrals, a line on\n"
                         "standard error gives their count and the first α among them; after any\n"
                         "other table, none. The table and the exit status stay as they are. --exact\n"
                         "adds the integrals as the columns R1_exact and R2_exact, there where R1 and\n"
                         "R2 overflow too.\n"
                         "\n"
                         "Exit status:\n"
                         "  0    every row was computed and written\n"
                         "  1    some rows failed (R1 and R2 missing) or some input lines could not be\n"
                         "       read (skipped); each is named on standard error\n"
                         "  2    usage error: a bad option or range, or a table refused; nothing done\n"
                         "  3    a file could not be read or written (a full disk, for example)\n"
                         "  4    the run failed in an unexpected way (out of memory, for example)\n"
                         "  130  interrupted (Ctrl-C): the rows written are complete, and a file named\n"
                         "       with -o or --plot is not created\n"
                         "A closed output pipe (| head) ends the run quietly, as it ends other tools.\n"),
                {kRowLimit});
}
// The layout the help has always had: names padded to the longest, descriptions wrapped at
// word ends within 79 columns.
struct Entry {
    std::string name;  // ASCII
    // Already translated and filled in. Only spaces split it into words, so a newline in it would
    // stay inside a word and break the columns.
    Message help;
};

// Fills each line greedily, word by word, and starts a new one when the next word would not fit.
// Each call measures its own entries, so the options and the formats can have columns of different
// widths.
Message Columns(const std::vector<Entry>& entries) {
    std::size_t width = 0;
    for (const Entry& entry : entries) width = std::max(width, entry.name.size() + 1);
    // Two blanks, the padded name and one more blank come before the description. With "-f,
    // --format <FORMAT>", 21 bytes, as the longest name, width is 22 and room is 79 - 25 = 54. The
    // subtraction is unsigned, so names must stay within 75 bytes.
    const std::size_t room = 79 - (2 + width + 1);
    std::string text;
    for (const Entry& entry : entries) {
        std::string line;
        std::string name = entry.name;
        // Writes one output line and empties both parts. With name cleared, the next line of the
        // same entry gets only blanks in the name column, which indents the continuation.
        auto flush = [&] {
            name.resize(std::max(name.size(), width), ' ');
            text += "  ";
            text += name;
            text += ' ';
            text += line;
            text += '\n';
            name.clear();
            line.clear();
        };
        std::string_view rest = entry.help;
        while (!rest.empty()) {
            // Without a further space, find gives npos and the minimum makes the rest the last
            // word; the minimum below likewise keeps remove_prefix within the text.
            const std::size_t end = std::min(rest.find(' '), rest.size());
            const std::string_view word = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            // Two spaces in a row give an empty word; skipping it collapses them into one.
            if (word.empty()) continue;
            // The 1 is the space before the word: with room 54 and 50 characters in line, a word
            // of 3 fits and one of 4 moves down. A word longer than room gets a line to itself and
            // runs over. Characters are counted, not bytes, because α and β take two bytes each in
            // UTF-8.
            if (!line.empty() && CountCharacters(line) + 1 + CountCharacters(word) > room) flush();
            if (!line.empty()) line += ' ';
            line += word;
        }
        // Writes the last, unfinished line; an entry with an empty description still gets its name
        // printed here.
        flush();
    }
    return text;
}

Message OptionList() {
    std::vector<Entry> entries;
    for (const OptionDefinition& option : kOptions) {
        std::string name = std::string("--") + option.name;
        // Gives "-f, --format". Without a letter NameOf returns the long name, which would then
        // appear twice.
        if (HasLetter(option)) name.insert(0, NameOf(option.key) + ", ");
        if (option.value != nullptr) name += std::string(" <") + option.value + ">";
        std::string help = Text::tr(option.help);
        // Filled after translation, since the text is looked up with its %1 still in place. The
        // function runs each time the help is made, so -j shows the cores of the machine it runs
        // on.
        if (option.argument != nullptr) help = Fill(help, {option.argument()});
        entries.push_back({name, help});
    }
    return Columns(entries);
}

Message FormatList() {
    std::vector<Entry> entries;
    for (const TableFormat& format : TableFormats()) entries.push_back({format.name, Text::tr(format.help)});
    return Columns(entries);
}
}  // namespace

// ParseCommandLine asks for this once Scan has accepted the options but before it checks their
// values, so --help works beside a bad range or a stray operand, not beside an unknown option.
Message HelpText() {
    return Text::tr("Usage: kvadrel-tab [options]") + '\n' + Synopsis() + "\n\n" + Text::tr("Options:") + '\n' +
           OptionList() + '\n' + Text::tr("Formats:") + '\n' + FormatList() + Epilog();
}

}  // namespace kvadrel::tab
