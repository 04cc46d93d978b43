#include "platform/render/Billboard.h"

#include "platform/core/Transform.h"

namespace platform {

Vec2 Billboard::worldSize() const {
    Vec3 s = transform().lossyScale();
    return {size.x * std::abs(s.x), size.y * std::abs(s.y)};
}

Bounds Billboard::worldBounds() const { return boundsAt(transform().localToWorld(), size); }

Bounds Billboard::boundsAt(const Mat4& m, Vec2 size) {
    // Any facing: the sphere round the quad. The scale along x and y is the length of the
    // matrix's first two columns, as lossyScale works it out.
    const float wx = size.x * std::abs(glm::length(Vec3(m[0])));
    const float wy = size.y * std::abs(glm::length(Vec3(m[1])));
    const float r = 0.5f * std::sqrt(wx * wx + wy * wy);
    const Vec3 p(m[3]);
    return {p - Vec3(r), p + Vec3(r)};
}

} // namespace platform
