// Registers the soldier control scripts: joystick, touch pad, fire button, movement.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerControlScripts(platform::Registry& r);
}
