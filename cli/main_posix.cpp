// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "program.h"

// The range stops before argv[argc], a null pointer that no std::string can hold.
int main(int argc, char* argv[]) {
    return kvadrel::tab::Main(std::vector<std::string>(argv, argv + argc));
}
