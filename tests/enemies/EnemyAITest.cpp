// Enemy riflemen in combat: ranges, the per-frame drain, the gunshot gate, the crouched
// collider, dying, and what a blocked line of fire does.
#include "EnemyWorld.h"
#include "squad/controls/FireButton.h"

using namespace enemytest;

namespace {

class EnemyAITest : public EnemyWorld {
protected:
    ClipPlayer& clipsOf(SceneObject& e) { return *e.getComponent<ClipPlayer>(); }
    EnemyAI& aiOf(SceneObject& e) { return *e.getComponent<EnemyAI>(); }
    // The score mode's one soldier, with no health script, 10 m in front of a static guard
    // firing at him; the fire button's health full.
    SceneObject& scoreSoldierUnderFire() {
        SceneObject& s = w.createObject("Score Soldier");
        s.setTag("PlayerSoldier");
        s.transform().setPosition({0, 0, 10});
        capsule(s);
        rifleman({0, 0, 0}, false, &s);
        FireButton::MAX_HEALTH = 1000;
        return s;
    }
};

TEST_F(EnemyAITest, RunningEnemyRunsFightsOrGivesUpByDistance) {
    struct Case {
        float distance;
        bool runs, drains, givesUp;
    } cases[] = {
        {19.9f, false, true, false}, // in attack range, facing the soldier
        {20.0f, true, false, false}, // exactly at attackDist: still running
        {49.9f, true, false, false},
        {50.0f, false, false, true}, // exactly at runningStartingDistance: gives up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        clear();
        SceneObject& s = soldier({0, 0, c.distance});
        SceneObject& e = rifleman({0, 0, 0}, true, &s);
        frames(10);
        EXPECT_EQ(clipsOf(e).isPlaying("Run"), c.runs);
        EXPECT_EQ(PlayerHealthGreen::myHealth < 1000, c.drains);
        EXPECT_EQ(clipsOf(e).isPlaying("Ready"), c.givesUp || c.drains);
        seconds(5.1f);
        EXPECT_EQ(PatrolAndAIswitch::startPatrolAgain, c.givesUp);
        if (c.givesUp) {
            EXPECT_FALSE(flash->activeSelf());
        }
        if (c.drains) {
            EXPECT_TRUE(clipsOf(e).isPlaying("Fire_standing"));
        }
    }
}

TEST_F(EnemyAITest, DrainPerFrameWhileTheLineOfFireRestsOnASoldier) {
    struct Case {
        bool moving;
        float start, timeScale, expected;
    } cases[] = {
        {true, 1000, 1, 1000 - 23},  // 0.23 a frame for 100 frames
        {false, 1000, 1, 1000 - 80}, // 0.8 a frame
        {false, 0.5f, 1, -0.3f},     // may end a little below 0
        {false, 0, 1, 0},            // down: nothing more
        {true, 1000, 0, 1000},       // time stopped: no drain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moving " << c.moving << " from " << c.start);
        clear();
        SceneObject& s = soldier({0, 0, 10});
        rifleman({0, 0, 0}, c.moving, &s);
        frames(1); // the health script starts and sets 1000
        PlayerHealthGreen::myHealth = c.start;
        w.setTimeScale(c.timeScale);
        frames(100);
        w.setTimeScale(1);
        EXPECT_NEAR(PlayerHealthGreen::myHealth, c.expected, 1e-2); // float sums
    }
}

TEST_F(EnemyAITest, BrownsBodyColliderDrainsOneAFrameEvenWithTimeStopped) {
    SceneObject& body = w.createObject("Collider");
    body.setTag("PlayerSoldier");
    body.transform().setPosition({0, 0, 10});
    capsule(body);
    SceneObject& running = rifleman({0, 0, 0}, true, &body);
    frames(1);
    PlayerHealthBrown::myHealth = 1000;
    w.setTimeScale(0);
    frames(10);
    EXPECT_NEAR(PlayerHealthBrown::myHealth, 990, 1e-4);
    EXPECT_NEAR(PlayerHealthGreen::myHealth, 1000, 1e-4);

    // A static guard knows no such fallback.
    aiOf(running).isMovingEnemy = false;
    frames(10);
    EXPECT_NEAR(PlayerHealthBrown::myHealth, 990, 1e-4);
}

// The score mode's one soldier carries neither health script: enemy fire drains the fire
// button's health instead, the same per frame, and never while time stands still.
TEST_F(EnemyAITest, ASoldierWithoutHealthScriptLosesTheScoreModeHealth) {
    scoreSoldierUnderFire();
    frames(100);
    EXPECT_NEAR(FireButton::MAX_HEALTH, 1000 - 80, 1e-2);
    EXPECT_NEAR(PlayerHealthGreen::myHealth, 1000, 1e-4);
    EXPECT_NEAR(PlayerHealthBrown::myHealth, 1000, 1e-4);
    w.setTimeScale(0);
    frames(10);
    EXPECT_NEAR(FireButton::MAX_HEALTH, 1000 - 80, 1e-2);
    FireButton::MAX_HEALTH = 1000;
}

// The soldier under fire is the same one frame after frame, but what he carries can change
// between two of them: the drain follows his health script as it comes and goes.
TEST_F(EnemyAITest, HealthScriptGivenToOrTakenFromTheSoldierUnderFire) {
    SceneObject& s = scoreSoldierUnderFire();
    frames(10);
    const float score = FireButton::MAX_HEALTH;
    EXPECT_LT(score, 1000);
    EXPECT_NEAR(PlayerHealthGreen::myHealth, 1000, 1e-4);

    PlayerHealthGreen& green = add<PlayerHealthGreen>(s);
    frames(10);
    EXPECT_NEAR(FireButton::MAX_HEALTH, score, 1e-4);
    EXPECT_LT(PlayerHealthGreen::myHealth, 1000);

    const float greenLeft = PlayerHealthGreen::myHealth;
    w.destroy(green);
    frames(10);
    EXPECT_LT(FireButton::MAX_HEALTH, score);
    EXPECT_NEAR(PlayerHealthGreen::myHealth, greenLeft, 0.81f); // the frame it went in at most
    FireButton::MAX_HEALTH = 1000;
}

TEST_F(EnemyAITest, StaticGuardReportsHitsAndBrownByName) {
    SceneObject& brown = soldier({0, 0, 10}, false);
    rifleman({0, 0, 0}, false, &brown);
    frames(3);
    EXPECT_LT(PlayerHealthBrown::myHealth, 1000);
    auto tagLines = w.log().lines();
    int tags = 0, brownLines = 0;
    for (const auto& l : tagLines) {
        tags += l.text == "hit.collider.tag : PlayerSoldier";
        brownLines += l.text == "decreasing health of Brown!";
    }
    EXPECT_EQ(tags, 3);
    EXPECT_EQ(brownLines, 3);
}

TEST_F(EnemyAITest, GunshotGateLetsOneShotThroughEveryTwoAndAHalfSeconds) {
    SceneObject& s = soldier({0, 0, 10});
    rifleman({0, 0, 0}, false, &s);
    seconds(6.2f);
    std::vector<double> times;
    for (auto& r : audio.records())
        if (r.clip.find("enemy_gunshot") != std::string::npos) {
            times.push_back(r.time);
            EXPECT_NEAR(r.volume, 2.0f, 1e-6);
        }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.5 + kDt, 2 * kDt); // first 0.5 s after the line of fire met the soldier
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.5 - 1e-4);
        EXPECT_LT(times[i] - times[i - 1], 2.5 + 3 * kDt);
    }
    EXPECT_TRUE(flash->activeSelf());
}

