// SPDX-License-Identifier: MIT
#include "threads.h"

#include <pthread.h>
#include <pythread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace kvadrel::python {

namespace {

using Clock = std::chrono::steady_clock;

// How often a call looks for Ctrl-C, counted on each thread across the loop's calls: numpy calls
// the loop once per run of where='s True values, np.vectorize once per element. An element takes
// well under a millisecond.
constexpr std::chrono::milliseconds kSignalInterval{20};
// numpy hands a loop as few as one element at a time (a short inner axis that cannot be merged
// with the next); a thread started for fewer than this would cost more than it gives.
constexpr std::ptrdiff_t kElementsPerThread = 4;

std::atomic<long> threadSetting{0};
PyObject* contextSetting = nullptr;  // threads()'s ContextVar
std::atomic<unsigned long> mainThread{0};

std::atomic<unsigned> lastKnownProcessors{1};

unsigned ProcessorsWeMayUse() {
    cpu_set_t set;
    const unsigned count = sched_getaffinity(0, sizeof set, &set) == 0
                               ? unsigned(std::max(1, CPU_COUNT(&set)))
                               : std::max(1U, std::thread::hardware_concurrency());
    lastKnownProcessors.store(count, std::memory_order_relaxed);
    return count;
}

bool OnMainThread() {
    return PyThread_get_thread_ident() == mainThread.load(std::memory_order_relaxed);
}

// The threads that compute at once, callers and helpers together, across every Python thread and
// Dask task of the process: never more than its processors. A call that waits for its share is
// given one by a helper of another call, which leaves after its element: one call's helpers never
// keep the others waiting to its end.
struct Budget {
    std::mutex mutex;
    std::condition_variable freed;
    unsigned busy = 0;
    unsigned waiting = 0;  // callers waiting for a share
    unsigned yielded = 0;  // shares helpers left for them, not taken yet
    std::atomic<bool> anyWaiting{false};
};
Budget* budget = new Budget;  // never freed: a thread may still be giving its share back at exit

// A helper's look after each element: true when it has given its share to a waiting caller.
bool YieldedToWaitingCaller() {
    if (!budget->anyWaiting.load(std::memory_order_relaxed)) return false;
    const std::lock_guard lock(budget->mutex);
    if (budget->waiting <= budget->yielded) return false;
    ++budget->yielded;
    --budget->busy;
    budget->freed.notify_all();
    return true;
}

unsigned TakeUpTo(unsigned most, unsigned capacity) {
    const std::lock_guard lock(budget->mutex);
    const unsigned taken = std::min(most, capacity > budget->busy ? capacity - budget->busy : 0U);
    budget->busy += taken;
    return taken;
}

void GiveBack(unsigned count) {
    if (count == 0) return;
    const std::lock_guard lock(budget->mutex);
    budget->busy -= count;
    budget->freed.notify_all();
}

// Ctrl-C for the calls on threads other than the main one, which Python never tells of a signal:
// each SIGINT counts here, and a call that sees the count change since it began stops with
// KeyboardInterrupt. The handler is chained in front of Python's own, which still runs.
std::atomic<unsigned long> interruptions{0};
struct sigaction pythonsHandler;
std::mutex installing;

void OnSigint(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    interruptions.fetch_add(1, std::memory_order_relaxed);
    if ((pythonsHandler.sa_flags & SA_SIGINFO) != 0) {
        pythonsHandler.sa_sigaction(signal, info, context);
    } else if (pythonsHandler.sa_handler != SIG_DFL && pythonsHandler.sa_handler != SIG_IGN) {
        pythonsHandler.sa_handler(signal);
    }
    errno = saved;
}

bool IsOurs(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == OnSigint;
}

// Again at each call: signal.signal() puts Python's handler back in place of ours. A signal that
// is ignored or kills the process is left so.
void ChainSigintHandler() {
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0 || IsOurs(current)) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
        return;
    const std::lock_guard lock(installing);
    if (sigaction(SIGINT, nullptr, &current) != 0 || IsOurs(current)) return;
    pythonsHandler = current;
    struct sigaction ours = current;
    ours.sa_sigaction = OnSigint;
    ours.sa_flags = current.sa_flags | SA_SIGINFO;
    sigaction(SIGINT, &ours, nullptr);
}

