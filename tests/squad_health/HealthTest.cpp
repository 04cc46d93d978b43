/*
 * Drives the squad's health scripts through stepped frames of a test world and checks what they
 * leave behind. The results are read from static members, the two myHealth values and
 * blinkSwitchPlayer, which outlive a world, so they have to be set again before each scenario.
 * Single scenarios use the fixture's own world, while the table tests build a new world for each
 * row. In both, objects and scripts are set up first, then frames are stepped, then the statics
 * are compared.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/KeyframeClip.h"
#include "platform/render/RenderTypes.h"
#include "platform/testing/TestWorld.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/health/HealthScripts.h"
#include "squad/health/Healthbox.h"
#include "squad/health/PlayerHealth.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

// Base for the tests here: registers the types and resets the statics before each test body runs,
// so the order of the tests does not matter.
struct Health : WorldTest {
    Health() {
        registerAnimTypes(registry());
        registerHealthScripts(registry());
        addService(std::make_unique<Animation>(world()));
        GameControllerNew::blinkSwitchPlayer = false;
        // 12 differs from the full value of 1000, so a test that expects 1000 proves that a script
        // wrote it.
        PlayerHealthGreen::myHealth = 12;
        PlayerHealthBrown::myHealth = 12;
    }
    // Green under control (under its parent node), Brown standing free at the origin.
    SceneObject& squad() {
        SceneObject& node = createObject("Green Parent", nullptr, {50, 0, 0});
        SceneObject& green = createObject("PlayerSolider", &node);
        addScript<PlayerHealthGreen>(green);
        SceneObject& brown = createObject("BootCampSoldier");
        addScript<PlayerHealthBrown>(brown);
        return brown;
    }
    // An enemy carrying a one-second Fire_standing clip, which plays only when firing is true.
    SceneObject& rifleman(const char* name, Vec3 at, bool firing = false) {
        SceneObject& e = createObject(name, nullptr, at);
        e.setTag("RifleEnemy");
        auto& clips = e.addComponent<ClipPlayer>();
        auto clip = std::make_shared<KeyframeClip>();
        clip->name = "Fire_standing";
        clip->length = 1;
        clips.addClip(clip);
        clips.playAutomatically = false;
        if (firing) {
            // Looping keeps the clip playing however many frames a test steps.
            clips.setWrapMode("Fire_standing", WrapMode::Loop);
            clips.play("Fire_standing");
        }
        return e;
    }
};

// Starts from the fixture's 12, and one frame must be enough to bring both to 1000.
TEST_F(Health, LevelStartSetsBothToFull) {
    squad();
    stepFrames(1);
    EXPECT_EQ(PlayerHealthGreen::myHealth, 1000);
    EXPECT_EQ(PlayerHealthBrown::myHealth, 1000);
}

// The distance limit is exclusive: 9.9 from Brown raises the request, 10.0 does not. The last row
// is 5 from Green but about 50 from Brown, so it must stay quiet.
TEST_F(Health, ThreatWatchRaisesTheSwitchRequestForTheSoldierNotUnderControl) {
    struct Case {
        const char* name;
        Vec3 at;
        bool firing;
        bool blink;
    };
    // Brown (not under control) stands at the origin; Green is 50 away.
    const Case cases[] = {
        {"Rifleman", {9.9f, 0, 0}, false, true},
        {"Rifleman", {10.0f, 0, 0}, false, false},
        {"Marine_Troop_rifle_Static_br", {30, 0, 0}, true, true},   // Brown's named enemy firing, any distance
        {"Marine_Troop_rifle_Static_br", {30, 0, 0}, false, false}, // not firing
        {"Marine_Troop_rifle_Static", {-30, 0, 0}, true, false},    // Green's enemy: Green is under control
        {"Rifleman", {50, 0, 5}, false, false},                      // near Green only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.at.x));
        TestWorld tw;
        registerAnimTypes(tw.registry());
        registerHealthScripts(tw.registry());
        tw.addService(std::make_unique<Animation>(tw.world()));
        // An earlier row may have left this true; without the reset the 10.0 row would inherit the
        // result of the 9.9 row.
        GameControllerNew::blinkSwitchPlayer = false;
        SceneObject& e = tw.createObject(c.name, nullptr, c.at);
        e.setTag("RifleEnemy");
        auto& clips = e.addComponent<ClipPlayer>();
        auto clip = std::make_shared<KeyframeClip>();
        clip->name = "Fire_standing";
        clip->length = 1;
        clips.addClip(clip);
        clips.playAutomatically = false;
        if (c.firing) {
            clips.setWrapMode("Fire_standing", WrapMode::Loop);
            clips.play("Fire_standing");
        }
        SceneObject& node = tw.createObject("Green Parent", nullptr, {50, 0, 0});
        tw.addScript<PlayerHealthGreen>(tw.createObject("PlayerSolider", &node));
        tw.addScript<PlayerHealthBrown>(tw.createObject("BootCampSoldier"));
        tw.stepFrames(3);
        EXPECT_EQ(GameControllerNew::blinkSwitchPlayer, c.blink);
    }
}

// The enemy stands 3 from Brown, well within the limit of 10, so it would raise the request if it
// still counted.
TEST_F(Health, DestroyedEnemiesAreSkipped) {
    SceneObject& e = rifleman("Rifleman", {3, 0, 0});
    squad();
    stepFrames(1);
    world().destroy(e);
    stepFrames(1);
    // Cleared only after the enemy is destroyed and a frame has passed, so a true value later
    // could come only from the frames that follow.
    GameControllerNew::blinkSwitchPlayer = false;
    stepFrames(2);
    EXPECT_FALSE(GameControllerNew::blinkSwitchPlayer);
    EXPECT_FALSE(logContains("MissingReference"));
}

TEST_F(Health, HealthBoxes) {
    struct Case {
        bool green, brown;
        Vec3 soldier;
        float greenAfter, brownAfter;
        bool gone;
    };
    // A box takes 150 once (1000 to 850) and disappears when its soldier is nearer than 2; at
    // exactly 2.0 nothing happens. With neither flag set, even a soldier at distance 0 leaves it
    // in place.
    const Case cases[] = {
        {true, false, {1.9f, 0, 0}, 850, 1000, true},
        {true, false, {2.0f, 0, 0}, 1000, 1000, false},
        {false, true, {0, 0, 1}, 1000, 850, true},
        {true, true, {0, 0, 1}, 850, 1000, true}, // both flags: Green only
        {false, false, {0, 0, 0}, 1000, 1000, false},
    };
    // A new world per row also keeps a box that survived one row from being found by name in the
    // next.
    for (const Case& c : cases) {
        TestWorld tw;
        registerHealthScripts(tw.registry());
        PlayerHealthGreen::myHealth = PlayerHealthBrown::myHealth = 1000;
        SceneObject& soldier = tw.createObject("Soldier", nullptr, c.soldier);
        tw.addScript<Healthbox>(tw.createObject("Box"), [&](Healthbox& b) {
            b.forGreenSoldier = c.green;
            b.forBrownSoldier = c.brown;
            // Both references point to the same soldier, so the flags alone decide whose health
            // drops.
            b.greenPlayer = Ref<SceneObject>(&soldier);
            b.brownPlayer = Ref<SceneObject>(&soldier);
        });
        // Two frames show that the damage is not repeated: a second helping would leave 700.
        tw.stepFrames(2);
        EXPECT_EQ(PlayerHealthGreen::myHealth, c.greenAfter);
        EXPECT_EQ(PlayerHealthBrown::myHealth, c.brownAfter);
        EXPECT_EQ(tw.world().findAny("Box") == nullptr, c.gone);
    }
}

// 60 frames at 5 each take 300, leaving 700; 200 more take 1000, ending at -300, since nothing
// stops the value at zero.
TEST_F(Health, FireBurnsGreenFivePerFrameWithoutFloor) {
    SceneObject& brown = createObject("Brown", nullptr, {1.69f, 0, 0});
    addScript<HealthDownFire>(createObject("Fire"), [&](HealthDownFire& f) { f.player = Ref<SceneObject>(&brown); });
    PlayerHealthGreen::myHealth = 1000;
    PlayerHealthBrown::myHealth = 1000;
    stepFrames(60);
    EXPECT_EQ(PlayerHealthGreen::myHealth, 700); // Green's value, whoever stands in it
    EXPECT_EQ(PlayerHealthBrown::myHealth, 1000);
    stepFrames(200);
    EXPECT_EQ(PlayerHealthGreen::myHealth, -300);
    // 1.69 burns and 1.7 does not, so the reach is exclusive here too; ten more burning frames
    // would have given -350.
    brown.transform().setPosition({1.7f, 0, 0});
    stepFrames(10);
    EXPECT_EQ(PlayerHealthGreen::myHealth, -300);
}

} // namespace
