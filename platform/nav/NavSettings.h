// NavSettings: a scene's own nav mesh settings (agent size, voxel size). The first enabled one
// on an active object is used; scenes without one get NavWorld's defaults.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavBuildSettings.h"

namespace platform {

class NavSettings : public Component {
public:
    float agentRadius = 0.6f;
    float agentHeight = 2.0f;
    float agentClimb = 0.9f;
    float agentSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    int tileSize = 64;

    static void describe(ScriptType<NavSettings>& t);
    NavBuildSettings buildSettings(const NavBuildSettings& base = {}) const;
};

} // namespace platform
