/*
 * Answers a bullet's strike on a target: onHit plays one random impact sound, then places the
 * impact effect, which is put back after its lifetime.
 */
#include "platform/kits/HitReceiver.h"

#include "platform/audio/AudioEngine.h"
#include "platform/core/World.h"
#include "platform/kits/RifleBullet.h"

namespace platform {

void HitReceiver::describe(ScriptType<HitReceiver>& t) {
    t.field("rootObject", &HitReceiver::rootObject)
        .field("impactEffect", &HitReceiver::impactEffect)
        .field("impactLifetime", &HitReceiver::impactLifetime)
        .field("impactSounds", &HitReceiver::impactSounds);
}

SceneObject& HitReceiver::root() const {
    if (SceneObject* r = rootObject.raw()) return *r;
    return *object().root();
}

void HitReceiver::playImpactSound(Vec3 point) {
    // Without sounds or an audio engine in the world the hit is silent, but onHit still places the
    // effect.
    if (impactSounds.empty() || !world().findService<AudioEngine>()) return;
    const int i = world().random().range(0, static_cast<int>(impactSounds.size()));
    playClipAtPoint(world(), impactSounds[static_cast<size_t>(i)], point);
}

void HitReceiver::standardHit(const RaycastHit& hit, const RifleBullet& bullet) {
    if (impactEffect.empty()) return;
    // The effect takes the bullet's heading at the strike, which RifleBullet::deliver sets before
    // it calls onHit.
    if (SceneObject* fx = world().takeCopy(impactEffect.name, hit.point, lookRotation(bullet.transform().forward())))
        world().putBack(*fx, impactLifetime);
}

void HitReceiver::onHit(const RaycastHit& hit, RifleBullet& bullet) {
    playImpactSound(hit.point);
    standardHit(hit, bullet);
}

} // namespace platform
