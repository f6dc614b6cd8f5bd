// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "kvadrel/platform/utf16.h"
#include "program.h"

// The command line as UTF-16, whatever the code page: file names in any script reach the program.
int wmain(int argc, wchar_t* argv[]) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(kvadrel::platform::Utf8(argv[i]));
    return kvadrel::tab::Main(arguments);
}
