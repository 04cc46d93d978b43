// Registration of the mission-end scripts: the completion watch, the extraction scene and the
// plain squad HUD.
#pragma once
#include "platform/core/Registry.h"

namespace game {
void registerExtractionScripts(platform::Registry& r);
}
