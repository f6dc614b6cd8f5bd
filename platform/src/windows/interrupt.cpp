// SPDX-License-Identifier: MIT
// Ctrl-C, Ctrl-Break and a closed console window come to a handler that Windows runs on a thread
// of its own, as the POSIX watcher thread takes the signals.
#include <windows.h>

#include <chrono>

#include "interrupt_detail.h"
#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/terminal.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

namespace {

// The statuses a shell gives a program ended by SIGINT and by SIGPIPE.
constexpr UINT kInterruptedStatus = 130;
constexpr UINT kClosedPipeStatus = 141;

// At once: ExitProcess would run the C library's clean-up while the other threads, stopped
// anywhere, may hold its locks.
[[noreturn]] void EndWith(UINT status) {
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);  // not reached
}

BOOL WINAPI OnControl(DWORD /*event*/) {
    const bool progressShown = detail::CleanUpAfterSignal();
    // A chunk being written is finished, unless a full pipe holds it.
    const bool lineDone = detail::LineWriting().try_lock_for(std::chrono::milliseconds(500));
    if (progressShown && lineDone) ClearProgressLine();
    EndWith(kInterruptedStatus);
}

}  // namespace

namespace detail {

void RemoveFile(const std::string& path) {
    DeleteFileW(Utf16(path).c_str());
}

std::timed_mutex& LineWriting() {
    static std::timed_mutex lock;
    return lock;
}

}  // namespace detail

void InstallSignalHandlers() {
    SetConsoleCtrlHandler(OnControl, TRUE);
}

void EndByInterruption() {
    detail::WaitForTheEnd();
}

void EndByClosedPipe() {
    EndWith(kClosedPipeStatus);
}

}  // namespace kvadrel::platform
