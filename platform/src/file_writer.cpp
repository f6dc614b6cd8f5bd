// SPDX-License-Identifier: MIT
#include "kvadrel/platform/file_writer.h"

#include <atomic>
#include <charconv>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kvadrel::platform {

namespace {

// Puts finished files in place as a group, makes and parses the names of temporary files, and
// splits direct output into chunks of lines. A commit runs Move() on the writers in order, and
// Release() starts only once every move has succeeded. TemporaryName() and TemporaryNameProcess()
// share the prefix and letter count below, so a change of format must reach both.
constexpr std::string_view kPrefix = ".kvadrel-tab.";
constexpr std::size_t kLetterCount = 6;

long ThisProcess() {
#ifdef _WIN32
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(getpid());
#endif
}

}  // namespace

bool FileWriter::Commit() {
    FileWriter* const self = this;
    return CommitTogether(std::span(&self, 1)) == nullptr;
}

FileWriter* CommitTogether(std::span<FileWriter* const> writers) {
    for (std::size_t moved = 0; moved < writers.size(); ++moved) {
        if (writers[moved]->Move()) continue;
        // Taken before the loop below counts `moved` down. Only the writers before this one are
        // restored, the latest first.
        FileWriter* const failed = writers[moved];
        while (moved-- > 0) writers[moved]->Restore();
        return failed;
    }
    for (FileWriter* writer : writers) writer->Release();
    return nullptr;
}

namespace detail {

std::string TemporaryName() {
    // Each call takes the next seed, so threads asking at once don't share one.
    static std::atomic<unsigned> counter{std::random_device()()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::minstd_rand random(counter++);
    std::string name(kPrefix);
    name += std::to_string(ThisProcess());
    name += '.';
    for (std::size_t i = 0; i < kLetterCount; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

long TemporaryNameProcess(std::string_view name) {
    if (!name.starts_with(kPrefix)) return 0;
    name.remove_prefix(kPrefix.size());
    long process = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    const std::size_t digits = static_cast<std::size_t>(end - name.data());
    // For "123.abc123" digits is 3 and the size 3 + 1 + 6 = 10. Checking the size first keeps
    // name[digits] in range.
    if (error != std::errc() || digits == 0 || process <= 0 || name.size() != digits + 1 + kLetterCount ||
        name[digits] != '.') {
        return 0;
    }
    for (const char c : name.substr(digits + 1)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    }
    return process;
}

std::size_t WholeLines(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    // With limit 5, "ab\ncd\nef" gives 3: the newline at index 5 is past the limit.
    const std::size_t last = bytes.rfind('\n', limit - 1);
    if (last != std::string_view::npos) return last + 1;
    const std::size_t end = bytes.find('\n');  // a line longer than that goes as it is
    return end == std::string_view::npos ? bytes.size() : end + 1;
}

FileWriter::Result ChunkedWriter::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t chunk = WholeLines(bytes, limit_);
        // ReaderGone() judges the error_ that WriteChunk() has just set; earlier chunks stay
        // written.
        if (!WriteChunk(bytes.substr(0, chunk))) return ReaderGone() ? Result::Closed : Result::Failed;
        bytes.remove_prefix(chunk);
    }
    return Result::Written;
}

bool ChunkedWriter::Finish() {
    // A handle open for writing can still report a deferred error when closed.
    if (!owned_) return true;
    // Cleared before Close(), so that even a failed close is not tried again.
    owned_ = false;
    return Close();
}

}  // namespace detail

}  // namespace kvadrel::platform
