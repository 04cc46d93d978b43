// Registration of the kits: movement (SmoothFollow, PatrolWalk), the click sound and the
// sniper kit (look, gun, rifles, bullets, hit receivers, bullet camera).
#pragma once
#include "platform/core/Registry.h"

namespace platform {
void registerKitTypes(Registry& r);
}
