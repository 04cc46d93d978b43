/*
 * Passes one registry through the registration functions of the game's script groups. navbake and
 * the runs started from the command line hand this function to the engine they create, so they
 * share one set of types.
 */
#include "app/GameTypes.h"

#include "menus/MenuScripts.h"
#include "services/ServiceScripts.h"
#include "sniper/SniperScripts.h"
#include "squad/controls/ControlScripts.h"
#include "squad/enemies/EnemyScripts.h"
#include "squad/flow/ExtractionTypes.h"
#include "squad/flow/FlowScripts.h"
#include "squad/health/HealthScripts.h"

namespace squad {

void registerGameTypes(platform::Registry& r) {
    game::registerFlowScripts(r);
    game::registerExtractionScripts(r);
    game::registerControlScripts(r);
    game::registerHealthScripts(r);
    game::registerEnemyScripts(r);
    game::registerMenuScripts(r);
    game::registerSniperScripts(r);
    game::registerServiceScripts(r);
}

} // namespace squad
