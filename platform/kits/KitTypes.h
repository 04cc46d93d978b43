// Registration of the movement kits (SmoothFollow, PatrolWalk).
#pragma once
#include "platform/core/Registry.h"

namespace platform {
void registerKitTypes(Registry& r);
}
