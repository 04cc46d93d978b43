/*
 * Places a box collider in the world from its local size and centre; each setter calls
 * shapeChanged after storing its value.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"

namespace platform {

void BoxCollider::describe(ScriptType<BoxCollider>& t) {
    t.field("size", &BoxCollider::size_).field("center", &BoxCollider::center_);
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

ColliderShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = t.transformPoint(center_);
    s.rotation = t.rotation();
    // abs keeps the extents from going negative under a mirroring scale: size 2 at scale -3 gives
    // 3.
    s.halfExtents = glm::abs(size_ * t.lossyScale()) * 0.5f;
    return s;
}

} // namespace platform
