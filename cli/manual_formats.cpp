// SPDX-License-Identifier: MIT
// The manual page's source with the table of formats filled in, as --help shows it in English:
// copies standard input to standard output, a line "@FORMATS@" becoming the list of formats and
// @FORMAT_NAMES@, @FORMATS_WITHOUT_DECIMAL_COMMA@ and @FORMATS_WITHOUT_DIGITS@ their names
// (see tools/man_page.sh).
#include <iostream>
#include <string>
#include <string_view>

#include "kvadrel/table/row_format.h"

namespace {

// Text that scdoc takes as it is.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '*' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

void Replace(std::string& line, std::string_view marker, const std::string& text) {
    for (std::size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at + text.size())) {
        line.replace(at, marker.size(), text);
    }
}

}  // namespace

int main() {
    using kvadrel::tab::TableFormat;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "@FORMATS@") {
            bool first = true;
            for (const TableFormat& format : kvadrel::tab::TableFormats()) {
                std::cout << (first ? "" : "\n") << '*' << format.name << "*\n\t" << Escaped(format.help) << '\n';
                first = false;
            }
            continue;
        }
        Replace(line, "@FORMAT_NAMES@", kvadrel::tab::FormatNames());
        Replace(line, "@FORMATS_WITHOUT_DECIMAL_COMMA@", kvadrel::tab::FormatNames(&TableFormat::refusesDecimalComma));
        Replace(line, "@FORMATS_WITHOUT_DIGITS@", kvadrel::tab::FormatNames(&TableFormat::refusesDigits));
        std::cout << line << '\n';
    }
    return std::cout ? 0 : 1;
}
