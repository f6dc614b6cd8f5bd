// SPDX-License-Identifier: MIT
// GoogleTest's main under a decimal comma in the numbers' locale, which must not matter to what
// is tested: the rest of the locale is the environment's, as a program's would be.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
#if defined(_WIN32)
    const char* const commaLocale = "Russian_Russia.1251";
#else
    const char* const commaLocale = "ru_RU.UTF-8";
#endif
    std::setlocale(LC_ALL, "");
    if (!std::setlocale(LC_NUMERIC, commaLocale)) {
        std::fprintf(stderr, "no %s locale, which these tests run under\n", commaLocale);
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
