// SPDX-License-Identifier: MIT
#include "threads.h"

#include <Python.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kvadrel::python {

namespace {

// How often a long call looks for Ctrl-C; an element takes well under a millisecond.
constexpr std::chrono::milliseconds kSignalInterval{50};
// numpy hands a loop as few as one element at a time (a short inner axis that cannot be merged
// with the next); a thread started for fewer than this would cost more than it gives.
constexpr std::ptrdiff_t kElementsPerThread = 4;

std::atomic<long> threadSetting{0};

unsigned ProcessorsWeMayUse() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1U, std::thread::hardware_concurrency());
}

// The GIL given up for the time of the calculation, and taken back for a look at the signals.
class ReleasedGil {
public:
    ReleasedGil() : state_(PyEval_SaveThread()) {}
    ~ReleasedGil() { PyEval_RestoreThread(state_); }
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

    // True when a handler raised; the exception stays set for the caller.
    bool SignalRaised() {
        PyEval_RestoreThread(state_);
        const bool raised = PyErr_CheckSignals() != 0;
        state_ = PyEval_SaveThread();
        return raised;
    }

private:
    PyThreadState* state_;
};

}  // namespace

void SetThreadSetting(long threads) {
    threadSetting = threads;
}

long ThreadSetting() {
    return threadSetting;
}

unsigned ThreadCount() {
    const unsigned processors = ProcessorsWeMayUse();
    const long setting = threadSetting;
    return setting == 0 ? processors : unsigned(std::min<long>(setting, processors));
}

bool ForEachElement(std::ptrdiff_t count, const std::function<void(std::ptrdiff_t)>& compute) {
    // Short calls (numpy may make many of one element each) skip the affinity's system call.
    const auto workers = count < 2 * kElementsPerThread
                             ? 1U
                             : unsigned(std::min<std::ptrdiff_t>(ThreadCount(), count / kElementsPerThread));
    std::atomic<std::ptrdiff_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    unsigned running = 0;
    std::exception_ptr failure;
    bool interrupted = false;
    const auto work = [&](const auto& afterEach) {
        try {
            for (std::ptrdiff_t i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
                compute(i);
                afterEach();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    {
        ReleasedGil gil;
        auto lastLook = std::chrono::steady_clock::now();
        const auto lookForSignals = [&] {
            if (gil.SignalRaised()) interrupted = stop = true;
            lastLook = std::chrono::steady_clock::now();
        };
        std::vector<std::jthread> helpers;
        helpers.reserve(workers - 1);
        for (unsigned k = 1; k < workers; ++k) {
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            try {
                helpers.emplace_back([&] {
                    work([] {});
                    const std::lock_guard lock(mutex);
                    --running;
                    ended.notify_one();
                });
            } catch (const std::system_error&) {
                // The system has no more threads to give: the ones started do the work.
                const std::lock_guard lock(mutex);
                --running;
                break;
            }
        }
        work([&] {
            if (std::chrono::steady_clock::now() - lastLook >= kSignalInterval) lookForSignals();
        });
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, kSignalInterval, [&] { return running == 0; })) {
            lock.unlock();
            lookForSignals();
            lock.lock();
        }
    }  // the helpers are joined here, before the GIL comes back
    if (interrupted) return false;
    if (failure) std::rethrow_exception(failure);
    return true;
}

}  // namespace kvadrel::python
