// Registration of the navigation components (NavAgent, NavSurface, NavSettings).
#pragma once
#include "platform/core/Registry.h"

namespace platform {
void registerNavTypes(Registry& r);
}
