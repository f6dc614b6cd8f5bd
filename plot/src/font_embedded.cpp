// SPDX-License-Identifier: MIT
#include <cstddef>
#include <span>

namespace kvadrel::plot::font_data {

// From the fonts' files, embedded at build time.
extern const unsigned char kLiberationSansRegular[];
extern const std::size_t kLiberationSansRegularSize;
extern const unsigned char kLiberationSansBold[];
extern const std::size_t kLiberationSansBoldSize;

std::span<const unsigned char> Regular() {
    return {kLiberationSansRegular, kLiberationSansRegularSize};
}

std::span<const unsigned char> Bold() {
    return {kLiberationSansBold, kLiberationSansBoldSize};
}

}  // namespace kvadrel::plot::font_data
