// Registers the scripts of the sniper missions.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerSniperScripts(platform::Registry& r);
}
