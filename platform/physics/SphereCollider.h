// SphereCollider: a sphere of `radius` around `center`; a scaled object scales it by its
// largest axis.
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    ColliderShape worldShape() const override;
    static void describe(ScriptType<SphereCollider>& t);

private:
    float radius_ = 0.5f;
    Vec3 center_{0};
};

} // namespace platform
