// NavMeshBuilder: turns a world-space triangle soup into a tiled Detour nav mesh with Recast.
// Walkable triangles become ground where their slope allows; obstacle triangles block it, and
// closed convex obstacles (boxes, pillars) also block the ground inside their footprint.
#pragma once
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavInput.h"
#include "platform/nav/NavMesh.h"

#include <memory>
#include <string>

namespace platform {

class NavMeshBuilder {
public:
    // Null with `error` set when Recast or Detour give up; an empty input gives an empty mesh.
    // Tiles are built on up to `threads` threads (0: one per core this process may use, at
    // most 8); the mesh is the same for any number.
    static std::shared_ptr<NavMesh> build(const NavInput& input, const NavBuildSettings& settings,
                                          std::string* error = nullptr, int threads = 0);
};

} // namespace platform
