// SPDX-License-Identifier: MIT
// Computes the rows of a table on several threads and hands them on in table order. Only a
// bounded number of rows is in flight at any time, so memory does not grow with the table, and
// every row's bits come from the core alone, so the table is the same for any number of threads.
#pragma once

#include <functional>
#include <vector>

#include "kvadrel/table/console.h"
#include "kvadrel/table/rows.h"

namespace kvadrel::tab {

enum class RunEnd {
    Complete,
    Interrupted,  // a signal came: nothing more was handed on
    Stopped,      // the consumer asked to stop
};

// One row's work, as a thread of RunTable does it: the legacy values, the integrals and whether
// their texts differ. A thread past its first rows allocates nothing for it (in a program that
// keeps the big numbers' memory per thread: KeepNumberMemoryPerThread).
void CalculateRow(Row& row);

// `consume` gets the rows in order, a batch at a time, on the calling thread, and returns false
// to stop the run. Throws what the source throws (FileError), after the threads have stopped.
RunEnd RunTable(RowSource& source, int threads, const std::function<bool(std::vector<Row>&)>& consume,
                Console& console);

}  // namespace kvadrel::tab
