/*
 * Keeps one of two sibling scripts, EnemyPatrolAI or EnemyAI, enabled on a patrolling enemy. Each
 * frame tests distance first and a forward ray second; either one switches to combat, and when
 * neither finds a soldier the shared startPatrolAgain flag can switch back. Both switch methods
 * need both siblings on the same object and throw MissingReference otherwise.
 */
#include "squad/enemies/PatrolAndAIswitch.h"

#include "platform/physics/PhysicsWorld.h"
#include "squad/enemies/EnemyAI.h"
#include "squad/enemies/EnemyPatrolAI.h"

#include <glm/geometric.hpp>

namespace game {

namespace {
const Tag kPlayer("Player");
const Tag kPlayerSoldier("PlayerSoldier");

template <class T> T& sibling(const SceneObject& o, const char* what) {
    auto* c = o.getComponent<T>();
    if (!c) throw MissingReference(what);
    return *c;
}
} // namespace

void PatrolAndAIswitch::describe(ScriptType<PatrolAndAIswitch>& t) {
    t.field("tagetRootObject", &PatrolAndAIswitch::tagetRootObject)
        .field("ActivationDistance", &PatrolAndAIswitch::ActivationDistance)
        .field("isPatrollingEnemy", &PatrolAndAIswitch::isPatrollingEnemy)
        .field("isStaticEnemy", &PatrolAndAIswitch::isStaticEnemy)
        .field("standingAnim", &PatrolAndAIswitch::standingAnim)
        .classValue("startPatrolAgain", &PatrolAndAIswitch::startPatrolAgain)
        .method("ActivateMyAI", &PatrolAndAIswitch::ActivateMyAI)
        .method("BackToPatrol", &PatrolAndAIswitch::BackToPatrol);
}

void PatrolAndAIswitch::start() {
    if (!isPatrollingEnemy) return;
    startPatrolAgain = false;
    BackToPatrol();
}

void PatrolAndAIswitch::update() {
    // A static guard keeps its combat script on for the whole level.
    if (!isPatrollingEnemy) return;
    const Vec3 here = transform().position();
    const float d = glm::distance(tagetRootObject->transform().position(), here);
    // The limit itself is outside: with 30, a distance of 29.9 starts combat and 30.0 goes on to
    // the ray test.
    if (d < static_cast<float>(ActivationDistance)) {
        // Lowering the flag makes the check at the end of this update fail, so a pending signal
        // cannot undo the switch made here.
        startPatrolAgain = false;
        ActivateMyAI();
    } else {
        targetDir = transform().forward();
        RaycastHit hit;
        if (PhysicsWorld::of(world()).raycast(here + Vec3(0, kRayHeight, 0), targetDir, hit) &&
            hit.object && (hit.object->compareTag(kPlayer) || hit.object->compareTag(kPlayerSoldier))) {
            startPatrolAgain = false;
            ActivateMyAI();
        }
    }
    // The flag stays up after this call, so other patrolling enemies that detect nobody return to
    // patrol too.
    if (startPatrolAgain) BackToPatrol();
}

void PatrolAndAIswitch::ActivateMyAI() {
    sibling<EnemyPatrolAI>(object(), "EnemyPatrolAI").setEnabled(false);
    sibling<EnemyAI>(object(), "EnemyAI").setEnabled(true);
}

void PatrolAndAIswitch::BackToPatrol() {
    sibling<EnemyAI>(object(), "EnemyAI").setEnabled(false);
    sibling<EnemyPatrolAI>(object(), "EnemyPatrolAI").setEnabled(true);
}

} // namespace game
