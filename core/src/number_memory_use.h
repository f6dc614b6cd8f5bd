// SPDX-License-Identifier: MIT
#pragma once

namespace kvadrel::detail {

// Marks that GMP may have allocated: the allocator cannot be changed any more.
void NumberMemoryUsed();

}  // namespace kvadrel::detail
