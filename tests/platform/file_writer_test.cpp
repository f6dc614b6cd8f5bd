// SPDX-License-Identifier: MIT
// A file that can be gone back in: what a format whose header comes last asks of the system; the
// names of the temporary files beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "kvadrel/platform/file_writer.h"

namespace kvadrel::platform {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it.
class Folder {
public:
    Folder() : path_(fs::temp_directory_path() / ("kvadrel-file-writer-" + std::to_string(std::random_device()()))) {
        fs::create_directory(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string Name(const char* name) const { return (path_ / name).string(); }  // ASCII: bytes as UTF-8

private:
    fs::path path_;
};

std::string Contents(const std::string& path) {
    std::string contents;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) contents.append(buffer, read);
        std::fclose(file);
    }
    return contents;
}

TEST(FileWriter, WritesOverWhatItWroteAndGoesOnAtTheEnd) {
    const Folder folder;
    const std::string path = folder.Name("t.npy");
    std::unique_ptr<FileWriter> writer = OpenFileWriter(path, FileTarget::Seekable);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->Write("abcdef"), FileWriter::Result::Written);
    EXPECT_EQ(writer->WriteAt(1, "XY"), FileWriter::Result::Written);
    EXPECT_EQ(writer->Write("gh"), FileWriter::Result::Written);
    EXPECT_EQ(writer->WriteAt(0, "0"), FileWriter::Result::Written);
    ASSERT_TRUE(writer->Finish());
    EXPECT_FALSE(fs::exists(path)) << "before Commit()";
    ASSERT_TRUE(writer->Commit());
    EXPECT_EQ(Contents(path), "0XYdefgh");
}

TEST(FileWriter, OnlyAFileIsSeekable) {
    const Folder folder;
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
    // Opened for writing, a named pipe would wait for its reader: it is not opened at all.
    const std::string fifo = folder.Name("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OpenFileWriter(fifo, FileTarget::Seekable), nullptr);
    EXPECT_EQ(OpenFileWriter("/dev/stdout", FileTarget::Seekable), nullptr);
#endif
    EXPECT_EQ(OpenFileWriter(device, FileTarget::Seekable), nullptr);
    EXPECT_NE(OpenFileWriter(device), nullptr);
    // A file that is there already is replaced as any other is, through a new temporary file.
    const std::string old = folder.Name("old");
    std::FILE* file = std::fopen(old.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("old", file);
    std::fclose(file);
    std::unique_ptr<FileWriter> writer = OpenFileWriter(old, FileTarget::Seekable);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->Write("12"), FileWriter::Result::Written);
    EXPECT_EQ(writer->WriteAt(1, "3"), FileWriter::Result::Written);
    ASSERT_TRUE(writer->Finish() && writer->Commit());
    EXPECT_EQ(Contents(old), "13");
}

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
        EXPECT_EQ(detail::TemporaryNameProcess(c.name), c.process);
    }
}

TEST(TemporaryName, NamesThisProcessAndDiffersEachTime) {
    const std::string first = detail::TemporaryName();
    const std::string second = detail::TemporaryName();
    EXPECT_NE(first, second);
    EXPECT_GT(detail::TemporaryNameProcess(first), 0);
    EXPECT_EQ(detail::TemporaryNameProcess(first), detail::TemporaryNameProcess(second));
    EXPECT_LE(first.size(), 13u + 10u + 1u + 6u);  // short whatever the target's name
}

}  // namespace
}  // namespace kvadrel::platform
