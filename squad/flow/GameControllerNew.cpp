/*
 * Turns process-wide flags into the course of a level. start() clears the flags and puts Green in
 * control, then update() polls them each frame and reacts to a death, a win, a game over or
 * Escape. Other scripts take part by writing the statics: missionCompleteCheck raises
 * missionCompleted and PlayerHealth raises blinkSwitchPlayer. Delayed steps run through invoke by
 * method name, and time is brought to a halt by a delayed StopTime.
 */
#include "squad/flow/GameControllerNew.h"

#include "platform/core/Math.h"
#include "platform/host/Host.h"

namespace game {

// Besides the fields, this registers the methods that invoke and startRoutine call by string, such
// as "StopTime", "BlinkHandler" and "Load", so a renamed method must change both here and at those
// calls.
void GameControllerNew::describe(ScriptType<GameControllerNew>& t) {
    t.field("crossHair", &GameControllerNew::crossHair)
        .field("zoomTexGO", &GameControllerNew::zoomTexGO)
        .field("greenControl", &GameControllerNew::greenControl)
        .field("brownControl", &GameControllerNew::brownControl)
        .field("parentOfGreenSoldier", &GameControllerNew::parentOfGreenSoldier)
        .field("parentOfBrownSoldier", &GameControllerNew::parentOfBrownSoldier)
        .field("fader", &GameControllerNew::fader)
        .field("startBlink", &GameControllerNew::startBlink)
        .field("blinkHandlerbool", &GameControllerNew::blinkHandlerbool)
        .field("brownSoldier", &GameControllerNew::brownSoldier)
        .field("greenSoldier", &GameControllerNew::greenSoldier)
        .field("pauseButton", &GameControllerNew::pauseButton)
        .field("pauseMenu", &GameControllerNew::pauseMenu)
        .field("Joystick", &GameControllerNew::Joystick)
        .field("JoystickBG", &GameControllerNew::JoystickBG)
        .field("TouchPad", &GameControllerNew::TouchPad)
        .field("gameOverMenu", &GameControllerNew::gameOverMenu)
        .field("missionCompletedMenu", &GameControllerNew::missionCompletedMenu)
        .field("clockBGGreen", &GameControllerNew::clockBGGreen)
        .field("clockBGBrown", &GameControllerNew::clockBGBrown)
        .field("clockFGGreen", &GameControllerNew::clockFGGreen)
        .field("clockFGBrown", &GameControllerNew::clockFGBrown)
        .field("currentHealthGreen", &GameControllerNew::currentHealthGreen)
        .field("currentHealthBrown", &GameControllerNew::currentHealthBrown)
        .field("mySkin", &GameControllerNew::mySkin)
        .field("scoreTex", &GameControllerNew::scoreTex)
        .field("zoomBtnTex", &GameControllerNew::zoomBtnTex)
        .field("switchBtnTex", &GameControllerNew::switchBtnTex)
        .field("fireButtonBrGO", &GameControllerNew::fireButtonBrGO)
        .field("fireButtonGrGO", &GameControllerNew::fireButtonGrGO)
        .field("isGameOverAds", &GameControllerNew::isGameOverAds)
        .field("PausedPanel", &GameControllerNew::PausedPanel)
        .field("losePanel", &GameControllerNew::losePanel)
        .field("PausedBtn", &GameControllerNew::PausedBtn)
        .field("btnHealthY", &GameControllerNew::btnHealthY)
        .field("btnHealthWidth", &GameControllerNew::btnHealthWidth)
        .field("btnHealthHeight", &GameControllerNew::btnHealthHeight)
        .classValue("score", &GameControllerNew::score)
        .classValue("blinkSwitchPlayer", &GameControllerNew::blinkSwitchPlayer)
        .classValue("isPause", &GameControllerNew::isPause)
        .classValue("isGameOver", &GameControllerNew::isGameOver)
        .classValue("heroDied", &GameControllerNew::heroDied)
        .classValue("missionCompleted", &GameControllerNew::missionCompleted)
        .method("TogglePause", &GameControllerNew::TogglePause)
        .method("Restart", &GameControllerNew::Restart)
        .method("MenuClicked", &GameControllerNew::MenuClicked)
        .method("NxtLevevl", &GameControllerNew::NxtLevevl)
        .method("ShowMissionCompleteDialogue", &GameControllerNew::ShowMissionCompleteDialogue)
        .method("StopTime", &GameControllerNew::StopTime)
        .method("BlinkHandler", &GameControllerNew::BlinkHandler)
        .method("blinkHandlerboolTrue", &GameControllerNew::blinkHandlerboolTrue)
        .method("ActiveZoomTex", &GameControllerNew::ActiveZoomTex)
        .routine("Load", &GameControllerNew::Load);
}

// The flags are static and outlive a scene load, so without these resets a new level would begin
// with the last one's death, win or score.
void GameControllerNew::start() {
    isGameOverAds = true;
    heroDied = false;
    missionCompleted = false;
    setTimeScale(1);
    isGameOver = false;
    isPause = false;
    score = 0;
    blinkSwitchPlayer = false;

    // Every level starts with Green under control.
    if (brownControl->activeSelf()) {
        // Brown loses his parent before brownControl goes inactive, so he stays active in the
        // scene. PlayerHealth takes a soldier without a parent as the one not under control, so
        // parent and control branch must change together.
        SceneObject* brown = world().findAny("BootCampSoldier");
        if (!brown) throw MissingReference("object \"BootCampSoldier\"");
        brown->setParent(nullptr);
        SceneObject* green = world().findAny("PlayerSolider");
        if (!green) throw MissingReference("object \"PlayerSolider\"");
        green->setParent(&parentOfGreenSoldier.get());
        brownControl->setActive(false);
        greenControl->setActive(true);
    }

    // The casts drop the fraction: a height of 720 gives a width of 252, and 28 for both the
    // height and y (28.8 cut).
    const int h = screenHeight();
    btnHealthWidth = static_cast<int>(static_cast<float>(h) * 0.35f);
    btnHealthHeight = static_cast<int>(static_cast<float>(h) * 0.04f);
    btnHealthY = static_cast<int>(static_cast<float>(h) * 0.04f);
    startHud();
}

// Shows the host's busy indicator. Callers start it and request the scene load straight after,
// without waiting for it to finish.
Routine GameControllerNew::Load() {
    auto& host = service<Host>();
    host.setActivityIndicatorStyle(IndicatorStyle::Large);
    host.startActivityIndicator();
    co_await WaitSeconds{0};
}

void GameControllerNew::update() {
    const float dt = deltaTime();
    // The flag stays up, so each frame queues one more call; the first opens the dialog 15 s after
    // the win was seen.
    if (missionCompleted) invoke("ShowMissionCompleteDialogue", 15.0f);
    if (heroDied) {
        zoomTexGO->setActive(false);
        Joystick->setActive(!heroDied);
        TouchPad->setActive(!heroDied);
        JoystickBG->setActive(!heroDied);
        pauseButton->setActive(!heroDied);
        fireButtonBrGO->setActive(!heroDied);
        fireButtonGrGO->setActive(!heroDied);
        // Eases into slow motion by a share of the remaining gap: from 1 with dt 0.02 the step is
        // 0.08 of -0.7, giving 0.944.
        setTimeScale(lerp(timeScale(), 0.3f, dt * 4.0f));
    }
    // Stands after the death branch, so when both flags are up the time scale of 1 set here
    // replaces the slow-motion value.
    if (isGameOver) {
        // isGameOverAds works as a latch: start() sets it and the first game-over frame clears it,
        // so the panel swap runs once though the block is entered each frame.
        if (isGameOverAds) {
            isGameOverAds = false;
            losePanel->setActive(true);
            PausedBtn->setActive(false);
            log("ssdsfdsfds");
        }
        invoke("StopTime", dt * 30.0f);
        setTimeScale(1);
        gameOverMenu->setActive(true);
    }
    // Ignored after a death or a win, so that resuming by Escape can't bring back the controls
    // hidden by the death branch.
    if (input().getKeyUp(Key::Escape) && !heroDied && !missionCompleted) {
        TogglePause();
        return;
    }
}

void GameControllerNew::TogglePause() {
    isPause = !isPause;
    if (isPause) {
        PausedPanel->setActive(true);
        PausedBtn->setActive(false);
        // The delay is ten times the last frame's length, 0.2 s at 50 frames a second, so time
        // runs on briefly after the menu opens.
        invoke("StopTime", deltaTime() * 10.0f);
        pauseMenu->setActive(true);
        Joystick->setActive(false);
        JoystickBG->setActive(false);
        TouchPad->setActive(false);
        fireButtonBrGO->setActive(false);
        fireButtonGrGO->setActive(false);
    } else {
        // A pause's StopTime still pending would stop time again just after the player resumed.
        cancelInvoke("StopTime");
        setTimeScale(1);
        PausedPanel->setActive(false);
        PausedBtn->setActive(true);
        pauseMenu->setActive(false);
        Joystick->setActive(true);
        TouchPad->setActive(true);
        JoystickBG->setActive(true);
        fireButtonBrGO->setActive(true);
        fireButtonGrGO->setActive(true);
    }
    pauseButton->setActive(!isPause);
}

// A pause leaves the time scale at 0, so it goes back to 1 before the load is requested.
void GameControllerNew::Restart() {
    setTimeScale(1);
    startRoutine("Load");
    // A scene outside the build list has no index; reload it by name then.
    if (world().sceneIndex() >= 0)
        world().requestLoad(world().sceneIndex());
    else
        world().requestLoad(world().sceneName());
}

void GameControllerNew::MenuClicked() {
    setTimeScale(1);
    startRoutine("Load");
    world().requestLoad(0);
}

// Leaves the time scale alone, unlike Restart and MenuClicked; start() sets it to 1 if the loaded
// level has this controller.
void GameControllerNew::NxtLevevl() { world().requestLoad(std::string("Test1")); }

void GameControllerNew::ShowMissionCompleteDialogue() {
    missionCompletedMenu->setActive(true);
    invoke("StopTime", deltaTime() * 30.0f);
}

void GameControllerNew::StopTime() { setTimeScale(0); }

// onGui queues this on each pass while the switch button pulses. The first call closes the gate
// blinkHandlerbool for a second, and calls that arrive meanwhile do nothing, so startBlink flips
// at most about once a second.
void GameControllerNew::BlinkHandler() {
    if (blinkHandlerbool) {
        blinkHandlerbool = false;
        startBlink = !startBlink;
        invoke("blinkHandlerboolTrue", 1.0f);
    }
}

void GameControllerNew::blinkHandlerboolTrue() { blinkHandlerbool = true; }

} // namespace game
