// Ragdoll: lets a target fall as a ragdoll. `replace` puts a copy of the ragdoll template in
// the target's place, moves each of its bones (objects with a RigidBody, held together by
// Joints) to the pose of the target's part of the same name, pushes the bone nearest to the
// hit and hides the target. The ragdoll goes when the target is destroyed.
//
// The template's bones are children of its root, not of each other: each body is moved by
// the physics alone, never dragged along by a parent.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

#include <string>

namespace platform {

class Ragdoll : public Component {
public:
    TemplateRef ragdollTemplate;
    float pushScale = 0.05f; // impulse per unit of a hit's push (a bullet's force is in hundreds)

    // State, readable by queries.
    bool replaced = false;
    Ref<SceneObject> ragdoll;

    static void describe(ScriptType<Ragdoll>& t);

    // Swaps the target for its ragdoll (once; later calls give the same ragdoll).
    SceneObject* replace(Vec3 push, Vec3 point);
    void onDestroy() override;
};

} // namespace platform
