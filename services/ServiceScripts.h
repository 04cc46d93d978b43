// The host services scripts: the bridge to the host activity, sharing, feedback and the ad network.
#pragma once
#include "platform/core/Registry.h"

namespace game {

void registerServiceScripts(platform::Registry& r);

} // namespace game
