/*
 * Turns the turret toward its soldier and fires while he is within attackDist of the root object
 * and Green still has health. Each such frame requests a shot through invoke, and BulletFire drops
 * the requests that come too early. Damage goes straight into the static health value chosen by
 * the target flags.
 */
#include "squad/enemies/TurretAI.h"

#include "platform/audio/AudioSource.h"
#include "platform/settings/Settings.h"
#include "squad/health/PlayerHealth.h"

#include <glm/geometric.hpp>

namespace game {

void TurretAI::describe(ScriptType<TurretAI>& t) {
    t.field("player", &TurretAI::player)
        .field("isTargetGreen", &TurretAI::isTargetGreen)
        .field("isTargetBrown", &TurretAI::isTargetBrown)
        .field("muzzleFlash", &TurretAI::muzzleFlash)
        .field("fireClip", &TurretAI::fireClip)
        .field("allowfireClip", &TurretAI::allowfireClip)
        .field("attackDist", &TurretAI::attackDist)
        .method("BulletFire", &TurretAI::BulletFire)
        .method("allowfireClipTrue", &TurretAI::allowfireClipTrue);
}

void TurretAI::update() {
    const Vec3 playerPos = player->transform().position();
    const float d = glm::distance(playerPos, object().root()->transform().position());
    // Whichever soldier it targets, the turret rests once Green is down.
    if (d >= attackDist || PlayerHealthGreen::myHealth <= 0) {
        muzzleFlash->setActive(false);
        return;
    }
    Transform& t = transform();
    const Vec3 away = t.position() - playerPos;
    // The squared length is tested: closer than about a millionth of a unit there is no direction
    // to look along.
    if (glm::dot(away, away) > 1e-12f) {
        // Looking away from the soldier brings the local +y barrel toward him once kPitch is
        // applied. A frame of 0.02 s covers 0.04 of the remaining turn, and just the yaw is kept.
        const Quat turned = slerp(t.rotation(), lookRotation(away), kTurnRate * deltaTime());
        t.setEulerAngles({kPitch, quatToEuler(turned).y, 0});
    }
    invoke("BulletFire", 0);
}

void TurretAI::BulletFire() {
    if (!(time() > nextFire)) return;
    nextFire = time() + fireRate;
    muzzleFlash->setActive(true);
    // The sound gate lasts 0.4 s against 0.2 s between shots, so some shots are silent but still
    // do damage.
    if (service<Settings>().getString("SoundOn", "") == "True" && allowfireClip) {
        auto* source = object().getComponent<AudioSource>();
        if (!source) throw MissingReference("AudioSource");
        source->playOneShot(fireClip, kGunshotVolume);
        allowfireClip = false;
        invoke("allowfireClipTrue", kGunshotGate);
    }
    // Green wins if both flags are set; with neither, the gun flashes without doing damage.
    float* health = isTargetGreen   ? &PlayerHealthGreen::myHealth
                    : isTargetBrown ? &PlayerHealthBrown::myHealth
                                    : nullptr;
    // Health may end below zero: 20 becomes -15, and later shots then leave it alone.
    if (health && !(*health < 0)) *health -= kShotDamage;
}

void TurretAI::allowfireClipTrue() {
    allowfireClip = true;
}

} // namespace game
