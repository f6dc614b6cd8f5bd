// SPDX-License-Identifier: MIT
// What the platform's signal watcher shares with the portable part of interrupt.h.
#pragma once

#include <mutex>
#include <string>

namespace kvadrel::platform::detail {

// Sets the flag and removes the temporary files, for good; whether a progress bar is shown.
bool CleanUpAfterSignal();

// Removes a file of `path` (bytes; UTF-8 on Windows), whatever becomes of it.
void RemoveFile(const std::string& path);

#ifdef _WIN32
// Held while a chunk of whole lines goes to standard output; the end after Ctrl-C waits for it a
// moment, as Windows has no write that a signal cannot cut.
std::timed_mutex& LineWriting();
#endif

// For a thread that sees the flag: waits while the watcher ends the program.
[[noreturn]] void WaitForTheEnd();

}  // namespace kvadrel::platform::detail
