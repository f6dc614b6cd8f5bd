// SPDX-License-Identifier: MIT
// kvadrel-tab from its arguments to its exit status.
#pragma once

#include <string>
#include <vector>

namespace kvadrel::tab {

// arguments: the program's name first, as bytes (UTF-8 on Windows).
int Main(const std::vector<std::string>& arguments);

}  // namespace kvadrel::tab
