// SPDX-License-Identifier: MIT
#include <windows.h>

#include "kvadrel/platform/standard_streams.h"

namespace kvadrel::platform {

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void GuardStandardStreams() {
    // Windows hands out no handle in their place: a missing one stays missing.
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd < 3; ++fd) {
        const HANDLE handle = GetStdHandle(which[fd]);
        closedAtStart[fd] = handle == nullptr || handle == INVALID_HANDLE_VALUE;
    }
}

bool StandardStreamClosed(int fd) {
    return fd >= 0 && fd < 3 && closedAtStart[fd];
}

// No name leads to a handle of the program's: the three streams are all it is given.
bool InheritedDescriptor(int fd) {
    return fd >= 0 && fd < 3 && !closedAtStart[fd];
}

}  // namespace kvadrel::platform
