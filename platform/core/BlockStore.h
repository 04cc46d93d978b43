// Memory for the many small, long-lived things a level is made of: its components and the
// slabs of its scene objects. Blocks are cut one after the other from chunks of 2 MiB that the
// system is asked to back with large pages, so what is made one after the other (a copied
// model's components, in the order the frame's passes meet them) lies side by side, and a crowd
// of thousands spans a few dozen pages instead of thousands: few enough for the processor's
// cache of address translations, which a pass through thousands of small heap blocks spread
// among names and lists would overrun on nearly every block.
//
// A block given back is kept for the next of its size (in steps of 64 bytes); chunks are kept
// for the life of the process, which a game spends loading levels of much the same things.
// Blocks larger than a few slabs come from the heap as before. Under the address checker every
// block comes from the heap, so that it sees each one.
#pragma once
#include <cstddef>

namespace platform::blocks {

// What every block is aligned to: a cache line.
inline constexpr size_t kAlign = 64;

// Aligned to kAlign; `bytes` > 0. Throws std::bad_alloc when out of memory.
void* take(size_t bytes);
// A block from take(), with the size it was taken with.
void give(void* block, size_t bytes) noexcept;

// Largest block cut from a chunk; larger ones come from the heap.
inline constexpr size_t kLargestBlock = 32 * 1024;
inline constexpr size_t kChunkBytes = 2 * 1024 * 1024;

// Whether the address checker is on: GCC says so with a macro, clang (which builds the fuzz
// targets) through __has_feature. Asked here for the block store and for the object slabs it
// gives out, which mark the slots given back as freed.
#if defined(__SANITIZE_ADDRESS__)
#define SQ_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQ_ADDRESS_CHECKER 1
#endif
#endif

// Whether blocks are cut from chunks and kept for reuse: not under the address checker, so that
// it sees every block.
#if defined(SQ_ADDRESS_CHECKER)
#define SQ_BLOCKS_FROM_HEAP 1
#endif
#if defined(SQ_BLOCKS_FROM_HEAP)
inline constexpr bool kKept = false;
#else
inline constexpr bool kKept = true;
#endif

} // namespace platform::blocks
