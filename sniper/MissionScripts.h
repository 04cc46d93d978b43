// Registers the sniper menu and mission scripts (the sniper kit's own scripts register beside them).
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerMissionScripts(platform::Registry& r);
}
