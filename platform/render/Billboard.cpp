#include "platform/render/Billboard.h"

#include "platform/core/Transform.h"

namespace platform {

Vec2 Billboard::worldSize() const {
    Vec3 s = transform().lossyScale();
    return {size.x * std::abs(s.x), size.y * std::abs(s.y)};
}

Bounds Billboard::worldBounds() const {
    // Any facing: the sphere round the quad.
    Vec2 ws = worldSize();
    float r = 0.5f * std::sqrt(ws.x * ws.x + ws.y * ws.y);
    Vec3 p = transform().position();
    return {p - Vec3(r), p + Vec3(r)};
}

} // namespace platform