// What the calls on this thread met: the error the loop keeps for the method to raise, and the
// clock of the last look at the signals.
struct ThreadCalls {
    int depth = 0;
    unsigned long interruptionsAtStart = 0;
    bool failed = false;
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    Clock::time_point lastLook{};

    // With the GIL and the error set.
    void Keep() {
        failed = true;
        if (type == nullptr) {
            PyErr_Fetch(&type, &value, &traceback);
        } else {
            PyErr_Clear();
        }
        if (depth == 0) Raise();  // called from outside the methods: numpy may still see it
    }
    void Raise() {
        PyErr_Restore(type, value, traceback);
        type = value = traceback = nullptr;
        failed = false;
    }
};
thread_local ThreadCalls calls;

// A child of fork() has only the thread that forked: no share of the budget is in use there, and
// that thread is its main one.
void AfterForkInChild() {
    budget = new Budget;
    mainThread = PyThread_get_thread_ident();
}

// The GIL as the loop found it: numpy holds it around a loop of fewer than 500 elements and gives
// it up itself for more (for a reduction, whatever the loop says). Held, it is given up for the
// calculation and taken back for a look at the signals; not held, it is taken only for that look.
class Gil {
public:
    Gil() : held_(PyGILState_Check() != 0) {}
    ~Gil() { Take(); }
    Gil(const Gil&) = delete;
    Gil& operator=(const Gil&) = delete;

    void Release() {
        if (held_ && saved_ == nullptr) saved_ = PyEval_SaveThread();
    }
    void Take() {
        if (saved_ != nullptr) PyEval_RestoreThread(saved_);
        saved_ = nullptr;
    }
    template <class Work>
    auto With(const Work& work) {
        if (!held_) {
            const PyGILState_STATE state = PyGILState_Ensure();
            const auto result = work();
            PyGILState_Release(state);
            return result;
        }
        if (saved_ == nullptr) return work();
        PyEval_RestoreThread(saved_);
        const auto result = work();
        saved_ = PyEval_SaveThread();
        return result;
    }

private:
    bool held_;
    PyThreadState* saved_ = nullptr;
};

}  // namespace

bool InitThreads(PyObject* module) {
    PyObject* threading = PyImport_ImportModule("threading");
    if (threading == nullptr) return false;
    PyObject* main = PyObject_CallMethod(threading, "main_thread", nullptr);
    Py_DECREF(threading);
    if (main == nullptr) return false;
    PyObject* ident = PyObject_GetAttrString(main, "ident");
    Py_DECREF(main);
    if (ident == nullptr) return false;
    mainThread = PyLong_AsUnsignedLong(ident);
    Py_DECREF(ident);
    if (PyErr_Occurred() != nullptr) return false;
    contextSetting = PyContextVar_New("kvadrel.threads", nullptr);
    if (contextSetting == nullptr) return false;
    Py_INCREF(contextSetting);
    if (PyModule_AddObject(module, "_threads_in_context", contextSetting) < 0) {
        Py_DECREF(contextSetting);
        return false;
    }
    ProcessorsWeMayUse();
    pthread_atfork(nullptr, nullptr, AfterForkInChild);
    return true;
}

void SetThreadSetting(long threads) {
    threadSetting = threads;
}

long ThreadSetting() {
    return threadSetting;
}

unsigned ThreadCount() {
    long setting = threadSetting;
    PyObject* value = nullptr;
    if (contextSetting != nullptr && PyContextVar_Get(contextSetting, nullptr, &value) == 0 && value != nullptr) {
        setting = PyLong_AsLong(value);
        Py_DECREF(value);
        if (setting < 0) {
            PyErr_Clear();
            setting = 0;
        }
    }
    const unsigned processors = ProcessorsWeMayUse();
    return setting == 0 ? processors : unsigned(std::min<long>(setting, processors));
}

CallScope::CallScope() {
    if (calls.depth++ > 0) return;
    calls.interruptionsAtStart = interruptions.load(std::memory_order_relaxed);
    if (!OnMainThread()) ChainSigintHandler();
}

CallScope::~CallScope() {
    if (--calls.depth > 0) return;
    if (calls.type != nullptr) {
        Py_CLEAR(calls.type);
        Py_CLEAR(calls.value);
        Py_CLEAR(calls.traceback);
    }
    calls.failed = false;
}

