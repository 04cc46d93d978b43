/*
 * Makes the enemy scripts known to the registry in a single call, pairing each class with a name
 * string that here equals the class name.
 */
#include "squad/enemies/EnemyScripts.h"

#include "squad/enemies/EnemyAI.h"
#include "squad/enemies/EnemyPatrolAI.h"
#include "squad/enemies/IntroAI.h"
#include "squad/enemies/PatrolAndAIswitch.h"
#include "squad/enemies/RotatingRayEmitter.h"
#include "squad/enemies/TurretAI.h"

namespace game {

void registerEnemyScripts(platform::Registry& r) {
    r.add<EnemyAI>("EnemyAI");
    r.add<EnemyPatrolAI>("EnemyPatrolAI");
    r.add<PatrolAndAIswitch>("PatrolAndAIswitch");
    r.add<TurretAI>("TurretAI");
    r.add<RotatingRayEmitter>("RotatingRayEmitter");
    r.add<IntroAI>("IntroAI");
}

} // namespace game
