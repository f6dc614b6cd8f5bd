/*
 * Turns signals into a flag that the program polls. The handler only stores the number; after the
 * cleanup, EndBy lets the signal take its default effect.
 */
#include "interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace kvadrel::tab {

namespace {

// 0 means none so far; a later signal replaces an earlier one.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

extern "C" void OnSignal(int signal) {
    caughtSignal.store(signal, std::memory_order_relaxed);
}

// The default action has to be restored first, or raise would merely run the handler again or be
// ignored.
[[noreturn]] void EndBy(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);  // only if the signal is blocked
}

}  // namespace

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for input returns
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool Interrupted() {
    return caughtSignal.load(std::memory_order_relaxed) != 0;
}

// Call it only once Interrupted is true: without a stored signal nothing is raised and the status
// is 128.
void EndByInterruption() {
    EndBy(caughtSignal.load(std::memory_order_relaxed));
}

void EndByClosedPipe() {
    EndBy(SIGPIPE);
}

}  // namespace kvadrel::tab
