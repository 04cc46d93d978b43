#include "platform/core/ObjectSlots.h"

#include "platform/core/BlockStore.h"

#include <cassert>
#include <new>

#if defined(SQ_ADDRESS_CHECKER)
#include <sanitizer/asan_interface.h>
// A slot given back reads as freed memory to the address checker, as a deleted object would.
#define SQ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SQ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SQ_POISON(p, n) ((void)(p), (void)(n))
#define SQ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {
size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
} // namespace

ObjectSlots::ObjectSlots(size_t slotSize, size_t slotAlign, size_t slotsPerSlab)
    : size_(roundUp(slotSize, slotAlign)), align_(slotAlign), perSlab_(slotsPerSlab) {}

ObjectSlots::~ObjectSlots() {
    // Objects still alive here would be leaked memory in the caller, not ours to destroy.
    assert(inUse_ == 0 && "scene objects outlived their world's storage");
    for (auto& s : slabs_) SQ_UNPOISON(s.get(), size_ * perSlab_);
}

// Slabs come from the block store (large pages, beside the components made with them) unless
// their objects want more than its alignment.
void ObjectSlots::SlabFree::operator()(std::byte* p) const {
    if (align <= blocks::kAlign)
        blocks::give(p, bytes);
    else
        ::operator delete[](p, std::align_val_t(align));
}

void* ObjectSlots::take() {
    std::byte* p;
    if (!free_.empty()) {
        p = free_.top();
        free_.pop();
    } else {
        if (fresh_ == 0) {
            const size_t bytes = size_ * perSlab_;
            auto* mem = static_cast<std::byte*>(align_ <= blocks::kAlign ? blocks::take(bytes)
                                                                      : ::operator new[](bytes, std::align_val_t(align_)));
            slabs_.emplace_back(mem, SlabFree{align_, bytes});
            SQ_POISON(mem, bytes);
            fresh_ = perSlab_;
        }
        p = slabs_.back().get() + size_ * (perSlab_ - fresh_);
        --fresh_;
    }
    SQ_UNPOISON(p, size_);
    ++inUse_;
    return p;
}

void ObjectSlots::give(void* slot) {
    auto* p = static_cast<std::byte*>(slot);
    SQ_POISON(p, size_);
    free_.push(p);
    --inUse_;
}

} // namespace platform
