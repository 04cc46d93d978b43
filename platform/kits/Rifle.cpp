/*
 * Publishes the rifle's fields by name; the class is otherwise plain data that Gun reads for its
 * bullets, timing, sounds and sway.
 */
#include "platform/kits/Rifle.h"

namespace platform {

// A new member also needs a line here, or it has no registered name.
void Rifle::describe(ScriptType<Rifle>& t) {
    t.field("displayName", &Rifle::displayName)
        .field("damage", &Rifle::damage)
        .field("hitForce", &Rifle::hitForce)
        .field("fireInterval", &Rifle::fireInterval)
        .field("muzzleSpeed", &Rifle::muzzleSpeed)
        .field("gravityScale", &Rifle::gravityScale)
        .field("bulletLifetime", &Rifle::bulletLifetime)
        .field("bulletTemplate", &Rifle::bulletTemplate)
        .field("shotSound", &Rifle::shotSound)
        .field("reloadSound", &Rifle::reloadSound)
        .field("reloadClip", &Rifle::reloadClip)
        .field("reloadDelay", &Rifle::reloadDelay)
        .field("swayAmount", &Rifle::swayAmount)
        .field("swaySpeed", &Rifle::swaySpeed);
}

} // namespace platform
