// SPDX-License-Identifier: MIT
#include "cli/file_writer.h"

#include <atomic>
#include <random>

namespace kvadrel::tab::detail {

// The counter starts at a random value and grows atomically, so calls from several threads take
// different seeds. The - 1 leaves out the literal's closing zero.
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{std::random_device()()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::minstd_rand random(counter++);
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Counts the leading bytes to take so that they end with a line: "ab\ncd\nef" with limit 4 gives
// 3. The limit must be at least 1, or limit - 1 wraps around.
std::size_t WholeLines(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    const std::size_t last = bytes.rfind('\n', limit - 1);
    if (last != std::string_view::npos) return last + 1;
    const std::size_t end = bytes.find('\n');  // a line longer than that goes as it is
    return end == std::string_view::npos ? bytes.size() : end + 1;
}

}  // namespace kvadrel::tab::detail
