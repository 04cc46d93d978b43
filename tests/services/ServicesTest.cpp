// The host services scripts on a headless engine with the desktop host: the bridge's single
// instance, the back key, interstitials, the rewarded video, the privacy page, sharing and
// the feedback panel.
#include "platform/host/DesktopActivity.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "services/ServiceScripts.h"
#include "services/Share.h"
#include "services/fankui.h"
#include "services/myAdController.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

// Stands in for the sniper HUD controller: what the revive reaches.
class HudController : public Script {
public:
    // Static, so the count outlives the HUD object that raised it and can still be read after that
    // object is destroyed; makeEngine() sets it back to 0.
    static inline int revives = 0;
    static void describe(ScriptType<HudController>& t) { t.method("androidCallBack", &HudController::androidCallBack); }
    void androidCallBack() { ++revives; }
};

// Every test gets its own engine and its own data folder. The helpers drive the world in fixed
// steps and read back the two records the checks rely on: the world's log and the host's list of
// calls.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        // The process id and the test name together keep tests that run in parallel processes from
        // sharing a folder.
        dataDir = std::filesystem::temp_directory_path() /
                  ("services_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        makeEngine();
    }
    // A fresh run: a new engine, and the class-wide values as a new process has them.
    void makeEngine() {
        // The old engine must be gone before the new one is built. Assigning the new one directly
        // would have both alive for a moment on the same data folder.
        engine.reset();
        EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        o.dataDir = dataDir.string();
        engine = std::make_unique<Engine>(o, [](Registry& r) {
            registerServiceScripts(r);
            r.add<HudController>("HudController");
        });
        // These values are static and so outlive an engine. They are cleared before any script
        // object of the new engine is made.
        myAdController::_AdController.reset();
        HudController::revives = 0;
        Share::forgetPluginClass();
    }
    ~ServicesTest() override {
        // The engine goes first, so its scripts are gone before the statics they share are cleared
        // and before the folder is deleted.
        engine.reset();
        myAdController::_AdController.reset();
        Share::forgetPluginClass();
        std::filesystem::remove_all(dataDir);
    }

    World& world() { return engine->world(); }
    DesktopActivity& host() { return engine->hostActivity(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step(dt);
    }
    // Rounds to the nearest whole frame, because a float quotient may land just below the integer
    // and a plain cast would lose a frame: 0.2 s gives 10 frames and 1 s gives 50.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / dt))); }
    // The bridge as the sniper scenes hold it: a copy of its template.
    myAdController& bridge(bool pingce = false) {
        SceneObject* o = world().copyTemplate("ad_controller", Vec3(0), Quat(1, 0, 0, 0));
        auto* b = o->getComponent<myAdController>();
        // Set after the copy is made but before the first frame. Outside a load the copy has
        // already woken here, as the first test shows by finding the single instance without
        // stepping.
        b->pingce = pingce;
        return *b;
    }
    // Takes two frames: one with the key down and one with it up, so the key is not left held for
    // whatever the test does next.
    void pressEscape() {
        world().input().setKey(Key::Escape, true);
        frames(1);
        world().input().setKey(Key::Escape, false);
        frames(1);
    }
    size_t logCount(const std::string& s) { return world().log().count(s); }
    // Method names in call order, without arguments, so that one comparison checks order and
    // number together.
    std::vector<std::string> hostMethods() {
        std::vector<std::string> out;
        for (auto& c : host().calls()) out.push_back(c.method);
        return out;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    // Seconds per step. World time moves only in these steps, which is why the timing checks allow
    // one dt of error.
    const float dt = 0.02f;
};

TEST_F(ServicesTest, OneBridgeSurvivesLoadsAndALaterCopyNeverRuns) {
    myAdController& first = bridge();
    EXPECT_EQ(myAdController::_AdController.raw(), &first);
    EXPECT_TRUE(first.object().keptAcrossLoads());
    world().clearScene();
    EXPECT_TRUE(first.alive());

    world().beginLoading();
    SceneObject* copy = world().copyTemplate("ad_controller", Vec3(0), Quat(1, 0, 0, 0));
    // Taken while the load is still open: the copy is gone once endLoading() returns, so the plain
    // pointer must not be used after that, while the Ref can still be tested.
    Ref<SceneObject> copyRef = copy;
    world().endLoading();
    EXPECT_FALSE(copyRef) << "gone when it woke";
    EXPECT_EQ(myAdController::_AdController.raw(), &first);

    pressEscape();
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"exit"}) << "one exit, from the first bridge";
    EXPECT_EQ(logCount("<color=red>exit</color>"), 1u);
}

TEST_F(ServicesTest, BackKeyHandsTheExitToTheHostOrQuitsWithPingce) {
    for (bool pingce : {false, true}) {
        SCOPED_TRACE(pingce);
        // Each pass needs a fresh engine, because the first one leaves a quit request, a log line
        // and a host call behind that would spoil the counts of the second.
        makeEngine();
        bridge(pingce);
        frames(2);
        EXPECT_FALSE(world().quitRequested());
        world().input().setKey(Key::Escape, true);
        frames(1);
        EXPECT_TRUE(world().quitRequested());
        EXPECT_EQ(logCount("<color=red>exit</color>"), 1u);
        // The quit request and the log line come in both modes; only the host call depends on
        // pingce.
        EXPECT_EQ(hostMethods(), pingce ? std::vector<std::string>{} : std::vector<std::string>{"exit"});
    }
}

