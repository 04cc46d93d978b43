// CapsuleCollider: a capsule of total `height` (caps included) and `radius` along a local
// axis (`direction` 0/1/2 = x/y/z). Soldiers change height and centre when they crouch; the
// next query sees the new shape.
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    int direction() const { return direction_; }
    void setDirection(int axis);

    ColliderShape worldShape() const override;
    static void describe(ScriptType<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 center_{0};
    int direction_ = 1;
};

// Shared by capsules and character controllers: world shape of a capsule on a transform.
ColliderShape capsuleWorldShape(const Transform& t, float radius, float height, Vec3 center, int axis);

} // namespace platform
