#include "sniper/HudController.h"

namespace game {

void HudController::describe(ScriptType<HudController>& t) {
    t.classValue("pauseBool", &HudController::pauseBool)
        .classValue("gameOverBool", &HudController::gameOverBool)
        .classValue("gameWinBool", &HudController::gameWinBool)
        .classValue("MissionTarget", &HudController::MissionTarget)
        .classValue("TotalHeadShots", &HudController::TotalHeadShots);
}

} // namespace game
