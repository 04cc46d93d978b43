// Storage for a world's scene objects. Slots come from slabs of many and are handed out
// lowest address first, so objects made one after the other (a copied model, a loaded scene)
// lie side by side in memory in the order they were made, which is the order the frame's walks
// down a model visit them. In a crowd of thousands, each walk then reads memory the processor
// can fetch ahead, instead of jumping between objects spread over the heap among their names,
// lists and components.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace platform {

class ObjectSlots {
public:
    ObjectSlots(size_t slotSize, size_t slotAlign, size_t slotsPerSlab = 64);
    ~ObjectSlots();
    ObjectSlots(const ObjectSlots&) = delete;
    ObjectSlots& operator=(const ObjectSlots&) = delete;

    // Raw memory for one object; construct it in place.
    void* take();
    // The memory of an object already destroyed.
    void give(void* slot);

    size_t inUse() const { return inUse_; }
    size_t capacity() const { return slabs_.size() * perSlab_; }

private:
    struct SlabFree {
        size_t align, bytes;
        void operator()(std::byte* p) const;
    };
    size_t size_, align_, perSlab_;
    std::vector<std::unique_ptr<std::byte[], SlabFree>> slabs_;
    size_t fresh_ = 0; // slots of the newest slab not handed out yet
    // Given back, lowest address on top.
    std::priority_queue<std::byte*, std::vector<std::byte*>, std::greater<>> free_;
    size_t inUse_ = 0;
};

} // namespace platform
