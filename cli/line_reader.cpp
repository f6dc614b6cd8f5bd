/*
 * Cuts lines out of buffer_, where start_ marks the unread part. Next loops until it has a line,
 * the end or nothing at hand, and ReadMore drops the used part and appends a block.
 */
#include "line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "interrupt.h"

namespace kvadrel::tab {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

}  // namespace

LineReader::Got LineReader::Next(std::string& line, bool mayWait) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n', start_);
        // Drops block after block until the cut line's newline turns up, then looks for a line
        // afresh.
        if (skipping_) {
            skipping_ = newline == std::string::npos;
            start_ = skipping_ ? buffer_.size() : newline + 1;
            if (!skipping_) continue;
        } else {
            const std::size_t stop = newline == std::string::npos ? buffer_.size() : newline;
            // At the end of input a last line without a newline still counts, unless it is empty.
            const bool whole = newline != std::string::npos || (end_ && stop > start_);
            if (whole || stop - start_ > kMaxLineBytes) {
                cut_ = stop - start_ > kMaxLineBytes;
                line.assign(buffer_, start_, cut_ ? kMaxLineBytes : stop - start_);
                if (!cut_ && !line.empty() && line.back() == '\r') line.pop_back();
                // A cut line whose newline is already in the buffer leaves nothing to skip.
                skipping_ = !whole;
                start_ = whole ? std::min(stop + 1, buffer_.size()) : buffer_.size();
                return Got::Line;
            }
        }
        if (end_) return Got::End;
        if (!ReadMore(mayWait)) return Got::WouldWait;
    }
}

bool LineReader::ReadMore(bool mayWait) {
    buffer_.erase(0, start_);
    start_ = 0;
    if (!mayWait) {
        // Only 0 means that nothing is at hand; errors and a closed pipe go on to read, which
        // reports them.
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, 0) == 0) return false;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlockBytes);
    ssize_t got;
    while ((got = read(fd_, buffer_.data() + had, kBlockBytes)) < 0 && errno == EINTR) {
        if (Interrupted()) break;
    }
    // Saved at once, as later calls may change errno.
    const int error = errno;
    buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got < 0) {
        if (error == EINTR) return false;
        throw std::system_error(error, std::generic_category());
    }
    end_ = got == 0;
    bytesRead_ += static_cast<std::uint64_t>(got);
    return true;
}

}  // namespace kvadrel::tab
