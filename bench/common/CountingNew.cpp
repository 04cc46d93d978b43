// Global operator new replaced to count heap allocations (kept in its own file so the
// compiler does not pair the inlined malloc with the replaced delete).
#include "bench/common/CountingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

std::atomic<long> gAllocs{0};

void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
