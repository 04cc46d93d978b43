// Heap allocations of a program, for the tests and benchmarks that check a frame allocates
// nothing: link `test_counting_new`, which replaces every form of operator new and delete for
// the whole program and counts each allocation. Take the count before and after.
#pragma once

namespace testsupport {

// Allocations through operator new since the program started.
long allocationCount();

} // namespace testsupport
