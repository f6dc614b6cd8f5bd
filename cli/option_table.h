// SPDX-License-Identifier: MIT
// The one list of the options: the parser and the help are both made from it.
#pragma once

#include <algorithm>
#include <string>
#include <thread>

#include "kvadrel/table/plot_file.h"
#include "kvadrel/table/row_format.h"
#include "kvadrel/table/text.h"
#include "options.h"

namespace kvadrel::tab {

// The default of -j.
inline int Cores() {
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// The keys getopt_long returns: an option's letter, or for a long option alone a number above
// every letter.
enum Key : int {
    kHelp = 'h',
    kVersion = 'v',
    kAlpha = 'a',
    kBeta = 'b',
    kInput = 'i',
    kFormat = 'f',
    kDigits = 'd',
    kOutput = 'o',
    kJobs = 'j',
    kDecimalComma = 256,  // the first of the long options alone
    kPlot,
    kSize,
    kForce,
    kExact,
    kRelativeError,
};

struct OptionDefinition {
    int key;
    const char* name;                     // the long name
    const char* value;                    // the value's name in the help; nullptr for an option without one
    const char* help;                     // translated where it is shown
    std::string (*argument)() = nullptr;  // fills the help's %1
};

inline constexpr OptionDefinition kOptions[] = {
    {kHelp, "help", nullptr, KVADREL_TRANSLATE_NOOP("KvadrelTab", "Show this help and exit.")},
    {kVersion, "version", nullptr, KVADREL_TRANSLATE_NOOP("KvadrelTab", "Show the version and exit.")},
    {kAlpha, "alpha", "RANGE",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Values of α: X, START:STEP:STOP, START:STOP or START:STOP/N. May be repeated.")},
    {kBeta, "beta", "RANGE",
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "Values of β, as for -a; the default is 0. May be repeated.")},
    {kInput, "input", "FILE",
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "Read the pairs \"α β\" from FILE instead (\"-\": standard input).")},
    {kFormat, "format", "FORMAT",
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "Output format, one of %1 (see Formats below); the default is the first."),
     [] { return FormatNames(); }},
    {kDigits, "digits", "N",
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Write R1 and R2 with N significant digits (1 to 18); -d 5 gives the window's texts; "
                            "every other N is rounded once from the exact value (not with %1)."),
     [] { return FormatNames(&TableFormat::refusesDigits); }},
    {kDecimalComma, "decimal-comma", nullptr,
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Write a comma as the decimal mark, and ';' between csv fields (not with %1)."),
     [] { return FormatNames(&TableFormat::refusesDecimalComma); }},
    {kExact, "exact", nullptr,
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "Add the columns R1_exact and R2_exact: the integrals themselves, correctly rounded, "
                            "written as R1 and R2 are (-d too); --plot draws them as thin lines.")},
    {kOutput, "output", "FILE",
     KVADREL_TRANSLATE_NOOP(
         "KvadrelTab", "Write the table to FILE, which appears only once it is complete (\"-\": standard output).")},
    {kJobs, "jobs", "N",
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "Compute on N threads; the default is %1, the number of cores here."),
     [] { return std::to_string(Cores()); }},
    {kPlot, "plot", "FILE",
     KVADREL_TRANSLATE_NOOP(
         "KvadrelTab",
         "Draw R1 and R2 against α, a pair of curves for each β (at most %1), into FILE.svg, .png or "
         ".pdf (not on Windows). The table is then written only with -o."),
     [] { return std::to_string(plot::kMaxPlotBetas); }},
    {kRelativeError, "relative-error", nullptr,
     KVADREL_TRANSLATE_NOOP("KvadrelTab",
                            "With --plot: draw the legacy rule's relative errors R1/R1_exact − 1 and "
                            "R2/R2_exact − 1 instead of R1 and R2.")},
    {kSize, "size", "WxH",
     KVADREL_TRANSLATE_NOOP("KvadrelTab", "The plot's size in pixels (points for PDF); the default is 800x500.")},
    {kForce, "force", nullptr, KVADREL_TRANSLATE_NOOP("KvadrelTab", "Compute tables of more than %1 rows."),
     [] { return std::to_string(kRowLimit); }},
};
inline bool HasLetter(const OptionDefinition& option) {
    return option.key < kDecimalComma;
}
// The name messages give an option: its letter where it has one, as the other messages do.
inline Message NameOf(int key) {
    for (const OptionDefinition& option : kOptions) {
        if (option.key != key) continue;
        return HasLetter(option) ? std::string{'-', static_cast<char>(option.key)} : std::string("--") + option.name;
    }
    return {};
}

}  // namespace kvadrel::tab
