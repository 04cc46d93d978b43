// Registers the enemy scripts of the squad levels: riflemen, their patrols, turrets, beams.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerEnemyScripts(platform::Registry& r);
}
