// SPDX-License-Identifier: MIT
// A path followed once, link by link, as the system follows it (a ".." after a link leaves the
// folder the link leads to), and then held by its folder's descriptor.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace kvadrel::platform::detail {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

struct Target {
    Descriptor folder;                  // opened with O_PATH
    std::string folderName;             // for messages: the folder as the names lead to it
    std::string name;                   // in the folder; no slash
    std::optional<struct stat> status;  // of the file, where there is one (not followed: no link)
    int descriptor = -1;                // where the name is one of the program's descriptors (/dev/stdout)
};

// Throws std::system_error: ELOOP for a loop of links, EISDIR for a path that ends in a folder,
// and what opening a folder on the way meets.
Target Resolve(const std::string& path);

// For a target that is one of the program's descriptors: throws ClosedStream for a standard
// stream closed at start, EBADF for one the program was not given.
void CheckInherited(const Target& target);

}  // namespace kvadrel::platform::detail
