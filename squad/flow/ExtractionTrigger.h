// ExtractionTrigger: the extraction scene at the end of a won squad mission. Starting it blows
// the wall open, swaps the squad for the extraction soldiers and hands the view to the
// extraction camera; three seconds later Brown's extraction soldier walks to the helicopter,
// and once he is close the camera follows the helicopter.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class ExtractionTrigger : public Script {
public:
    // Closer than this to the helicopter, the camera takes the helicopter as its target.
    static constexpr float kHeliReach = 5.0f;

    Ref<SceneObject> joystickBG;
    Ref<SceneObject> joystick;
    Ref<SceneObject> pausebtn;
    Ref<SceneObject> ExtractionSoldierBr;
    Ref<SceneObject> ExtractionSoldierGr;
    Ref<SceneObject> TPC_GR;
    Ref<SceneObject> GR_Soldier;
    Ref<SceneObject> TPC_BR;
    Ref<SceneObject> BR_Soldier;
    Ref<SceneObject> extractionCam;
    Ref<SceneObject> dyingEnemy;
    Ref<SceneObject> heli;
    Ref<SceneObject> explosion1;
    Ref<SceneObject> explosion2;
    Ref<SceneObject> explosion3;
    Ref<SceneObject> explosion4;
    Ref<SceneObject> explosion5;
    Ref<SceneObject> explosion6;
    Ref<SceneObject> explosion7;
    Ref<SceneObject> explosion8;
    Ref<SceneObject> brokenWall;
    Ref<SceneObject> hideWall;
    Ref<SceneObject> fullGUI;
    Ref<SceneObject> zoomTex;
    Ref<SceneObject> explosionSound;
    Ref<SceneObject> heliSound;
    Ref<SceneObject> activateHeli;

    static void describe(ScriptType<ExtractionTrigger>& t);

    void start() override;
    void update() override;
    void activeMovement();
    void changesmoothfollowtarget();

private:
    bool soundOn() const;
};

} // namespace game
