#include "sniper/MainMenuController.h"

#include "platform/settings/Settings.h"

#include <algorithm>

namespace game {

void MainMenuController::describe(ScriptType<MainMenuController>& t) {
    t.field("MissionMaps", &MainMenuController::MissionMaps)
        .classValue("missionNo", &MainMenuController::missionNo)
        .method("MissionLevelsLoad", &MainMenuController::MissionLevelsLoad)
        .method("Mission1", &MainMenuController::Mission1)
        .method("Mission2", &MainMenuController::Mission2)
        .method("Mission3", &MainMenuController::Mission3)
        .method("Mission4", &MainMenuController::Mission4)
        .method("Mission5", &MainMenuController::Mission5)
        .method("Mission6", &MainMenuController::Mission6)
        .method("Mission7", &MainMenuController::Mission7)
        .method("Mission8", &MainMenuController::Mission8);
}

void MainMenuController::start() {
    auto& s = service<Settings>();
    // Text or a float under the key is no count at all: the player starts over at mission 1
    // rather than finding every mission locked.
    if (!s.value("Mission").is_number_integer()) s.setInt("Mission", 1);
    MissionLevelsLoad();
}

void MainMenuController::MissionLevelsLoad() {
    // The store may hold more than the map has (or, from a damaged file, less than one): the
    // first entry is always open and nothing past the last is touched.
    const int64_t unlocked = service<Settings>().getInt("Mission");
    const int64_t open = std::clamp<int64_t>(unlocked, 1, static_cast<int64_t>(MissionMaps.size()));
    for (int64_t i = 0; i < open; ++i) MissionMaps[static_cast<size_t>(i)]->setActive(true);
}

void MainMenuController::storeProgress(World& w, int32_t mission) {
    auto& s = w.service<Settings>();
    if (!s.value("Mission").is_number_integer() || s.getInt("Mission") < mission) s.setInt("Mission", mission);
}

} // namespace game
