// SPDX-License-Identifier: MIT
// Lines of a file or a pipe, read in large blocks. It can tell whether a line is at hand without
// waiting, so that pairs already typed or piped in are computed and written before the program
// waits for more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kvadrel::platform {

#ifdef _WIN32
using InputHandle = void*;  // a HANDLE
#else
using InputHandle = int;  // a file descriptor
#endif

struct OpenedInput {
    InputHandle handle;
    bool owned;                         // false for standard input
    std::optional<std::uint64_t> size;  // of a regular file
};
// `path` is bytes (UTF-8 on Windows), "-" standard input. Throws std::system_error with the
// platform's error number (see SystemErrorText).
OpenedInput OpenInput(const std::string& path);
void CloseInput(const OpenedInput& input);

class LineReader {
public:
    // Longer lines are cut there and reported; the rest of such a line is skipped.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    explicit LineReader(InputHandle input) : input_(input) {}  // does not own it

    enum class Got {
        Line,       // `line` holds the next line, without "\n" or "\r\n"
        WouldWait,  // no whole line without waiting (only when mayWait is false), or a signal came
        End,
    };
    // Throws std::system_error when reading fails, with the platform's error number.
    Got Next(std::string& line, bool mayWait);

    // Whether the line just returned was longer than kMaxLineBytes.
    bool LineWasCut() const { return cut_; }
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    // Adds what can be read to buffer_; false when that would wait (only when mayWait is false)
    // or a signal came. Sets end_ at the end. The part that differs by platform.
    bool ReadMore(bool mayWait);

    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

    InputHandle input_;
    std::string buffer_;
    std::size_t start_ = 0;  // where the unread part of buffer_ begins
    bool end_ = false;
    bool cut_ = false;
    bool skipping_ = false;  // dropping the rest of a cut line
    std::uint64_t bytesRead_ = 0;
};

}  // namespace kvadrel::platform
