// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "kvadrel/platform/file_writer.h"

namespace kvadrel::platform::detail {
namespace {

// A leftover is removed only by the process number in a name of the program's own: any other
// name, however alike, is the user's.
TEST(TemporaryNameProcess, OnlyTheProgramsOwnNames) {
    const struct {
        const char* name;
        long process;
    } cases[] = {
        {".kvadrel-tab.4242.a1b2c3", 4242},
        {".kvadrel-tab.1.zzzzzz", 1},
        {".kvadrel-tab.a1b2c3", 0},           // an older run's, with no process in it
        {".kvadrel-tab.4242.a1b2c3.svg", 0},  // the user's, named after one
        {".kvadrel-tab.4242.a1b2c", 0},
        {".kvadrel-tab.4242.A1B2C3", 0},
        {".kvadrel-tab.0.a1b2c3", 0},
        {".kvadrel-tab.-5.a1b2c3", 0},
        {".kvadrel-tab..a1b2c3", 0},
        {"kvadrel-tab.4242.a1b2c3", 0},
        {".kvadrel-tab.99999999999999999999.a1b2c3", 0},  // no process has such a number
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryNameProcess(c.name), c.process);
    }
}

TEST(TemporaryName, NamesThisProcessAndDiffersEachTime) {
    const std::string first = TemporaryName();
    const std::string second = TemporaryName();
    EXPECT_NE(first, second);
    EXPECT_GT(TemporaryNameProcess(first), 0);
    EXPECT_EQ(TemporaryNameProcess(first), TemporaryNameProcess(second));
    EXPECT_LE(first.size(), 13u + 10u + 1u + 6u);  // short whatever the target's name
}

}  // namespace
}  // namespace kvadrel::platform::detail
