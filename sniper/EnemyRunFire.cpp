/*
 * Polls the run script's fireOccur flag and answers it with one projectile, launched along the
 * spawn point's forward direction.
 */
#include "sniper/EnemyRunFire.h"

#include "platform/physics/RigidBody.h"

namespace game {

void EnemyRunFire::describe(ScriptType<EnemyRunFire>& t) {
    t.field("enemyScript", &EnemyRunFire::enemyScript)
        .field("BulletPrefab", &EnemyRunFire::BulletPrefab)
        .field("BulletSpawnPoint", &EnemyRunFire::BulletSpawnPoint)
        .field("launchForce", &EnemyRunFire::launchForce)
        .method("Fire", &EnemyRunFire::Fire);
}

void EnemyRunFire::update() {
    // The run script is gone once the enemy was hit: no more decisions to carry out.
    EnemyRun_Script1* run = enemyScript.raw();
    if (!run || !run->fireOccur) return;
    Fire();
    // Lowered after Fire returns, so one decision gives one shot; if Fire throws, the flag stays
    // up and the next update tries again.
    run->fireOccur = false;
}

void EnemyRunFire::Fire() {
    const Transform& from = BulletSpawnPoint ? BulletSpawnPoint->transform() : transform();
    if (BulletPrefab.empty()) throw MissingReference("BulletPrefab");
    SceneObject* shot = world().takeCopy(BulletPrefab.name, from.position(), from.rotation());
    if (!shot) throw MissingReference("BulletPrefab");
    RigidBody* body = shot->getComponent<RigidBody>();
    if (!body) throw MissingReference("RigidBody on the projectile");
    // An impulse acts once and is divided by the mass: 50 on a body of mass 2 adds a speed of 25.
    body->addForce(shot->transform().forward() * static_cast<float>(launchForce), ForceMode::Impulse);
}

} // namespace game
