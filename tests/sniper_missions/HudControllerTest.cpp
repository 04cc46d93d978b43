// The mission rules of HudController on a small HUD built in code: the clock's last frame, the
// order of the two losses, the win at or past the target, the pause, the revive and the next
// mission's stored progress. The real scene's panels and buttons are the scenarios' part.
#include "app/GameTypes.h"
#include "platform/gui/UiLabel.h"
#include "platform/kits/Gun.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Queries.h"
#include "platform/settings/Settings.h"
#include "services/myAdController.h"
#include "sniper/HudController.h"
#include "sniper/MainMenuController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace platform;
using game::HudController;
using game::MainMenuController;

struct TempDir {
    TempDir() {
        // mkdtemp writes the chosen name over the six X's, so the pattern must be a string of its
        // own that can be modified.
        std::string pattern = ::testing::TempDir() + "hudXXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not escape a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Runs HudController inside a full Engine, with the panels and labels it needs created by hand.
// Tests set the clock, the bullets or the head shots directly, step a few frames and read back the
// flags, the panels and the recorded ad requests.
class HudRules : public ::testing::Test {
protected:
    HudRules() {
        EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        // Stored settings go to a folder made for this test alone, so progress saved by one test
        // can't reach another.
        o.dataDir = data_.path;
        engine_ = std::make_unique<Engine>(o, [](Registry& r) { squad::registerGameTypes(r); });
        World& w = engine_->world();
        w.setContentDir(o.contentDir);
        w.createObject("AdController").addComponent<game::myAdController>();
        hud_ = &w.createObject("HudController").addComponent<HudController>();
        hud_->pausePannel = &panel("Pause", false);
        hud_->hudPannel = &panel("Hud", true);
        hud_->gameWinpannel = &panel("Win", false);
        hud_->gameLosepannel = &panel("Lose", false);
        hud_->timeLbl = &label("Time");
        hud_->MissionTaret = &label("MissionText");
        hud_->loseText = &label("LoseText");
        // No mission row: the clock and the bullets are the test's own.
        MainMenuController::missionNo = 0;
        HudController::MissionTarget = 3;
        Gun::totalBullets = 5;
        hud_->time = 30;
    }

    SceneObject& panel(const std::string& name, bool active) {
        SceneObject& o = engine_->world().createObject(name);
        o.setActive(active);
        return o;
    }
    UiLabel& label(const std::string& name) { return engine_->world().createObject(name).addComponent<UiLabel>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step(kDt);
    }
    // The lookup has to find hidden objects too, because a panel that is switched off must still
    // answer false here.
    bool shown(const char* name) { return engine_->world().findAny(name)->activeSelf(); }
    size_t interstitials() { return engine_->queries().evaluate("host:ShowInterAD").size(); }
    Settings& settings() { return engine_->world().service<Settings>(); }

    static constexpr double kDt = 0.02;
    // Declared before the engine and so destroyed after it: the folder is still there while the
    // engine shuts down.
    TempDir data_;
    std::unique_ptr<Engine> engine_;
    HudController* hud_ = nullptr;
};

TEST_F(HudRules, TheClocksLastFrameShowsMinusOneAndTheLossFollowsInTheNext) {
    frames(1);
    // Less than one frame of 0.02 s is left, so the next step takes the clock to about -0.01,
    // which the label rounds down to -1. The loss is decided from the clock as it stood before
    // that step, hence one frame later.
    hud_->time = 0.01f;
    frames(1);
    EXPECT_EQ(hud_->timeLbl->getText(), "-1");
    EXPECT_FALSE(HudController::gameOverBool);
    frames(1);
    EXPECT_TRUE(HudController::gameOverBool);
    EXPECT_TRUE(HudController::pauseBool);
    EXPECT_EQ(hud_->loseText->getText(), HudController::kNoTime);
    EXPECT_TRUE(shown("Lose"));
    EXPECT_FALSE(shown("Hud"));
    // The loss lasts for these 20 frames as well, yet the interstitial must be asked for only
    // once.
    frames(20);
    EXPECT_EQ(interstitials(), 1u);
}

TEST_F(HudRules, TimeWinsWhenTimeAndBulletsRunOutTogether) {
    frames(1);
    // Both losses are due in the same frame, so the text shows which one is checked first.
    hud_->time = 0;
    Gun::totalBullets = 0;
    frames(1);
    EXPECT_EQ(hud_->loseText->getText(), HudController::kNoTime);
}

TEST_F(HudRules, NoBulletsLosesAtOnceWhenNoRoundIsFlying) {
    frames(1);
    Gun::totalBullets = 0;
    frames(1);
    EXPECT_TRUE(HudController::gameOverBool);
    EXPECT_EQ(hud_->loseText->getText(), HudController::kNoBullets);
}

TEST_F(HudRules, AWinAtOrPastTheTargetShowsItsPanelOnceAndAsksForOneInterstitial) {
    frames(1);
    // Two head hits between two frames jump from 2 to 4 past a target of 3.
    HudController::TotalHeadShots = 4;
    // The win takes two frames: the first sets the flag, the second swaps the HUD for the win
    // panel.
    frames(1);
    EXPECT_TRUE(HudController::gameWinBool);
    EXPECT_FALSE(shown("Win"));
    frames(1);
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Hud"));
    const float left = hud_->time;
    // 60 frames are 1.2 s of game time, enough for a clock that still ran to show a clear
    // difference.
    frames(60);
    EXPECT_EQ(interstitials(), 1u);
    EXPECT_FLOAT_EQ(hud_->time, left) << "a won mission's clock stands";
}

TEST_F(HudRules, TheTargetReachedDuringThePauseWinsInTheFirstFrameAfterResume) {
    frames(1);
    hud_->PauseButton();
    const float left = hud_->time;
    // The count reaches the target of 3 while paused. The win rule isn't applied until play
    // resumes, and the clock doesn't move either.
    HudController::TotalHeadShots = 3;
    frames(5);
    EXPECT_FALSE(HudController::gameWinBool);
    EXPECT_FLOAT_EQ(hud_->time, left);
    EXPECT_TRUE(shown("Pause"));
    hud_->ResumeButton();
    frames(1);
    EXPECT_TRUE(HudController::gameWinBool);
}

TEST_F(HudRules, TheReviveGivesBackWhatTheLossTextSays) {
    struct Case {
        const char* reason;
        float time;
        int32_t bullets;
        float timeAfter;
        int32_t bulletsAfter;
    };
    // Out of time gives back 30 s and leaves the 4 bullets alone; out of bullets gives back 3 and
    // leaves the 12 s alone.
    for (const Case& c : {Case{HudController::kNoTime, 0, 4, 30, 4}, Case{HudController::kNoBullets, 12, 0, 12, 3},
                          Case{"", 12, 4, 12, 4}}) {
        SCOPED_TRACE(c.reason);
        // The loss is set up by hand: the flags, the panels and the text are put as a lost mission
        // leaves them, so that the callback can be tried on its own.
        HudController::gameOverBool = HudController::pauseBool = true;
        hud_->gameLosepannel->setActive(true);
        hud_->hudPannel->setActive(false);
        // The revive has no other record of the reason, so the label's text is its input: changing
        // what the label says changes what is given back.
        hud_->loseText->setText(c.reason);
        hud_->time = c.time;
        Gun::totalBullets = c.bullets;
        hud_->androidCallBack();
        EXPECT_FALSE(HudController::pauseBool || HudController::gameOverBool || HudController::gameWinBool);
        EXPECT_FLOAT_EQ(hud_->time, c.timeAfter);
        EXPECT_EQ(Gun::totalBullets, c.bulletsAfter);
        EXPECT_TRUE(shown("Hud"));
        EXPECT_FALSE(shown("Lose"));
    }
}

TEST_F(HudRules, NextMissionStoresProgressButNeverLowersIt) {
    struct Case {
        int32_t playing;
        int32_t stored; // 0: no key
        int32_t next;
        int32_t storedAfter;
    };
    // Progress becomes the higher of the stored mission and the next one: playing 1 with 5 stored
    // keeps 5, playing 4 with 3 stored gives 5. Mission 5 is the last, so its next mission is 5
    // again.
    for (const Case& c : {Case{1, 0, 2, 2}, Case{2, 2, 3, 3}, Case{1, 5, 2, 5}, Case{5, 5, 5, 5}, Case{4, 3, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << "mission " << c.playing << ", stored " << c.stored);
        // The case before has left a value in the store, so the key must be deleted for a
        // first-time player.
        if (c.stored) settings().setInt("Mission", c.stored);
        else settings().deleteKey("Mission");
        MainMenuController::missionNo = c.playing;
        hud_->NextMission();
        EXPECT_EQ(MainMenuController::missionNo, c.next);
        EXPECT_EQ(settings().getInt("Mission"), c.storedAfter);
        // The load is only pending: no frame is stepped here, so the scene and hud_ stay in place
        // for the next case.
        EXPECT_EQ(engine_->world().pendingLoadName(), "Hud");
    }
}

} // namespace
