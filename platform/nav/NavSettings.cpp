/*
 * Lists a scene's nav mesh settings for the script type system and lays them over a base set of
 * build settings.
 */
#include "platform/nav/NavSettings.h"

namespace platform {

void NavSettings::describe(ScriptType<NavSettings>& t) {
    t.field("agentRadius", &NavSettings::agentRadius)
        .field("agentHeight", &NavSettings::agentHeight)
        .field("agentClimb", &NavSettings::agentClimb)
        .field("agentSlope", &NavSettings::agentSlope)
        .field("cellSize", &NavSettings::cellSize)
        .field("cellHeight", &NavSettings::cellHeight)
        .field("tileSize", &NavSettings::tileSize);
}

NavBuildSettings NavSettings::buildSettings(const NavBuildSettings& base) const {
    // Start from the base so that anything this component doesn't set keeps its value; ranges are
    // left to NavWorld::rebuild, which sanitises the result.
    NavBuildSettings s = base;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    return s;
}

} // namespace platform
