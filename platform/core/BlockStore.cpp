#include "platform/core/BlockStore.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform::blocks {

namespace {

constexpr size_t kStep = kAlign;

#if !defined(SQ_BLOCKS_FROM_HEAP)
constexpr size_t kClasses = kLargestBlock / kStep;

// Nothing is taken as one step.
size_t classOf(size_t bytes) { return (std::max(bytes, size_t{1}) + kStep - 1) / kStep - 1; }

// A block given back, waiting for the next take of its size.
struct Free {
    Free* next;
};

class Store {
public:
    void* take(size_t bytes) {
        const size_t c = classOf(bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        if (Free* f = free_[c]) {
            free_[c] = f->next;
            return f;
        }
        const size_t size = (c + 1) * kStep;
        if (static_cast<size_t>(end_ - next_) < size) newChunk();
        void* p = next_;
        next_ += size;
        return p;
    }

    void give(void* block, size_t bytes) noexcept {
        const size_t c = classOf(bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        auto* f = static_cast<Free*>(block);
        f->next = free_[c];
        free_[c] = f;
    }

private:
    void newChunk() {
        // What is left of the old chunk (a whole number of steps) goes to the lists of the
        // sizes that fit it.
        while (next_ != end_) {
            const size_t c = classOf(std::min(static_cast<size_t>(end_ - next_), kLargestBlock));
            auto* f = reinterpret_cast<Free*>(next_);
            f->next = free_[c];
            free_[c] = f;
            next_ += (c + 1) * kStep;
        }
        // posix_memalign rather than aligned_alloc: phones' C library has it on every version
        // the game runs on.
        void* mem = nullptr;
        if (posix_memalign(&mem, kChunkBytes, kChunkBytes) != 0) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only a request: without large pages the chunk is ordinary memory.
        madvise(mem, kChunkBytes, MADV_HUGEPAGE);
#endif
        next_ = static_cast<std::byte*>(mem);
        end_ = next_ + kChunkBytes;
    }

    std::mutex mutex_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::array<Free*, kClasses> free_{};
};

// Never destroyed: components of objects that live until the very end of the process are
// given back after every ordinary static is gone.
Store& store() {
    static Store* s = new Store;
    return *s;
}
#endif

} // namespace

void* take(size_t bytes) {
#if !defined(SQ_BLOCKS_FROM_HEAP)
    if (bytes <= kLargestBlock) return store().take(bytes);
#endif
    return ::operator new(bytes, std::align_val_t(kStep));
}

void give(void* block, [[maybe_unused]] size_t bytes) noexcept {
    if (!block) return;
#if !defined(SQ_BLOCKS_FROM_HEAP)
    if (bytes <= kLargestBlock) return store().give(block, bytes);
#endif
    ::operator delete(block, std::align_val_t(kStep));
}

} // namespace platform::blocks
