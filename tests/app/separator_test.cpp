// SPDX-License-Identifier: MIT
// Which decimal separator the program takes from the environment it is started in. CTest runs
// this once per environment and tells it what to expect.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "application.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const char* expected = std::getenv("EXPECTED_SEPARATOR");
    if (!expected || !*expected) {
        std::fprintf(stderr, "EXPECTED_SEPARATOR is not set\n");
        return 2;
    }
    const char32_t got = kvadrel::app::SystemDecimalSeparator();
    if (got != static_cast<unsigned char>(expected[0])) {
        std::fprintf(stderr, "separator U+%04X, expected '%s'\n", static_cast<unsigned>(got), expected);
        return 1;
    }
    std::printf("separator '%s' as expected\n", expected);
    return 0;
}
