// BoxCollider: an oriented box of `size` around `center` (both in the object's local space).
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    ColliderShape worldShape() const override;
    static void describe(ScriptType<BoxCollider>& t);

private:
    Vec3 size_{1};
    Vec3 center_{0};
};

} // namespace platform
