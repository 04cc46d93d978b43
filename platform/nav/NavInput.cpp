/*
 * Gathers triangles into flat arrays for a nav mesh build, brings build settings into usable
 * ranges and hashes both. append() moves each group's indices onto the shared vertex array and
 * keeps the index, flag and group arrays in step. Both hash() methods feed raw bytes to NavHasher,
 * so the order of their add() calls is part of the result.
 */
#include "platform/nav/NavInput.h"
#include "platform/nav/NavBuildSettings.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Each step can be undone, so different inputs never give the same output. Zero maps to zero.
uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}
} // namespace

void NavHasher::add(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    len_ += bytes;
    // Words never span two calls: adding 4 bytes twice hashes differently from adding the same 8
    // at once.
    while (bytes >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // The added constant moves the state off zero, which mix() returns whenever h_ equals w.
        h_ = mix(h_ ^ w) + 0x9E3779B97F4A7C15ull;
        p += 8;
        bytes -= 8;
    }
    // The 1 to 7 bytes left are padded with zeros. Their count goes in too, so a tail of {5}
    // differs from {5, 0}.
    if (bytes) {
        uint64_t w = 0;
        std::memcpy(&w, p, bytes);
        h_ = mix(h_ ^ w ^ (static_cast<uint64_t>(bytes) << 56));
    }
}

uint64_t NavHasher::value() const {
    return mix(h_ ^ len_);
}

void NavInput::append(const std::vector<Vec3>& verts, const std::vector<int>& tris, bool isWalkable) {
    // Taken before the vertices go in: with 4 already stored, triangle 0, 1, 2 becomes 4, 5, 6.
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(verts.size());
    Group g;
    g.firstTriangle = static_cast<int>(walkable.size());
    g.walkable = isWalkable;
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // One or two indices left over at the end are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {base + a, base + b, base + c});
        walkable.push_back(isWalkable ? 1 : 0);
    }
    // Counts only the triangles kept. A group with none is not recorded, though its vertices stay.
    g.triangleCount = static_cast<int>(walkable.size()) - g.firstTriangle;
    if (g.triangleCount > 0) groups.push_back(g);
}

void NavInput::clear() {
    vertices.clear();
    indices.clear();
    walkable.clear();
    groups.clear();
}

uint64_t NavInput::hash() const {
    NavHasher h;
    h.add(vertices.size());
    if (!vertices.empty()) h.add(vertices.data(), vertices.size() * sizeof(Vec3));
    h.add(indices.size());
    if (!indices.empty()) h.add(indices.data(), indices.size() * sizeof(int));
    if (!walkable.empty()) h.add(walkable.data(), walkable.size());
    // Added field by field, because padding bytes in Group could make equal groups hash
    // differently.
    for (const Group& g : groups) {
        h.add(g.firstTriangle);
        h.add(g.triangleCount);
        h.add(g.walkable);
    }
    return h.value();
}

NavBuildSettings NavBuildSettings::sanitised() const {
    NavBuildSettings s = *this;
    // NaN fails the comparison and gets the fallback. So does a value that is too low: a cellSize
    // of 0.005 becomes 0.3, not 0.01.
    auto atLeast = [](float v, float lo, float fallback) { return (v >= lo) ? v : fallback; };
    s.cellSize = atLeast(cellSize, 0.01f, 0.3f);
    s.cellHeight = atLeast(cellHeight, 0.01f, 0.2f);
    s.agentRadius = std::max(0.0f, agentRadius == agentRadius ? agentRadius : 0.6f);
    // Measured against the corrected cell height, so this must come after it.
    s.agentHeight = atLeast(agentHeight, s.cellHeight, 2.0f);
    s.agentClimb = std::max(0.0f, agentClimb == agentClimb ? agentClimb : 0.9f);
    s.agentSlope = std::clamp(agentSlope == agentSlope ? agentSlope : 45.0f, 0.0f, 89.9f);
    s.tileSize = std::clamp(tileSize, 16, 1024);
    // With 0 as the first argument, std::max also turns NaN into 0; swapped, it would let NaN
    // through.
    s.regionMinSize = std::max(0.0f, regionMinSize);
    s.regionMergeSize = std::max(0.0f, regionMergeSize);
    s.edgeMaxLength = std::max(0.0f, edgeMaxLength);
    s.edgeMaxError = atLeast(edgeMaxError, 0.1f, 1.3f);
    s.detailSampleDistance = std::max(0.0f, detailSampleDistance);
    s.detailSampleMaxError = std::max(0.0f, detailSampleMaxError);
    return s;
}

uint64_t NavBuildSettings::hash() const {
    NavHasher h;
    const float f[] = {agentRadius,   agentHeight,  agentClimb,           agentSlope,
                       cellSize,      cellHeight,   regionMinSize,        regionMergeSize,
                       edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError};
    h.add(f, sizeof(f));
    h.add(tileSize);
    return h.value();
}

} // namespace platform
