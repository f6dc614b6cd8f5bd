// SPDX-License-Identifier: MIT
// r1, r2, rms and their exact twins as numpy ufuncs.
#pragma once

#include <Python.h>

namespace kvadrel::python {

// Adds the six ufuncs to the module; false with a Python exception set when numpy cannot be had.
bool AddUfuncs(PyObject* module);

}  // namespace kvadrel::python
