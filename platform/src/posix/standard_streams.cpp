// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kvadrel/platform/standard_streams.h"

namespace kvadrel::platform {

namespace {

// Records which descriptors the process was given, then fills whichever of 0, 1 and 2 were closed
// with /dev/null, so that a file opened later does not take a standard stream's number.
// GuardStandardStreams has to run before the program opens anything of its own; the two queries
// only read what it recorded.
bool closedAtStart[3] = {false, false, false};
std::vector<int> inherited;  // sorted

void NoteInherited() {
    if (DIR* const folder = opendir("/proc/self/fd")) {
        const int own = dirfd(folder);
        while (const dirent* entry = readdir(folder)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd != own) inherited.push_back(static_cast<int>(fd));
        }
        closedir(folder);
    } else {
        // Without /proc, the usual range of descriptors.
        for (int fd = 0; fd < 1024; ++fd) {
            if (fcntl(fd, F_GETFD) != -1) inherited.push_back(fd);
        }
    }
    std::sort(inherited.begin(), inherited.end());
}

}  // namespace

void GuardStandardStreams() {
    // Must come before the gaps are filled: a /dev/null opened at 1 would otherwise be listed as
    // inherited.
    NoteInherited();
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        closedAtStart[fd] = true;
        // The lowest free descriptor is this one.
        open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

bool StandardStreamClosed(int fd) {
    return fd >= 0 && fd < 3 && closedAtStart[fd];
}

bool InheritedDescriptor(int fd) {
    return std::binary_search(inherited.begin(), inherited.end(), fd);
}

}  // namespace kvadrel::platform
