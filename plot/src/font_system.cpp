// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kvadrel/platform/fonts.h"
#include "kvadrel/plot/font.h"

namespace kvadrel::plot::font_data {

namespace {

// Far more than any font: a bigger file is none.
constexpr std::size_t kLargestFont = 64U << 20U;

// The whole file, checked to be a font the metrics can be read from; a static that throws is
// made again on the next call. Only a regular file: a named pipe would never end.
std::vector<unsigned char> Read(const char* face) {
    const std::string path = platform::LiberationSansFile(face);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) throw FontUnavailable(path, EISDIR);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) throw FontUnavailable(path, 0);
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw FontUnavailable(path, errno != 0 ? errno : ENOENT);
    std::vector<unsigned char> data;
    unsigned char block[65536];
    std::size_t read = 0;
    while (data.size() <= kLargestFont && (read = std::fread(block, 1, sizeof block, file.get())) > 0) {
        data.insert(data.end(), block, block + read);
    }
    if (std::ferror(file.get()) != 0) throw FontUnavailable(path, errno != 0 ? errno : EIO);
    if (data.size() > kLargestFont) throw FontUnavailable(path, 0);
    try {
        const FontMetrics check(data);
    } catch (const std::runtime_error&) {
        throw FontUnavailable(path, 0);
    }
    return data;
}

}  // namespace

std::span<const unsigned char> Regular() {
    static const std::vector<unsigned char> data = Read("Regular");
    return data;
}

std::span<const unsigned char> Bold() {
    static const std::vector<unsigned char> data = Read("Bold");
    return data;
}

}  // namespace kvadrel::plot::font_data
