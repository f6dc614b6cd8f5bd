// SPDX-License-Identifier: MIT
// The lines of an input, as kvadrel-tab reads them, through a real pipe of the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "kvadrel/platform/line_reader.h"

namespace kvadrel::platform {
namespace {

// Both ends of an anonymous pipe, as the system has them.
class Pipe {
public:
    Pipe() {
#ifdef _WIN32
        // As large as a POSIX pipe's: a block written is never waited for while the reader is behind.
        if (!CreatePipe(&read_, &write_, nullptr, 64 * 1024)) throw std::runtime_error("CreatePipe");
#else
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error("pipe");
        read_ = ends[0];
        write_ = ends[1];
#endif
    }
    ~Pipe() {
        CloseWriteEnd();
        Close(read_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    InputHandle ReadEnd() const {
        return read_;
    }
    bool WriteEndOpen() const {
        return write_ != kClosed;
    }
    void CloseWriteEnd() {
        Close(write_);
        write_ = kClosed;
    }
    // How many bytes went in, at most `size`.
    std::size_t Write(const char* bytes, std::size_t size) {
#ifdef _WIN32
        DWORD written = 0;
        return WriteFile(write_, bytes, static_cast<DWORD>(size), &written, nullptr) ? written : 0;
#else
        const ssize_t written = write(write_, bytes, size);
        return written > 0 ? static_cast<std::size_t>(written) : 0;
#endif
    }

private:
#ifdef _WIN32
    static inline const InputHandle kClosed = nullptr;
    static void Close(InputHandle handle) {
        if (handle != kClosed) CloseHandle(handle);
    }
#else
    static constexpr InputHandle kClosed = -1;
    static void Close(InputHandle handle) {
        if (handle != kClosed) close(handle);
    }
#endif
    InputHandle read_ = kClosed;
    InputHandle write_ = kClosed;
};

// Everything a LineReader gives for the input, through a real pipe.
std::vector<std::string> ReadAll(const std::string& input) {
    Pipe pipe;
    std::vector<std::string> lines;
    LineReader reader(pipe.ReadEnd());
    std::string line;
    std::size_t sent = 0;
    for (;;) {
        // Feed the pipe a block at a time: a long input does not fit it at once.
        if (sent < input.size()) {
            sent += pipe.Write(input.data() + sent, std::min<std::size_t>(input.size() - sent, 4096));
            if (sent == input.size()) pipe.CloseWriteEnd();
        } else if (input.empty() && pipe.WriteEndOpen()) {
            pipe.CloseWriteEnd();
        }
        const LineReader::Got got = reader.Next(line, false);
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::Line) lines.push_back(line);
    }
    return lines;
}

TEST(LineReader, GivesTheLines) {
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"newlines", "3 0\n1 2\n", {"3 0", "1 2"}},
        {"CRLF", "3 0\r\n1 2\r\n", {"3 0", "1 2"}},
        {"no newline at the end", "3 0\n1 2", {"3 0", "1 2"}},
        {"empty lines kept", "\n\n3 0\n", {"", "", "3 0"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.input), c.lines);
    }
}

TEST(LineReader, CutsAnOverlongLineAndReadsTheNextOne) {
    const std::string longLine(LineReader::kMaxLineBytes + 100, '7');
    const std::vector<std::string> got = ReadAll(longLine + "\n3 0\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].size(), LineReader::kMaxLineBytes);
    EXPECT_EQ(got[1], "3 0");
}

}  // namespace
}  // namespace kvadrel::platform
