/*
 * Stores a capsule's dimensions in local units, reports every setter call through shapeChanged,
 * and derives the scaled world shape on demand from the transform.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Transform.h"

namespace platform {

void CapsuleCollider::describe(ScriptType<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("center", &CapsuleCollider::center_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

ColliderShape capsuleWorldShape(const Transform& t, float radius, float height, Vec3 center, int axis) {
    // The axis indexes sc below, so it must lie in 0 to 2 whoever calls.
    axis = std::clamp(axis, 0, 2);
    const Vec3 sc = glm::abs(t.lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = t.transformPoint(center);
    s.rotation = t.rotation();
    s.axis = axis;
    // The radius follows the larger of the two cross axes, the length its own axis.
    s.radius = std::abs(radius) * std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
    // Half the length between the cap centres: height 2 and radius 0.5 at unit scale give 1 - 0.5
    // = 0.5. A height below the diameter clamps to 0, leaving a sphere of the full radius.
    s.halfHeight = std::max(0.0f, std::abs(height) * sc[axis] * 0.5f - s.radius);
    return s;
}

ColliderShape CapsuleCollider::worldShape() const {
    return capsuleWorldShape(transform(), radius_, height_, center_, direction_);
}

} // namespace platform
