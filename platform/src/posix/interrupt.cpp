// SPDX-License-Identifier: MIT
// The signals are blocked in every thread and taken by sigwait on a thread of their own, so
// that no read, write or drawing has to notice them.
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <vector>

#include "interrupt_detail.h"
#include "kvadrel/platform/interrupt.h"

namespace kvadrel::platform {

namespace {

[[noreturn]] void EndBy(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // only if the signal could not end the program
}

void Watch(sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {}
    if (detail::CleanUpAfterSignal()) {
        static constexpr char kClearLine[] = "\r\x1b[K";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
    }
    EndBy(signal);
}

}  // namespace

namespace detail {

void RemoveFile(const std::string& path) {
    unlink(path.c_str());
}

}  // namespace detail

void InstallSignalHandlers() {
    sigset_t signals;
    sigemptyset(&signals);
    // Every signal that ends a program by default and that another program sends; not the
    // faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which the program's own error raises.
    // SIGPIPE and SIGXFSZ are blocked, not ignored: a write to a closed pipe or past the limit of
    // `ulimit -f` still fails with EPIPE or EFBIG, its own signal waiting unseen in the writing
    // thread, while one sent by kill comes to the watcher.
    std::vector<int> stops = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) stops.push_back(signal);
    for (const int signal : stops) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaddset(&signals, signal);
    }
    if (sigisemptyset(&signals)) return;
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(Watch, signals).detach();
}

void EndByInterruption() {
    detail::WaitForTheEnd();
}

void EndByClosedPipe() {
    EndBy(SIGPIPE);
}

}  // namespace kvadrel::platform
