// SPDX-License-Identifier: MIT
#include "resource_data.h"

#include <stdexcept>
#include <string>

namespace kvadrel::win32 {

std::span<const std::byte> ResourceBytes(HINSTANCE instance, int id) {
    // A loaded resource stays mapped for the module's lifetime; nothing is to be freed.
    const HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    const HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw std::runtime_error("resource " + std::to_string(id) + " is missing from the program");
    return {static_cast<const std::byte*>(data), SizeofResource(instance, resource)};
}

}  // namespace kvadrel::win32
