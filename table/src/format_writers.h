// SPDX-License-Identifier: MIT
// The writers of the formats that have a file of their own, for the table of formats.
#pragma once

#include <memory>

#include "kvadrel/table/row_format.h"

namespace kvadrel::tab {

// numpy's .npy file of 80-bit values (npy_format.cpp).
std::unique_ptr<TableWriter> MakeNpyWriter(const FormatOptions& options);

}  // namespace kvadrel::tab
