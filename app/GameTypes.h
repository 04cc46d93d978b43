// Registers every script type of the game (each game folder has its own registration function).
#pragma once
#include "platform/core/Registry.h"

namespace squad {
void registerGameTypes(platform::Registry& r);
}
