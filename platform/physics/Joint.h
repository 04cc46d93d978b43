// Joint: ties this object's RigidBody to another body at an anchor, so the two swing about it
// within limits: a cone (a ball joint: hips, shoulders, neck) or a hinge (knees, elbows). The
// joint takes hold in the first physics step in which both bodies are in the physics world,
// in the pose they have then, and lets go when either of them leaves.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"

#include <memory>
#include <string>

class btTypedConstraint;

namespace platform {

class RigidBody;
class PhysicsWorld;

class Joint : public Component {
public:
    Ref<RigidBody> connectedBody;
    std::string kind = "Cone"; // "Cone" or "Hinge"
    Vec3 anchor{0};            // on this object, local
    Vec3 axis{0, 1, 0};        // local: the twist axis of a cone, the turning axis of a hinge
    float swing = 40;          // cone: degrees the axis may lean
    float twist = 20;          // cone: degrees it may turn about itself
    float lowLimit = -120;     // hinge: degrees
    float highLimit = 0;

    Joint();
    ~Joint() override;
    static void describe(ScriptType<Joint>& t);

    // Holding the two bodies together now.
    bool holding() const { return constraint_ != nullptr; }

    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    // The physics world lets go of the constraint (a body left it); internal.
    void constraintDropped();

private:
    void release();
    std::unique_ptr<btTypedConstraint> constraint_;
    PhysicsWorld* physics_ = nullptr;
};

} // namespace platform
