// SPDX-License-Identifier: MIT
// What a thread keeps for itself and gives back when it ends. A thread_local object with a
// destructor will not do: MinGW-w64 emulates thread_local storage and may free an object's storage
// before its destructor runs. A POSIX thread key hands its destructor the value itself.
#pragma once

#include <pthread.h>

namespace kvadrel::detail {

class ThreadExitKey {
public:
    explicit ThreadExitKey(void (*end)(void*)) { pthread_key_create(&key_, end); }
    ThreadExitKey(const ThreadExitKey&) = delete;
    ThreadExitKey& operator=(const ThreadExitKey&) = delete;
    // `end(value)` runs when the calling thread ends (not for the process's first thread).
    void Set(void* value) const { pthread_setspecific(key_, value); }

private:
    pthread_key_t key_{};
};

}  // namespace kvadrel::detail
