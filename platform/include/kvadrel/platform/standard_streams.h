// SPDX-License-Identifier: MIT
// A program started with standard input, output or error closed would otherwise find the first
// file it opens in their place. Only the descriptors the program was given are the caller's: a
// name such as /dev/fd/3 for one it opened itself is none of the caller's streams.
#pragma once

#include <exception>

namespace kvadrel::platform {

// Before anything opens a file: a closed one of the three is opened on the null device, and the
// descriptors the program was given are noted.
void GuardStandardStreams();

// Whether standard input (0), output (1) or error (2) was closed at start.
bool StandardStreamClosed(int fd);

// Whether descriptor `fd` was given to the program open (a standard stream closed at start is
// not).
bool InheritedDescriptor(int fd);

// Thrown where a name leads to a standard stream that was closed at start (/dev/stdout >&-).
class ClosedStream : public std::exception {
public:
    explicit ClosedStream(int fd) : fd_(fd) {}
    int Descriptor() const { return fd_; }
    const char* what() const noexcept override { return "closed stream"; }

private:
    int fd_;
};

}  // namespace kvadrel::platform
