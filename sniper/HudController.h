// HudController: the sniper mission's rules and HUD. When the mission scene starts it sets the
// chosen mission's headshot target, clock and bullets and wakes that mission's enemies; every
// frame it runs the clock, decides a loss (time or bullets gone) or a win (headshot target
// reached) and shows the pause, win and lose panels. Its button operations pause, resume,
// retry, revive after a rewarded video, go on to the next mission or back to the sniper menu.
#pragma once
#include "platform/core/Script.h"

#include <cstdint>
#include <vector>

namespace platform {
class Gun;
class UiLabel;
} // namespace platform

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

    // The two loss reasons; the revive reads them back from loseText.
    static constexpr const char* kNoTime = "没有时间了";
    static constexpr const char* kNoBullets = "没有子弹了";

    Ref<SceneObject> pausePannel;
    Ref<SceneObject> hudPannel;
    float time = 0; // seconds left
    Ref<UiLabel> timeLbl;
    Ref<UiLabel> MissionTaret;
    Ref<SceneObject> gameWinpannel;
    Ref<SceneObject> gameLosepannel;
    Ref<UiLabel> loseText;
    std::vector<Ref<SceneObject>> Mission1Enemies;
    std::vector<Ref<SceneObject>> Mission2Enemies;
    std::vector<Ref<SceneObject>> Mission3Enemies;
    std::vector<Ref<SceneObject>> Mission4Enemies;
    std::vector<Ref<SceneObject>> Mission5Enemies;

    static void describe(ScriptType<HudController>& t);

    void start() override;
    void update() override;

    void FindMissionTargets();
    void LoadGameData();

    void PauseButton();
    void ResumeButton();
    void RetryButton();
    void reviveButton();
    void MainMenuButton();
    void NextMission();
    // The revive, once the player has watched the rewarded video.
    void androidCallBack();

    struct MissionRow {
        int32_t target;
        float seconds;
        int32_t bullets;
        const char* text;
        int enemies;
    };
    // Missions 1 to 5; null for any other number.
    static const MissionRow* mission(int32_t no);

private:
    void lose(const char* reason);
    void askInterstitial();
    // The last shot is still on its way: the mission waits for it before the bullets run out.
    bool bulletInFlight() const;
    std::vector<Ref<SceneObject>>* enemies(int32_t no);

    bool gameWinStopBool = false;
    bool winShown_ = false; // the win panel is up and its interstitial asked for
    Ref<Gun> gun_;
};

} // namespace game
