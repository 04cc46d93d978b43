// HudPlayerLayout: puts the sniper HUD's buttons where the player's layout wants them when the
// mission starts: mirrored left to right for the left hand and sized by the HUD scale, each about
// its own anchor. The counters (clock, bullets, headshots) keep their places.
#pragma once
#include "platform/core/Script.h"

#include <vector>

namespace game {

using namespace platform;

class HudPlayerLayout : public Script {
public:
    std::vector<Ref<SceneObject>> controls;

    static void describe(ScriptType<HudPlayerLayout>& t);
    void awake() override;
};

} // namespace game
