// SPDX-License-Identifier: MIT
// The threads the calculations spread over: one budget for the whole process, the processors it
// may run on, shared by every Python thread that calls; a setting per context (threads()) over a
// setting for the process (set_threads()); and Ctrl-C, which stops every call in every thread.
#pragma once

#include <Python.h>

#include <cstddef>
#include <functional>

namespace kvadrel::python {

// At import, with the GIL: the context variable of threads() and the main thread's identity.
bool InitThreads(PyObject* module);

// 0 stands for every processor of the process's affinity.
void SetThreadSetting(long threads);
long ThreadSetting();
// The setting as it applies now in the calling context: threads()'s if a block set it, else
// set_threads()'s, never more than the processors the process may run on. With the GIL.
unsigned ThreadCount();

// A call of one of the ufuncs' methods, from its start to numpy's return. numpy looks for no
// Python error after a loop of ours (it may not even hold the GIL then), so the loop keeps what
// it met here, per thread, skips the rest of the call's loops, and the method raises it once
// numpy is done. With the GIL.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    // numpy's result, or nullptr with the error set: the loops' error comes before numpy's.
    PyObject* Finish(PyObject* result);
};

// Runs compute(i) for every i below count, on up to ThreadCount() threads, the calling one among
// them, when parallel; on the calling thread alone when not (each element depends on the one
// before, as in a reduction). Called by numpy's loop with the GIL held or not. Every thread stops
// after its current element when Ctrl-C comes (the main thread hears it from Python's handler,
// any other from the module's own stop) or compute throws; the error is kept for the CallScope.
void ForEachElement(std::ptrdiff_t count, bool parallel, const std::function<void(std::ptrdiff_t)>& compute);

}  // namespace kvadrel::python
