/*
 * Adds the kit components to the given registry, each under a string equal to its class name.
 */
#include "platform/kits/KitTypes.h"

#include "platform/kits/BulletCamera.h"
#include "platform/kits/ClickSound.h"
#include "platform/kits/FirstPersonLook.h"
#include "platform/kits/Gun.h"
#include "platform/kits/HitReceiver.h"
#include "platform/kits/PatrolWalk.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Rifle.h"
#include "platform/kits/RifleBullet.h"
#include "platform/kits/SceneLink.h"
#include "platform/kits/SmoothFollow.h"

namespace platform {

// A new kit component needs its header included above and its own line here.
void registerKitTypes(Registry& r) {
    r.add<SmoothFollow>("SmoothFollow");
    r.add<PatrolWalk>("PatrolWalk");
    r.add<ClickSound>("ClickSound");
    r.add<SceneLink>("SceneLink");
    // The sniper kit.
    r.add<FirstPersonLook>("FirstPersonLook");
    r.add<Gun>("Gun");
    r.add<Rifle>("Rifle");
    r.add<RifleBullet>("RifleBullet");
    // Registered although game scripts derive from it, so that a plain one can give the standard
    // sound and effect.
    r.add<HitReceiver>("HitReceiver");
    r.add<BulletCamera>("BulletCamera");
    r.add<Ragdoll>("Ragdoll");
}

} // namespace platform
