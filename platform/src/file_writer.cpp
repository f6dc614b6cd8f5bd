// SPDX-License-Identifier: MIT
#include "kvadrel/platform/file_writer.h"

#include <atomic>
#include <random>

namespace kvadrel::platform::detail {

std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{std::random_device()()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::minstd_rand random(counter++);
    // Not the target's name and more: a name of 255 characters, the most a folder takes, can be
    // written as well as any other.
#ifdef _WIN32
    const std::size_t folder = target.find_last_of("\\/:");
#else
    const std::size_t folder = target.rfind('/');
#endif
    std::string name = folder == std::string::npos ? std::string() : target.substr(0, folder + 1);
    name += ".kvadrel-tab.";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

std::size_t WholeLines(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    const std::size_t last = bytes.rfind('\n', limit - 1);
    if (last != std::string_view::npos) return last + 1;
    const std::size_t end = bytes.find('\n');  // a line longer than that goes as it is
    return end == std::string_view::npos ? bytes.size() : end + 1;
}

FileWriter::Result ChunkedWriter::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t chunk = WholeLines(bytes, limit_);
        if (!WriteChunk(bytes.substr(0, chunk))) return ReaderGone() ? Result::Closed : Result::Failed;
        bytes.remove_prefix(chunk);
    }
    return Result::Written;
}

bool ChunkedWriter::Finish() {
    // A handle open for writing can still report a deferred error when closed.
    if (!owned_) return true;
    owned_ = false;
    return Close();
}

}  // namespace kvadrel::platform::detail
