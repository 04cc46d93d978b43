// Registers the soldier health scripts: health values, pickups, fire and visibility helpers.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerHealthScripts(platform::Registry& r);
}
