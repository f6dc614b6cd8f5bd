// Lines of a file or a pipe, read in large blocks. It can tell whether a line is at hand without
// waiting, so that pairs already typed or piped in are computed and written before the program
// waits for more.
#pragma once

#include <cstdint>
#include <string>

namespace kvadrel::tab {

class LineReader {
public:
    // Longer lines are cut there and reported; the rest of such a line is skipped.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    explicit LineReader(int fd) : fd_(fd) {}  // does not own fd

    enum class Got {
        Line,       // `line` holds the next line, without "\n" or "\r\n"
        WouldWait,  // no whole line without waiting (only when mayWait is false), or a signal came
        End,
    };
    // Throws std::system_error when reading fails.
    Got Next(std::string& line, bool mayWait);

    // Whether the line just returned was longer than kMaxLineBytes.
    bool LineWasCut() const { return cut_; }
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    bool ReadMore(bool mayWait);

    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;  // where the unread part of buffer_ begins
    bool end_ = false;
    bool cut_ = false;
    bool skipping_ = false;  // dropping the rest of a cut line
    std::uint64_t bytesRead_ = 0;
};

}  // namespace kvadrel::tab