TEST_F(EnemyAITest, GunshotsSilentWithoutSoundOrInPauseOrAfterDeathButTheGateStillCloses) {
    struct Case {
        const char* soundOn; // null: key missing
        bool pause, heroDied;
    } cases[] = {{"False", false, false},
                 {nullptr, false, false},
                 {"true", false, false},
                 {"True", true, false},
                 {"True", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOn ? c.soundOn : "(missing)");
        clear();
        if (c.soundOn)
            settings.setString("SoundOn", c.soundOn);
        else
            settings.deleteKey("SoundOn");
        GameControllerNew::isPause = c.pause;
        GameControllerNew::heroDied = c.heroDied;
        size_t before = audio.records().size();
        SceneObject& s = soldier({0, 0, 10});
        SceneObject& e = rifleman({0, 0, 0}, false, &s);
        seconds(0.6f);
        EXPECT_FALSE(aiOf(e).allowGunFire); // closed by the first shot that passed its aim
        seconds(2.5f);
        EXPECT_EQ(audio.records().size(), before);
    }
}

TEST_F(EnemyAITest, CrouchingClipsLowerTheColliderAndKeepItsCentreAcross) {
    SceneObject& s = soldier({0, 0, 10});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    auto* cap = e.getComponent<CapsuleCollider>();
    cap->setCenter({0.2f, 1.05f, -0.1f});
    frames(1);
    clipsOf(e).play("Fire_squat");
    frames(1);
    EXPECT_FLOAT_EQ(cap->height(), 1.6f);
    EXPECT_FLOAT_EQ(cap->center().y, 0.75f);
    EXPECT_FLOAT_EQ(cap->center().x, 0.2f);
    EXPECT_FLOAT_EQ(cap->center().z, -0.1f);
    clipsOf(e).stop("Fire_squat");
    frames(1);
    EXPECT_FLOAT_EQ(cap->height(), 2.1f);
    EXPECT_FLOAT_EQ(cap->center().y, 1.05f);
}

