// GameControllerNew: the spine of a squad level. Owns the mission flags every squad script
// reads, resets them when the level starts, and turns them into the visible course of the
// mission: slow motion after a death, game over, the delayed mission-complete dialog, pause,
// restart, menu and next level. The HUD it draws lives in GameControllerNewHud.cpp.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/gui/GuiStyle.h"

namespace game {

using namespace platform;

class GameControllerNew : public Script {
public:
    // Mission flags, one set for the whole process.
    static inline int score = 0;
    static inline bool blinkSwitchPlayer = false;
    static inline bool isPause = false;
    static inline bool isGameOver = false;
    static inline bool heroDied = false;
    static inline bool missionCompleted = false;

    TextureRef crossHair;
    Ref<SceneObject> zoomTexGO;
    Ref<SceneObject> greenControl;
    Ref<SceneObject> brownControl;
    Ref<SceneObject> parentOfGreenSoldier;
    Ref<SceneObject> parentOfBrownSoldier;
    Ref<SceneObject> fader;
    bool startBlink = true;
    bool blinkHandlerbool = true;
    Ref<SceneObject> brownSoldier;
    Ref<SceneObject> greenSoldier;
    Ref<SceneObject> pauseButton;
    Ref<SceneObject> pauseMenu;
    Ref<SceneObject> Joystick;
    Ref<SceneObject> JoystickBG;
    Ref<SceneObject> TouchPad;
    Ref<SceneObject> gameOverMenu;
    Ref<SceneObject> missionCompletedMenu;
    TextureRef clockBGGreen, clockBGBrown, clockFGGreen, clockFGBrown;
    float currentHealthGreen = 0;
    float currentHealthBrown = 0;
    GuiSkin mySkin;
    TextureRef scoreTex, zoomBtnTex, switchBtnTex;
    Ref<SceneObject> fireButtonBrGO;
    Ref<SceneObject> fireButtonGrGO;
    bool isGameOverAds = false;
    Ref<SceneObject> PausedPanel;
    Ref<SceneObject> losePanel;
    Ref<SceneObject> PausedBtn;

    static void describe(ScriptType<GameControllerNew>& t);

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    void TogglePause();
    void Restart();
    void MenuClicked();
    void NxtLevevl();
    void ShowMissionCompleteDialogue();
    void StopTime();
    void BlinkHandler();
    void blinkHandlerboolTrue();
    Routine Load();
    void ActiveZoomTex();

    // HUD metrics, fixed at start from the screen height.
    int btnHealthY = 0;
    int btnHealthWidth = 0;
    int btnHealthHeight = 0;

private:
    void startHud();
    void drawGauges(Gui& gui, float w, float h);
    void switchSoldier();
};

} // namespace game
