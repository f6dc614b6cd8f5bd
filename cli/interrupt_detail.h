// What the platform's signal watcher shares with the portable part of interrupt.h.
#pragma once

namespace kvadrel::tab::detail {

// Sets the flag and removes the temporary files, for good; whether a progress bar is shown.
bool CleanUpAfterSignal();

// For a thread that sees the flag: waits while the watcher ends the program.
[[noreturn]] void WaitForTheEnd();

}  // namespace kvadrel::tab::detail