// The script keeps hold of its clip player and capsule between frames: one taken away and
// another added, it goes on with the new one; with none, each update ends with the error.
TEST_F(EnemyAITest, CapsuleAndClipPlayerReplacedOrTakenAway) {
    SceneObject& s = soldier({0, 0, 10});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    frames(1);
    w.destroy(*e.getComponent<CapsuleCollider>());
    frames(2);
    const std::string name = "\"" + e.name() + "\"";
    EXPECT_EQ(w.log().count("MissingReference: CapsuleCollider in EnemyAI.update on " + name), 1u);
    auto& cap = e.addComponent<CapsuleCollider>();
    clipsOf(e).play("Fire_squat");
    frames(1);
    EXPECT_FLOAT_EQ(cap.height(), 1.6f);
    w.destroy(clipsOf(e));
    frames(3);
    EXPECT_EQ(w.log().count("MissingReference: ClipPlayer in EnemyAI.update on " + name), 2u);
}

TEST_F(EnemyAITest, DyingStopsFiringAndHidesTheFlashButTheDrainGoesOn) {
    SceneObject& s = soldier({0, 0, 10});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    // Without an aiming clip nothing the enemy plays itself ends the dying clip.
    aiOf(e).fireReadyAnim = {};
    flash->setActive(true);
    clipsOf(e).setWrapMode("Daying_on_belt", WrapMode::ClampForever);
    clipsOf(e).setLayer("Fire_standing", 2);
    clipsOf(e).play("Daying_on_belt");
    clipsOf(e).play("Fire_standing", PlayMode::StopSameLayer);
    frames(1);
    EXPECT_FALSE(clipsOf(e).isPlaying("Fire_standing"));
    EXPECT_FALSE(flash->activeSelf());
    seconds(1);
    EXPECT_TRUE(clipsOf(e).isPlaying("Daying_on_belt"));
    EXPECT_FALSE(clipsOf(e).isPlaying("Fire_standing"));
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_NEAR(PlayerHealthGreen::myHealth, 1000 - 0.8f * 61, 1e-2);
    EXPECT_EQ(gunshots(), 0);
}

TEST_F(EnemyAITest, BlockedLineOfFireMeansReadyButNotFiring) {
    SceneObject& s = soldier({0, 0, 10});
    wall({0, 1, 5});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    flash->setActive(true);
    frames(40);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(aiOf(e).isReadyToFire());
    EXPECT_TRUE(clipsOf(e).isPlaying("Ready"));
    EXPECT_FALSE(clipsOf(e).isPlaying("Fire_standing"));
    EXPECT_NEAR(PlayerHealthGreen::myHealth, 1000, 1e-4);
    EXPECT_EQ(w.routines().runningFor(aiOf(e)), 0u);
}

