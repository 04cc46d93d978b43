// Renderable: the base of everything that draws (meshes, billboards, particle effects). It
// carries the visibility state the renderer works out each frame, headless too.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace platform {

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    // The box around `localMin..localMax` placed by `m`.
    static Bounds transformed(const Mat4& m, Vec3 localMin, Vec3 localMax);
    // True unless the box lies wholly outside one of the planes (inward normals).
    bool intersects(const Vec4 planes[6]) const;
};

class Renderable : public Component {
public:
    // Seen by at least one active camera in the last visibility pass.
    bool isVisible() const { return visible_; }
    // The world box of what this draws right now.
    virtual Bounds worldBounds() const = 0;

private:
    friend class Renderer;
    bool visible_ = false;
    uint32_t at_ = UINT32_MAX;     // place in the renderer's list of renderables
    uint32_t kindAt_ = UINT32_MAX; // place in its list of meshes, billboards or effects
};

} // namespace platform
