/*
 * Builds a sphere's world shape from its radius, centre and the object's transform, and reports
 * each setter's change through `shapeChanged`.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Transform.h"

namespace platform {

void SphereCollider::describe(ScriptType<SphereCollider>& t) {
    t.field("radius", &SphereCollider::radius_).field("center", &SphereCollider::center_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void SphereCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

ColliderShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 sc = glm::abs(t.lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = t.transformPoint(center_);
    s.rotation = t.rotation();
    // The absolute values keep mirrored scales positive: radius 0.5 at scale (1, 3, -2) gives 1.5.
    s.radius = std::abs(radius_) * std::max({sc.x, sc.y, sc.z});
    return s;
}

} // namespace platform
