/*
 * Runs one sniper mission as a state machine over the static flags for pause, loss and win, which
 * other scripts can read. start clears them and loads the row chosen by
 * MainMenuController::missionNo into the target, the clock and the gun's bullets. Each update then
 * goes through pad, clock, bullets, win panel and win in that order. A loss can be undone:
 * reviveButton asks the ad bridge for a video, and androidCallBack clears the flags and refills
 * what ran out.
 */
#include "sniper/HudController.h"

#include "platform/gui/UiLabel.h"
#include "platform/kits/Gun.h"
#include "services/myAdController.h"
#include "sniper/MainMenuController.h"

#include <cmath>
#include <string>

namespace game {

namespace {
// Columns follow MissionRow: mission 1 asks for 3 headshots in 70 seconds with 10 bullets and
// wakes 5 enemies. The text spells out the target too, so change both together.
constexpr HudController::MissionRow kMissions[5] = {
    {3, 70, 10, "任务一: 爆头三个敌人", 5},  {4, 70, 9, "任务二: 爆头四个敌人", 6},
    {5, 80, 10, "任务三: 爆头五个敌人", 7},  {6, 100, 10, "任务四: 爆头六个敌人", 8},
    {7, 110, 10, "任务五: 爆头七个敌人", 9},
};
} // namespace

void HudController::describe(ScriptType<HudController>& t) {
    t.field("pausePannel", &HudController::pausePannel)
        .field("hudPannel", &HudController::hudPannel)
        .field("time", &HudController::time)
        .field("timeLbl", &HudController::timeLbl)
        .field("MissionTaret", &HudController::MissionTaret)
        .field("gameWinpannel", &HudController::gameWinpannel)
        .field("gameLosepannel", &HudController::gameLosepannel)
        .field("loseText", &HudController::loseText)
        .field("Mission1Enemies", &HudController::Mission1Enemies)
        .field("Mission2Enemies", &HudController::Mission2Enemies)
        .field("Mission3Enemies", &HudController::Mission3Enemies)
        .field("Mission4Enemies", &HudController::Mission4Enemies)
        .field("Mission5Enemies", &HudController::Mission5Enemies)
        .classValue("pauseBool", &HudController::pauseBool)
        .classValue("gameOverBool", &HudController::gameOverBool)
        .classValue("gameWinBool", &HudController::gameWinBool)
        .classValue("MissionTarget", &HudController::MissionTarget)
        .classValue("TotalHeadShots", &HudController::TotalHeadShots)
        .method("FindMissionTargets", &HudController::FindMissionTargets)
        .method("LoadGameData", &HudController::LoadGameData)
        .method("PauseButton", &HudController::PauseButton)
        .method("ResumeButton", &HudController::ResumeButton)
        .method("RetryButton", &HudController::RetryButton)
        .method("reviveButton", &HudController::reviveButton)
        .method("MainMenuButton", &HudController::MainMenuButton)
        .method("NextMission", &HudController::NextMission)
        .method("androidCallBack", &HudController::androidCallBack);
}

const HudController::MissionRow* HudController::mission(int32_t no) {
    // Mission 1 is row 0; for 0 or 6 the result is null, and both loading methods then leave
    // everything as it is.
    return no >= 1 && no <= 5 ? &kMissions[no - 1] : nullptr;
}

// Must accept the same numbers as mission(), since LoadGameData dereferences the result after
// checking only the row.
std::vector<Ref<SceneObject>>* HudController::enemies(int32_t no) {
    switch (no) {
    case 1: return &Mission1Enemies;
    case 2: return &Mission2Enemies;
    case 3: return &Mission3Enemies;
    case 4: return &Mission4Enemies;
    case 5: return &Mission5Enemies;
    default: return nullptr;
    }
}

void HudController::start() {
    gameWinStopBool = false;
    winShown_ = false;
    // Static values outlive a scene load, so without this reset a retried mission would begin lost
    // or won, with the old headshots.
    pauseBool = gameOverBool = gameWinBool = false;
    TotalHeadShots = 0;
    for (Component* c : world().components())
        if (auto* g = dynamic_cast<Gun*>(c)) {
            gun_ = Ref<Gun>(g);
            break;
        }
    FindMissionTargets();
    LoadGameData();
}

void HudController::FindMissionTargets() {
    const MissionRow* row = mission(MainMenuController::missionNo);
    if (!row) return;
    MissionTarget = row->target;
    time = row->seconds;
    Gun::totalBullets = row->bullets;
    MissionTaret->setText(row->text);
}

void HudController::LoadGameData() {
    const MissionRow* row = mission(MainMenuController::missionNo);
    if (!row) return;
    auto& list = *enemies(MainMenuController::missionNo);
    // A list shorter than the mission needs wakes what it has; the scene is short of enemies.
    const int n = std::min<int>(row->enemies, static_cast<int>(list.size()));
    if (n < row->enemies)
        log("HudController: mission " + std::to_string(MainMenuController::missionNo) + " lists " +
            std::to_string(list.size()) + " enemies of " + std::to_string(row->enemies));
    // Wakes the first n entries; any beyond them keep the state the scene gave them.
    for (int i = n - 1; i >= 0; --i) list[static_cast<size_t>(i)]->setActive(true);
}

bool HudController::bulletInFlight() const {
    Gun* g = gun_.raw();
    // Without a gun nothing can be in flight, so a loss for lack of bullets is not held back.
    return g && g->lastBullet() != nullptr;
}

void HudController::update() {
    // Evaluated anew at each step: once step 1 has called lose, step 2 sees false and cannot
    // replace the reason.
    auto running = [] { return !pauseBool && !gameOverBool && !gameWinBool; };

    // 0. A game controller's Start pauses and resumes, as the pause and resume buttons do (the
    // pause button is a touch control the pad's focus passes by).
    if (input().getPadButtonDown(PadButton::Start)) {
        if (running()) {
            PauseButton();
        } else if (pauseBool && !gameOverBool && !gameWinBool) {
            ResumeButton();
        }
    }

    // 1. The clock.
    if (time > 0 && running()) {
        // The loss is the other branch, so it comes an update after the clock runs out; a target
        // reached in between still wins.
        time -= deltaTime();
        timeLbl->setText(std::to_string(static_cast<int64_t>(std::floor(time))));
        // The win panel waits for this flag, so the clock must have run at least once since the
        // start or the last revive.
        gameWinStopBool = true;
    } else if (time <= 0 && running()) {
        // lose raises gameOverBool, which also bars step 4 from declaring a win later in this
        // update.
        lose(kNoTime);
    }

    // 2. The bullets. The last round may still be on its way to a head: it decides the mission
    // where it lands, so the loss waits for it and does not come when it made the target.
    if (Gun::totalBullets <= 0 && running() && !bulletInFlight() && TotalHeadShots < MissionTarget) lose(kNoBullets);

    // 3. The win panel, one frame after the win.
    if (gameWinBool && gameWinStopBool && !winShown_) {
        // The win flag stays up, so this latch keeps the interstitial from being asked for again
        // on each update.
        winShown_ = true;
        gameLosepannel->setActive(false);
        pausePannel->setActive(false);
        hudPannel->setActive(false);
        gameWinpannel->setActive(true);
        askInterstitial();
    }

    // 4. The win: the target reached (a double head hit between two frames may pass it).
    if (TotalHeadShots >= MissionTarget && !pauseBool && !gameOverBool) gameWinBool = true;
}

void HudController::lose(const char* reason) {
    gameOverBool = true;
    // EnemyRun_Script1 looks at pauseBool alone, so a loss has to raise it too; gameOverBool is
    // what stops the Start button from resuming a lost mission.
    pauseBool = true;
    gameLosepannel->setActive(true);
    pausePannel->setActive(false);
    hudPannel->setActive(false);
    // The label is also the only record of why the mission was lost; androidCallBack compares its
    // text with the two constants, so it must be set to exactly one of them.
    loseText->setText(reason);
    askInterstitial();
}

void HudController::askInterstitial() {
    // Needs a bridge that has already woken, as _AdController is used without a check.
    myAdController::_AdController->ShowInterAD();
}

// The ad bridge calls this by its registered name when pingce is set, so a rename must cover
// describe and that call.
void HudController::androidCallBack() {
    hudPannel->setActive(true);
    pausePannel->setActive(false);
    gameLosepannel->setActive(false);
    gameWinStopBool = false;
    winShown_ = false;
    pauseBool = gameOverBool = gameWinBool = false;
    const std::string& reason = loseText->getText();
    if (reason == kNoTime) {
        // After a time loss the clock is at or just below zero: -0.02 becomes 29.98. Bullets keep
        // their count in this case, as the time does in the other.
        time += 30;
    } else if (reason == kNoBullets) {
        Gun::totalBullets += 3;
    }
}

void HudController::PauseButton() {
    pausePannel->setActive(true);
    hudPannel->setActive(false);
    // This flag alone halts the clock and the checks, since running() turns false; gameOverBool
    // stays down, which marks a pause that can be resumed.
    pauseBool = true;
}

void HudController::ResumeButton() {
    hudPannel->setActive(true);
    pausePannel->setActive(false);
    pauseBool = false;
}

void HudController::RetryButton() {
    // Nothing is reset here; that is left to start.
    world().requestLoad("Hud");
}

void HudController::reviveButton() {
    // Only asks for the video; the loss stands until androidCallBack runs.
    myAdController::_AdController->showVideo();
}

void HudController::MainMenuButton() {
    world().requestLoad("Main");
}

void HudController::NextMission() {
    // Mission 4 moves on to 5 and stores it; at 5 the number stays, so the last mission is loaded
    // again.
    if (MainMenuController::missionNo <= 4) {
        ++MainMenuController::missionNo;
        MainMenuController::storeProgress(world(), MainMenuController::missionNo);
    }
    world().requestLoad("Hud");
}

} // namespace game
