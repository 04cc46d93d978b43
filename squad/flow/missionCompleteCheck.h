// missionCompleteCheck: watches for the last enemy rifleman. Once none is left it starts the
// extraction, marks the mission complete, hides the pause button and schedules the end popup.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class missionCompleteCheck : public Script {
public:
    Ref<SceneObject> startExtraction;
    Ref<SceneObject> gameOverPopup;
    Ref<SceneObject> gamePauseBtn;

    static void describe(ScriptType<missionCompleteCheck>& t);

    void update() override;
    void MissionCompleted();
};

} // namespace game
