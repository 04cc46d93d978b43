// NavInput: the triangle soup a nav mesh is built from, in world space. Each append() is one
// group (one collider or surface) with a walkable flag; non-walkable groups are obstacles.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace platform {

struct NavInput {
    struct Group {
        int firstTriangle = 0;
        int triangleCount = 0;
        bool walkable = true;
    };

    std::vector<Vec3> vertices;
    std::vector<int> indices;      // three per triangle
    std::vector<uint8_t> walkable; // one per triangle
    std::vector<Group> groups;

    // Adds one group; indices refer to `verts`. Triangles with an index out of range are skipped.
    void append(const std::vector<Vec3>& verts, const std::vector<int>& tris, bool isWalkable);
    void clear();
    size_t triangleCount() const { return walkable.size(); }
    bool empty() const { return walkable.empty(); }
    // Content hash of the geometry, flags and grouping; equal input gives an equal hash.
    uint64_t hash() const;
};

// Small streaming 64-bit hash for cache keys (not for security).
class NavHasher {
public:
    void add(const void* data, size_t bytes);
    template <class T> void add(const T& v) { add(&v, sizeof(T)); }
    uint64_t value() const;

private:
    uint64_t h_ = 0x9E3779B97F4A7C15ull;
    uint64_t len_ = 0;
};

} // namespace platform
