// HudController: the sniper mission's rules and HUD. For now it holds the mission's
// class-wide values that the targets and the running enemies use; the mission rules (clock,
// bullets, panels, buttons) come with the sniper missions.
#pragma once
#include "platform/core/Script.h"

#include <cstdint>

namespace game {

using namespace platform;

class HudController : public Script {
public:
    // The mission is paused or lost: the clock, the checks and the running enemies stand still.
    static inline bool pauseBool = false;
    static inline bool gameOverBool = false;
    static inline bool gameWinBool = false;
    // Headshots the mission needs; headshots made in it (raised by the head receivers).
    static inline int32_t MissionTarget = 0;
    static inline int32_t TotalHeadShots = 0;

    static void describe(ScriptType<HudController>& t);
};

} // namespace game
