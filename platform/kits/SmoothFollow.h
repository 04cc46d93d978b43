// SmoothFollow: a camera behaviour that stays `distance` behind its target and `height` above
// it, easing round to the target's heading and up to its height, and always looks at it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h" // codecs for object references

namespace platform {

class SmoothFollow : public Component {
public:
    Ref<SceneObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;   // per second; higher catches up faster
    float rotationDamping = 3.0f; // per second

    static void describe(ScriptType<SmoothFollow>& t);
    void setTarget(SceneObject* t) { target = Ref<SceneObject>(t); }

    void lateUpdate() override;
};

} // namespace platform
