// Registers the render folder's component types (and the camera) with the type registry.
#pragma once
#include "platform/core/Registry.h"

namespace platform {

void registerRenderTypes(Registry& r);

} // namespace platform
