// SPDX-License-Identifier: MIT
// The threads the calculations spread over: one setting for the whole module, capped by the
// processors this process may run on.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace kvadrel::python {

// 0 stands for every processor of the process's affinity.
void SetThreadSetting(long threads);
long ThreadSetting();
// The setting as it applies now: never more than the processors the process may run on.
unsigned ThreadCount();

// Runs compute(i) for every i below count on up to ThreadCount() threads, the calling one among
// them, with the GIL released. Only the calling thread runs Python's signal handlers, so it looks
// for them between its elements and while it waits; when one raises (KeyboardInterrupt), every
// thread stops after its current element and false is returned with the exception set. An
// exception from compute ends the others the same way and is rethrown once all have ended.
// Called with the GIL held.
bool ForEachElement(std::ptrdiff_t count, const std::function<void(std::ptrdiff_t)>& compute);

}  // namespace kvadrel::python
