#include "app/GameTypes.h"

#include "squad/enemies/EnemyScripts.h"
#include "squad/health/HealthScripts.h"

namespace squad {

void registerGameTypes(platform::Registry& r) {
    game::registerHealthScripts(r);
    game::registerEnemyScripts(r);
}

} // namespace squad