TEST_F(EnemyAITest, TurnsTowardItsTargetKeepingOnlyTheHeading) {
    SceneObject& s = soldier({10, 3, 0}); // off to the right, on higher ground
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    frames(1);
    const float first = e.transform().eulerAngles().y;
    // One frame turns by the slerp factor 9 * dt of the 90 degrees.
    EXPECT_NEAR(first, 90 * 9 * kDt, 1.5f);
    seconds(2);
    Vec3 euler = e.transform().eulerAngles();
    EXPECT_NEAR(euler.y, 90, 0.5f);
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
}

// Once a guard faces his target he stays put: the turn's round trip through angles must not
// nudge him a float's last digit every frame (each nudge places the model and its capsule again).
TEST_F(EnemyAITest, ASettledAimMovesTheGuardNoMore) {
    for (const float heading : {221.35f, 90.0f, 13.7f, 300.2f, 179.99f}) {
        SCOPED_TRACE(heading);
        clear();
        const float a = glm::radians(heading);
        SceneObject& s = soldier({10 * std::sin(a), 0, 10 * std::cos(a)});
        SceneObject& e = rifleman({0, 0, 0}, false, &s);
        seconds(3);
        EXPECT_NEAR(deltaAngle(heading, e.transform().eulerAngles().y), 0, 0.01f);
        const uint64_t settled = e.transform().version();
        frames(30);
        EXPECT_EQ(e.transform().version(), settled);
        // And a target that steps aside is followed again.
        s.transform().setPosition(s.transform().position() + 3.0f * Vec3(std::cos(a), 0, -std::sin(a)));
        frames(5);
        EXPECT_NE(e.transform().version(), settled);
    }
}

TEST_F(EnemyAITest, FlagsDecideTheKindOfEnemy) {
    SceneObject& s = soldier({0, 0, 60}); // far beyond the give-up distance
    SceneObject& both = rifleman({0, 0, 0}, true, &s, "Both");
    aiOf(both).isStaticEnemy = true;
    SceneObject& neither = rifleman({3, 0, 0}, false, &s, "Neither");
    aiOf(neither).isStaticEnemy = false;
    SceneObject& guard = rifleman({6, 0, 0}, false, &s, "Guard");
    seconds(6);
    // Both flags: a running enemy, which gives up on a far target.
    EXPECT_TRUE(PatrolAndAIswitch::startPatrolAgain);
    EXPECT_FALSE(clipsOf(neither).isPlaying());
    EXPECT_EQ(w.routines().runningFor(aiOf(neither)), 0u);
    EXPECT_FLOAT_EQ(neither.transform().eulerAngles().y, 0);
    // A static guard never runs and never gives up.
    EXPECT_FALSE(clipsOf(guard).isPlaying("Run"));
    EXPECT_GT(std::abs(deltaAngle(0, guard.transform().eulerAngles().y)), 1.0f);
    aiOf(both).setEnabled(false);
    seconds(5.1f); // its last give-up routines run out
    PatrolAndAIswitch::startPatrolAgain = false;
    seconds(6);
    EXPECT_FALSE(PatrolAndAIswitch::startPatrolAgain);
}

TEST_F(EnemyAITest, AllowGunFireTrueIsCallableByName) {
    SceneObject& s = soldier({0, 0, 10});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    aiOf(e).allowGunFire = false;
    EXPECT_TRUE(w.call(aiOf(e), "allowGunFireTrue"));
    EXPECT_TRUE(aiOf(e).allowGunFire);
    EXPECT_TRUE(w.startRoutine(aiOf(e), "Attack"));
    EXPECT_TRUE(w.startRoutine(aiOf(e), "BackToPatrol"));
}

} // namespace

namespace {

// Riflemen carry a kinematic body (they move, and must not count as static level geometry);
// crouching reshapes the capsule while the enemy turns.
TEST_F(EnemyAITest, CrouchingWhileTurningWithAKinematicBody) {
    SceneObject& s = soldier({8, 0, 8});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    auto& body = e.addComponent<RigidBody>();
    body.setKinematic(true);
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0) clipsOf(e).play(i % 2 ? "Fire_squat" : "Fire_standing");
        frames(1);
    }
    EXPECT_LT(PlayerHealthGreen::myHealth, 1000);
}

} // namespace
