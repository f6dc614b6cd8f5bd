// SPDX-License-Identifier: MIT
#include "kvadrel/platform/interrupt.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "interrupt_detail.h"

namespace kvadrel::platform {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> progressShown{false};
std::mutex cleanUp;
std::vector<std::string> temporaryFiles;  // guarded by cleanUp

}  // namespace

bool Interrupted() {
    return interrupted.load();
}

bool UnlessInterrupted(const std::function<void()>& step) {
    const std::lock_guard lock(cleanUp);
    if (Interrupted()) return false;
    step();
    return true;
}

void AddTemporaryFile(const std::string& path) {
    temporaryFiles.push_back(path);
}

void DropTemporaryFile(const std::string& path) {
    std::erase(temporaryFiles, path);
}

void SetProgressShown(bool shown) {
    progressShown.store(shown);
}

namespace detail {

bool CleanUpAfterSignal() {
    // Never unlocked: after the flag, no temporary file is made or renamed.
    cleanUp.lock();
    interrupted.store(true);
    for (const std::string& path : temporaryFiles) RemoveFile(path);
    return progressShown.load();
}

void WaitForTheEnd() {
    cleanUp.lock();  // held for good by the clean-up
    std::terminate();
}

}  // namespace detail

}  // namespace kvadrel::platform
