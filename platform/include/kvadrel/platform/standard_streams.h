// SPDX-License-Identifier: MIT
// A program started with standard input, output or error closed would otherwise find the first
// file it opens in their place.
#pragma once

namespace kvadrel::platform {

// Before anything opens a file: a closed one of the three is opened on the null device.
void GuardStandardStreams();

// Whether standard input (0) or standard output (1) was closed at start.
bool StandardStreamClosed(int fd);

}  // namespace kvadrel::platform
