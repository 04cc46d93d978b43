// Heap allocations counted by a replaced global operator new (link `bench_counting_new`).
#pragma once
#include <atomic>

extern std::atomic<long> gAllocs;

inline long allocationCount() { return gAllocs.load(std::memory_order_relaxed); }
