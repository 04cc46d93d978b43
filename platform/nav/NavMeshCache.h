// NavMeshCache: the last few built nav meshes by the hash of their input and settings, so that
// reloading a scene (or going back to the previous one) does not build again.
#pragma once
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class NavMeshCache {
public:
    explicit NavMeshCache(size_t capacity = 4) : capacity_(capacity < 1 ? 1 : capacity) {}

    std::shared_ptr<NavMesh> find(uint64_t key) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) {
                auto e = std::move(entries_[i]);
                entries_.erase(entries_.begin() + static_cast<long>(i));
                entries_.insert(entries_.begin(), e);
                return e.second;
            }
        return nullptr;
    }
    void put(uint64_t key, std::shared_ptr<NavMesh> mesh) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) {
                entries_.erase(entries_.begin() + static_cast<long>(i));
                break;
            }
        entries_.insert(entries_.begin(), {key, std::move(mesh)});
        if (entries_.size() > capacity_) entries_.pop_back();
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    size_t capacity_;
    std::vector<std::pair<uint64_t, std::shared_ptr<NavMesh>>> entries_; // most recent first
};

} // namespace platform
