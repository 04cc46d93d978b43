// MainMenuController: the sniper missions' progress. Makes sure the stored count of unlocked
// missions exists, opens that many entries of the mission map and records the mission the
// player picks in missionNo, which the mission scene reads.
#pragma once
#include "platform/core/Script.h"

#include <vector>

namespace game {

using namespace platform;

class MainMenuController : public Script {
public:
    // The mission chosen on the map (1..8); 0 until one is chosen.
    static inline int32_t missionNo = 0;
    // The map entries in mission order, inactive when the scene loads.
    std::vector<Ref<SceneObject>> MissionMaps;

    static void describe(ScriptType<MainMenuController>& t);

    void start() override;
    void MissionLevelsLoad();
    void Mission1() { missionNo = 1; }
    void Mission2() { missionNo = 2; }
    void Mission3() { missionNo = 3; }
    void Mission4() { missionNo = 4; }
    void Mission5() { missionNo = 5; }
    void Mission6() { missionNo = 6; }
    void Mission7() { missionNo = 7; }
    void Mission8() { missionNo = 8; }

    // Stores `mission` as the unlocked count unless more is unlocked already: replaying an
    // earlier mission never takes progress away.
    static void storeProgress(World& w, int32_t mission);
};

} // namespace game