TEST_F(ServicesTest, InterstitialComesAfterItsDelayOncePerRequest) {
    myAdController& b = bridge();
    frames(1);
    const float asked = world().time();
    b.ShowInterAD();
    frames(5); // 0.1 s later, a second request
    b.ShowInterAD();
    while (host().calls().empty()) frames(1);
    // The loop sees the call at the end of a frame, so it may appear up to one step late; the
    // extra 1e-4 covers float rounding.
    EXPECT_NEAR(world().time() - asked, myAdController::kInterstitialDelay, dt + 1e-4f);
    // Two requests have been made but one line is logged, so the line belongs to the delivery and
    // not to the request.
    EXPECT_EQ(logCount("<color=red>ShowInterAD</color>"), 1u);
    // Ten frames, more than the five that lie between the two requests, so the second is due
    // within them.
    seconds(0.2f);
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"ShowInterAD", "ShowInterAD"}));
    EXPECT_EQ(logCount("<color=red>ShowInterAD</color>"), 2u);

    // A request still waiting when its object goes ends unheard.
    b.ShowInterAD();
    frames(2);
    // The request has waited 0.04 s when its object goes. The 50 frames that follow would show a
    // late call as a third entry.
    world().destroyImmediate(b.object());
    seconds(1);
    EXPECT_EQ(host().calls().size(), 2u);
}

TEST_F(ServicesTest, WithPingceNoHostCallIsMadeAndTheReviveComesAtOnce) {
    myAdController& b = bridge(true);
    SceneObject& hud = world().createObject("Hud");
    hud.addComponent<HudController>();
    frames(1);
    b.ShowInterAD();
    b.privacy();
    b.showVideo();
    EXPECT_EQ(HudController::revives, 1) << "revived in the same call";
    // Gives a delayed call 50 frames to show up before the list is checked for being empty.
    seconds(1);
    EXPECT_TRUE(host().calls().empty());
    EXPECT_EQ(logCount("ShowInterAD"), 0u) << "an interstitial request does nothing at all";
    EXPECT_EQ(logCount("<color=red>privacy</color>"), 1u);
    EXPECT_EQ(logCount("<color=red>showVideo</color>"), 1u);
    EXPECT_EQ(logCount("openUrl"), 0u);

    world().destroyImmediate(hud);
    b.showVideo(); // no HUD in this scene: only the log line
    EXPECT_EQ(HudController::revives, 1);
    EXPECT_EQ(logCount("<color=red>showVideo</color>"), 2u);
}

TEST_F(ServicesTest, RewardedVideoReachesTheHudThroughTheHost) {
    myAdController& b = bridge();
    // The object is named from the host's configuration, so the test follows that setting instead
    // of repeating a name.
    SceneObject& hud = world().createObject(host().config().rewardObject);
    hud.addComponent<HudController>();
    frames(1);
    b.showVideo();
    EXPECT_EQ(HudController::revives, 0) << "the host answers later, never inside the request";
    frames(1);
    EXPECT_EQ(HudController::revives, 1);
    host().setVideoOutcome(VideoOutcome::Unwatched);
    b.showVideo();
    // The first answer took a single frame, so 50 frames without a second revive show that an
    // unwatched video gives none.
    seconds(1);
    EXPECT_EQ(HudController::revives, 1);
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"showVideo", "showVideo"}));
}

TEST_F(ServicesTest, PrivacyPageOpensThroughTheHost) {
    myAdController& b = bridge();
    b.privacy();
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"privacy"});
    EXPECT_EQ(logCount("openUrl: " + host().config().privacyPage), 1u);
}

TEST_F(ServicesTest, ShareButtonPassesTitleEmptySubjectAndContent) {
    SceneObject* button = world().copyTemplate("share_button", Vec3(0), Quat(1, 0, 0, 0));
    frames(1);
    EXPECT_EQ(logCount("sharePluginClass is not null"), 1u);
    auto* share = button->getComponent<Share>();
    share->title = "T";
    share->content = "C";
    // Drops the lines from the button's start, so the list below must match the share call line
    // for line.
    world().log().clear();
    share->Shareme();
    std::vector<std::string> lines;
    for (auto& l : world().log().lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"share call start", "share: \"T\" \"\" \"C\"", "share call end"}));
    // Stops the test here when there is no call, since the next line indexes the first entry.
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls()[0].args, (std::vector<std::string>{"T", "", "C"}));
}

TEST_F(ServicesTest, MissingSharePluginIsNullAndLaterSharesFailIntoTheLog) {
    // Must come before the button's first frame, by which the plugin lookup has been logged.
    host().setSharePluginPresent(false);
    SceneObject* button = world().copyTemplate("share_button", Vec3(0), Quat(1, 0, 0, 0));
    frames(1);
    EXPECT_EQ(logCount("sharePluginClass is null"), 1u);
    button->getComponent<Share>()->Shareme();
    EXPECT_EQ(logCount("share call start"), 1u);
    EXPECT_EQ(logCount("<color=red>Error: host call \"" + host().config().sharePluginClass + ".share\": no class"), 1u);
    // The failed host call does not break off Shareme(): its closing line is still logged.
    EXPECT_EQ(logCount("share call end"), 1u);
    EXPECT_TRUE(host().calls().empty());
}

TEST_F(ServicesTest, FeedbackPanelHidesItself3point5SecondsAfterEachShowing) {
    SceneObject* panel = world().copyTemplate("feedback_panel", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(panel->getComponent<fankui>(), nullptr);
    EXPECT_FALSE(panel->activeSelf()) << "the template starts hidden";
    // The second round shows that the timer starts anew each time the panel is activated.
    for (int showing = 0; showing < 2; ++showing) {
        panel->setActive(true);
        // Start of the measured interval. The wait below gives up after 10 s, so a panel that
        // never hides fails the check instead of hanging the test.
        const float shown = world().time();
        while (panel->activeSelf() && world().time() < shown + 10) frames(1);
        EXPECT_NEAR(world().time() - shown, fankui::kShowSeconds, dt + 1e-4f) << "showing " << showing;
    }
}

} // namespace
} // namespace game
