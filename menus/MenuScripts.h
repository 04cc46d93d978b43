// Registers the squad menu's scripts and the small presentation behaviours.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerMenuScripts(platform::Registry& r);
}
