// Registers the squad camera, stance, aim and cover scripts.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerCameraStanceScripts(platform::Registry& r);
}
