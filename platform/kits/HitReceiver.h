// HitReceiver: the base of the scripts on a target's colliders that bullets call. It knows the
// target's root object (the topmost object above it unless set), an impact effect with its
// lifetime and the impact sounds; `onHit` does the standard handling unless a game script
// says what a hit on its collider means.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/physics/PhysicsWorld.h"

#include <string>
#include <vector>

namespace platform {

class RifleBullet;

class HitReceiver : public Component {
public:
    Ref<SceneObject> rootObject;        // empty: the topmost object of this one's hierarchy
    TemplateRef impactEffect;           // template placed where the bullet strikes
    float impactLifetime = 3;           // seconds the effect stays
    std::vector<AudioClipRef> impactSounds; // one of them plays at the hit point

    static void describe(ScriptType<HitReceiver>& t);

    // A bullet struck this receiver's collider.
    virtual void onHit(const RaycastHit& hit, RifleBullet& bullet);

    SceneObject& root() const;
    // One of the impact sounds at the point.
    void playImpactSound(Vec3 point);
    // The impact effect at the hit point, facing back along the bullet, gone after its lifetime.
    void standardHit(const RaycastHit& hit, const RifleBullet& bullet);
};

} // namespace platform
