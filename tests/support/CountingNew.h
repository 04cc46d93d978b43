// Heap allocations of a test binary, counted while a test asks: link `test_counting_new`,
// which replaces every form of operator new and delete for the whole binary.
#pragma once

namespace testsupport {

// From now on every operator new counts.
void startCountingAllocations();
// Stops counting; the allocations since the start.
long stopCountingAllocations();

} // namespace testsupport
