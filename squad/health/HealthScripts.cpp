/*
 * Adds the five health scripts to the registry, each under a string name that matches its class
 * name.
 */
#include "squad/health/HealthScripts.h"

#include "squad/health/Healthbox.h"
#include "squad/health/PlayerHealth.h"

namespace game {

void registerHealthScripts(platform::Registry& r) {
    r.add<PlayerHealthGreen>("PlayerHealthGreen");
    r.add<PlayerHealthBrown>("PlayerHealthBrown");
    r.add<Healthbox>("Healthbox");
    r.add<HealthDownFire>("HealthDownFire");
    r.add<HideMe>("HideMe");
}

} // namespace game
