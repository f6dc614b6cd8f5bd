// SPDX-License-Identifier: MIT
// Blocks in classes of powers of two, each thread with a list per class. GMP hands the size back
// on free and realloc, so a block carries no header. A thread's lists are freed when it ends;
// what is freed on it after that goes straight back to the C library.
#include "kvadrel/number_memory.h"

#include <gmp.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "number_memory_use.h"
#include "thread_exit.h"

namespace kvadrel {

namespace {

constexpr int kSmallestClass = 4;  // 16 bytes: room for the list's link
constexpr int kLargestClass = 16;  // 64 KiB; larger blocks are the C library's alone
constexpr int kClasses = kLargestClass - kSmallestClass + 1;
constexpr unsigned kKept = 256;  // blocks a list keeps at most: a bound however GMP is used

std::atomic<std::uint64_t> requests{0};
std::atomic<bool> used{false};
std::atomic<bool> kept{false};

struct Block {
    Block* next;
};

struct Lists {
    Block* head[kClasses];
    unsigned count[kClasses];
};

// The calling thread's lists; none before its first block, nor once it has ended.
thread_local Lists* threadLists = nullptr;

void EndLists(void* ended) {
    auto* lists = static_cast<Lists*>(ended);
    for (Block*& head : lists->head) {
        while (head != nullptr) std::free(std::exchange(head, head->next));
    }
    delete lists;
    threadLists = nullptr;  // what the thread's last destructors free goes to the C library
}

int ClassOf(std::size_t size) {
    int c = kSmallestClass;
    while ((std::size_t{1} << c) < size) ++c;
    return c;
}

void* System(std::size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        // As GMP's own allocator does, in words of our own: its callers cannot be unwound.
        std::fputs("kvadrel: out of memory for the exact values' big numbers\n", stderr);
        std::abort();
    }
    requests.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// Every block up to the largest class has its class's whole size, whichever thread frees it.
void* Allocate(std::size_t size) {
    if (size > (std::size_t{1} << kLargestClass)) return System(size);
    const int c = ClassOf(size);
    if (threadLists == nullptr) {
        static const detail::ThreadExitKey key(EndLists);
        threadLists = new Lists{};
        key.Set(threadLists);
    }
    Block*& head = threadLists->head[c - kSmallestClass];
    if (head == nullptr) return System(std::size_t{1} << c);
    --threadLists->count[c - kSmallestClass];
    return std::exchange(head, head->next);
}

void Free(void* pointer, std::size_t size) {
    if (pointer == nullptr) return;
    if (size > (std::size_t{1} << kLargestClass) || threadLists == nullptr) {
        std::free(pointer);
        return;
    }
    const int c = ClassOf(size);
    unsigned& count = threadLists->count[c - kSmallestClass];
    if (count >= kKept) {
        std::free(pointer);
        return;
    }
    ++count;
    Block*& head = threadLists->head[c - kSmallestClass];
    head = new (pointer) Block{head};
}

void* Reallocate(void* pointer, std::size_t oldSize, std::size_t newSize) {
    const std::size_t largest = std::size_t{1} << kLargestClass;
    if (oldSize <= largest && newSize <= largest && ClassOf(oldSize) == ClassOf(newSize)) return pointer;
    void* moved = Allocate(newSize);
    std::memcpy(moved, pointer, oldSize < newSize ? oldSize : newSize);
    Free(pointer, oldSize);
    return moved;
}

}  // namespace

namespace detail {

void NumberMemoryUsed() {
    used.store(true, std::memory_order_relaxed);
}

}  // namespace detail

void KeepNumberMemoryPerThread() {
    if (kept.exchange(true)) return;
    if (used.load()) throw std::logic_error("KeepNumberMemoryPerThread: GMP has allocated already");
    mp_set_memory_functions(Allocate, Reallocate, Free);
}

std::uint64_t NumberMemoryRequests() {
    return requests.load(std::memory_order_relaxed);
}

}  // namespace kvadrel
