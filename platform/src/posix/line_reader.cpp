// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/line_reader.h"
#include "target.h"

namespace kvadrel::platform {

OpenedInput OpenInput(const std::string& path) {
    if (path == "-") return {STDIN_FILENO, false, std::nullopt};
    // A name of one of the program's descriptors is the caller's only if it was given to it.
    try {
        const detail::Target target = detail::Resolve(path);
        if (target.descriptor >= 0) detail::CheckInherited(target);
    } catch (const std::system_error& error) {
        if (error.code().value() == EBADF) throw;  // otherwise what open meets says it
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    OpenedInput input{fd, true, std::nullopt};
    struct stat status {};
    // A regular file of size 0 gets no size either: files under /proc report 0 and still have
    // content.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        input.size = static_cast<std::uint64_t>(status.st_size);
    }
    return input;
}

void CloseInput(const OpenedInput& input) {
    if (input.owned) close(input.handle);
}

// Drops the bytes before start_, so positions in buffer_ from before the call no longer hold, then
// appends at most one block. True also at the end of the input, with end_ set and nothing added;
// false when no input is ready or an interruption stopped the read.
bool LineReader::ReadMore(bool mayWait) {
    buffer_.erase(0, start_);
    start_ = 0;
    if (!mayWait) {
        pollfd ready{input_, POLLIN, 0};
        // With a timeout of 0 this never blocks; a hang-up counts as ready, so that read can find
        // the end.
        if (poll(&ready, 1, 0) == 0) return false;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlockBytes);
    ssize_t got;
    while ((got = read(input_, buffer_.data() + had, kBlockBytes)) < 0 && errno == EINTR) {
        if (Interrupted()) break;
    }
    // Saved before the resize, which may change errno.
    const int error = errno;
    buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got < 0) {
        // EINTR gets here only once Interrupted() is true; the unread bytes are kept and end_ is
        // unchanged.
        if (error == EINTR) return false;
        throw std::system_error(error, std::generic_category());
    }
    end_ = got == 0;
    bytesRead_ += static_cast<std::uint64_t>(got);
    return true;
}

}  // namespace kvadrel::platform
