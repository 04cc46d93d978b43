#include "squad/enemies/RotatingRayEmitter.h"

#include "platform/physics/PhysicsWorld.h"
#include "squad/enemies/EnemyAI.h"

namespace game {

namespace {
const Tag kPlayer("Player");
const Tag kPlayerSoldier("PlayerSoldier");
} // namespace

void RotatingRayEmitter::describe(ScriptType<RotatingRayEmitter>&) {}

void RotatingRayEmitter::update() {
    Transform& t = transform();
    t.rotate(kUp, kTurnRate * deltaTime());
    targetDir = t.forward();
    RaycastHit hit;
    if (!PhysicsWorld::of(world()).raycast(t.position() + Vec3(0, kRayHeight, 0), targetDir, hit)) return;
    if (!hit.object || !(hit.object->compareTag(kPlayer) || hit.object->compareTag(kPlayerSoldier))) return;
    // The beam only ever switches its enemy on; the patrol switch may turn it off again.
    auto* ai = object().root()->getComponent<EnemyAI>();
    if (!ai) throw MissingReference("EnemyAI on \"" + object().root()->name() + "\"");
    ai->setEnabled(true);
}

} // namespace game
