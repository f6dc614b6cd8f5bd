// SPDX-License-Identifier: MIT
// The Greek letters that the messages use, and what stands for them in a character set without
// Greek (Russian's 866 and KOI8-R): '?' would say nothing.
#pragma once

#include <utility>

namespace kvadrel::platform::detail {

inline constexpr std::pair<char32_t, char> kLatinForGreek[] = {{U'\u03B1', 'a'}, {U'\u03B2', 'b'}};

}  // namespace kvadrel::platform::detail
