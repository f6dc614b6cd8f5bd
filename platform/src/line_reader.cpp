// SPDX-License-Identifier: MIT
#include "kvadrel/platform/line_reader.h"

#include <algorithm>

namespace kvadrel::platform {

// Cuts lines out of buffer_ from start_ on, and calls ReadMore() only when neither a newline, an
// overlong line nor an unterminated last line is at hand.
LineReader::Got LineReader::Next(std::string& line, bool mayWait) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n', start_);
        if (skipping_) {
            skipping_ = newline == std::string::npos;
            start_ = skipping_ ? buffer_.size() : newline + 1;
            if (!skipping_) continue;
        } else {
            const std::size_t stop = newline == std::string::npos ? buffer_.size() : newline;
            // At the end, "a\nb" still yields "b", while "a\n" yields no empty line after "a".
            const bool whole = newline != std::string::npos || (end_ && stop > start_);
            if (whole || stop - start_ > kMaxLineBytes) {
                cut_ = stop - start_ > kMaxLineBytes;
                line.assign(buffer_, start_, cut_ ? kMaxLineBytes : stop - start_);
                if (!cut_ && !line.empty() && line.back() == '\r') line.pop_back();
                // A cut line whose newline is already buffered leaves nothing to skip.
                skipping_ = !whole;
                start_ = whole ? std::min(stop + 1, buffer_.size()) : buffer_.size();
                return Got::Line;
            }
        }
        if (end_) return Got::End;
        if (!ReadMore(mayWait)) return Got::WouldWait;
    }
}

}  // namespace kvadrel::platform
