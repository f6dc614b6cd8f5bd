// SPDX-License-Identifier: MIT
// The bytes of a resource built into the program (RCDATA): pictures and the stand-in font.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace kvadrel::win32 {

// Throws std::runtime_error if the program has no such resource.
std::span<const std::byte> ResourceBytes(HINSTANCE instance, int id);

}  // namespace kvadrel::win32
