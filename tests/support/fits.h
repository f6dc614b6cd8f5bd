// SPDX-License-Identifier: MIT
// A measure of whether a text fits, for the tests of what a message shows.
#pragma once

#include <cstddef>
#include <string_view>

#include "kvadrel/message_text.h"

namespace kvadrel::testing {

// Counts characters, as a box with a fixed-width font would.
inline Fits AtMost(std::size_t characters) {
    return [characters](std::string_view text) {
        std::size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count <= characters;
    };
}

}  // namespace kvadrel::testing
