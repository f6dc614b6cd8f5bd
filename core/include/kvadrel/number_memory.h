// SPDX-License-Identifier: MIT
// The memory of the exact values' big numbers (GMP's and MPFR's) in a program that computes on
// several threads. GMP's own allocator is the C library's malloc, which on Windows goes to one
// heap behind one lock: every thread's every pair would queue there.
#pragma once

#include <cstdint>

namespace kvadrel {

// Gives GMP an allocator that keeps each thread's freed blocks for that thread's next requests,
// so that a thread past its first pairs asks the C library for nothing. GMP's setting is the
// whole process's and must come before its first allocation: for programs alone, never in a
// library that may share the process with other users of GMP (the Python module, beside gmpy2).
// Throws std::logic_error once the exact values have been computed.
void KeepNumberMemoryPerThread();

// How many blocks that allocator has taken from the C library so far, on every thread.
std::uint64_t NumberMemoryRequests();

}  // namespace kvadrel