PyObject* CallScope::Finish(PyObject* result) {
    if (calls.type == nullptr) return result;
    Py_XDECREF(result);
    PyErr_Clear();
    calls.Raise();
    return nullptr;
}

void ForEachElement(std::ptrdiff_t count, bool parallel, const std::function<void(std::ptrdiff_t)>& compute) {
    if (calls.failed) return;  // an earlier loop of this call met Ctrl-C or an error: numpy goes on
    Gil gil;
    const bool onMain = OnMainThread();
    const unsigned long started =
        calls.depth > 0 ? calls.interruptionsAtStart : interruptions.load(std::memory_order_relaxed);
    const auto stopRequested = [&] {
        calls.lastLook = Clock::now();
        if (!onMain) {
            if (interruptions.load(std::memory_order_relaxed) == started) return false;
            gil.With([] {
                PyErr_SetNone(PyExc_KeyboardInterrupt);
                calls.Keep();
                return 0;
            });
            return true;
        }
        return gil.With([] {
            if (PyErr_CheckSignals() == 0) return false;
            calls.Keep();
            return true;
        });
    };
    const auto due = [] { return Clock::now() - calls.lastLook >= kSignalInterval; };
    if (due() && stopRequested()) return;

    // Short calls (numpy may make many of one element each) skip the context and the affinity.
    unsigned wanted = 1;
    unsigned capacity = 0;
    if (parallel && count >= 2 * kElementsPerThread) {
        wanted =
            gil.With([&] { return unsigned(std::min<std::ptrdiff_t>(ThreadCount(), count / kElementsPerThread)); });
        capacity = ProcessorsWeMayUse();
    }
    gil.Release();

    // The calling thread's own share, waited for while every processor is busy with other calls.
    {
        std::unique_lock lock(budget->mutex);
        if (capacity == 0) capacity = lastKnownProcessors.load(std::memory_order_relaxed);
        const auto wait = [&](int change) {
            budget->waiting = unsigned(int(budget->waiting) + change);
            budget->anyWaiting = budget->waiting > 0;
        };
        if (budget->busy >= capacity) wait(+1);
        while (budget->busy >= capacity) {
            budget->freed.wait_for(lock, kSignalInterval);
            lock.unlock();
            const bool stopped = stopRequested();
            lock.lock();
            if (stopped) {
                wait(-1);
                budget->yielded = std::min(budget->yielded, budget->waiting);
                return;
            }
            if (budget->busy < capacity) {
                wait(-1);
                budget->yielded = std::min(budget->yielded > 0 ? budget->yielded - 1 : 0U, budget->waiting);
            }
        }
        ++budget->busy;
    }
    const unsigned helpersGranted = wanted > 1 ? TakeUpTo(wanted - 1, capacity) : 0;

    std::atomic<std::ptrdiff_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    unsigned running = 0;
    std::exception_ptr failure;
    // afterEach: true to stop every thread of the call. A helper leaves on its own when it yields.
    const auto work = [&](const auto& afterEach, bool helper) {
        try {
            for (std::ptrdiff_t i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
                compute(i);
                if (afterEach()) stop = true;
                if (helper && YieldedToWaitingCaller()) return false;
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
        return true;  // the share is still this thread's
    };
    bool interrupted = false;
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(helpersGranted);
        unsigned launched = 0;
        for (; launched < helpersGranted; ++launched) {
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            try {
                helpers.emplace_back([&] {
                    if (work([] { return false; }, true)) GiveBack(1);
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
        GiveBack(helpersGranted - launched);
        work([&] { return due() && (interrupted = stopRequested()); }, false);
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, kSignalInterval, [&] { return running == 0; })) {
            lock.unlock();
            if (!interrupted && stopRequested()) interrupted = stop = true;
            lock.lock();
        }
        lock.unlock();
        for (auto& helper : helpers) helper.join();
        GiveBack(1);
    }
    if (interrupted || !failure) return;
    gil.With([&] {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            PyErr_NoMemory();
        } catch (const std::exception& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
        calls.Keep();
        return 0;
    });
}

}  // namespace kvadrel::python
