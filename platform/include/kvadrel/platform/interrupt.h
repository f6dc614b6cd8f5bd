// SPDX-License-Identifier: MIT
// Ctrl-C, a closed terminal or kill end the program at once, whatever it is doing (waiting for
// input, drawing, blocked on a full pipe): the temporary files are removed, and the program
// ends by the same signal, so that the calling shell sees that it was interrupted (status 130
// for Ctrl-C). A closed output pipe is seen as EPIPE and ends the program as SIGPIPE would have,
// once the -o and plot files are cleaned up.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kvadrel::platform {

// Before any thread is started: every signal whose default ends a program and that another program
// sends (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, SIGTRAP and the real-time ones) goes to a
// watcher thread of their own (a signal ignored at start, as under nohup, stays ignored); a write
// to a closed pipe fails with EPIPE, one past `ulimit -f` with EFBIG, instead of ending the
// program at once.
void InstallSignalHandlers();

// Whether one of those signals has arrived. Safe from any thread.
bool Interrupted();

// Runs `step` under the lock that the clean-up after a signal takes, unless a signal has come;
// false if it has. A temporary file is added, dropped or renamed only in such a step, so that
// none is left behind and none is renamed into place once the run is interrupted.
bool UnlessInterrupted(const std::function<void()>& step);
// Within UnlessInterrupted: the files that a signal removes.
void AddTemporaryFile(const std::string& path);
void DropTemporaryFile(const std::string& path);

// Whether standard error shows a progress bar that a signal should take away.
void SetProgressShown(bool shown);

// Thrown where a signal is seen to have come, so that what is under way unwinds; the program's one
// handler then ends it by EndByInterruption.
class Interruption : public std::exception {
public:
    const char* what() const noexcept override { return "interrupted"; }
};
// Thrown where the reader of standard output is seen to have gone; ended by EndByClosedPipe.
class ClosedPipe : public std::exception {
public:
    const char* what() const noexcept override { return "closed pipe"; }
};

// Ends the program by the signal that interrupted it.
[[noreturn]] void EndByInterruption();

// Ends the program as a write to a closed pipe does by default: quietly, by SIGPIPE.
[[noreturn]] void EndByClosedPipe();

}  // namespace kvadrel::platform
