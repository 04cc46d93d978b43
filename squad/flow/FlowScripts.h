// Registers the squad mission flow's scripts.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerFlowScripts(platform::Registry& r);
}
