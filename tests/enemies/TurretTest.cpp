// Turrets (range, rate, damage, the sound gate) and the sweeping beam that wakes its enemy.
#include "EnemyWorld.h"

using namespace enemytest;

namespace {

class TurretTest : public EnemyWorld {
protected:
    // Base "Turret" at the origin with the swivelling head that carries the script.
    TurretAI& turret(SceneObject& target, bool green = true, bool brown = false) {
        SceneObject& base = w.createObject("Turret");
        head = &w.createObject("Head", &base);
        head->transform().setLocalPosition({0, 1.2f, 0});
        // The source must not sound by itself, since the tests count sounds to tell how often the
        // turret was heard.
        add<AudioSource>(*head).playOnAwake = false;
        flash = &w.createObject("Turret Flash", head);
        // The flash starts hidden, so finding it active later proves that the turret switched it
        // on.
        flash->setActive(false);
        auto& t = add<TurretAI>(*head);
        t.player = &target;
        t.isTargetGreen = green;
        t.isTargetBrown = brown;
        t.muzzleFlash = flash;
        t.fireClip.path = "sounds/turret_burst.wav";
        return t;
    }
    SceneObject* head = nullptr;
};

// The range is strict: 7.49 is inside and 7.5 is not. The target lies 1.2 below the head, and from
// there the straight line to 7.49 would be about 7.59 long, so the expected result needs a
// distance that leaves the head's height out.
TEST_F(TurretTest, FiresOnlyWhileTheSoldierIsNearerThanItsRange) {
    for (float d : {7.49f, 7.5f}) {
        SCOPED_TRACE(d);
        clear();
        SceneObject& s = w.createObject("Target");
        s.transform().setPosition({0, 0, d});
        turret(s);
        seconds(1);
        const bool inRange = d < 7.5f;
        EXPECT_EQ(PlayerHealthGreen::myHealth < 1000, inRange);
        EXPECT_EQ(flash->activeSelf(), inRange);
    }
}

TEST_F(TurretTest, FiveOrSixShotsASecondAndAtMostThreeSounds) {
    SceneObject& s = w.createObject("Target");
    s.transform().setPosition({3, 0, 3});
    turret(s);
    seconds(1);
    const float taken = 1000 - PlayerHealthGreen::myHealth;
    // A shot takes 35, so 175 is five shots and 210 is six. With 0.2 s between shots, the sixth
    // falls right at the end of the second and may land on either side of it. The sound has its
    // own gate, which lets fewer sounds through than shots.
    EXPECT_TRUE(taken == 175 || taken == 210) << taken;
    EXPECT_GE(gunshots(), 2);
    EXPECT_LE(gunshots(), 3);
    for (auto& r : audio.records())
        EXPECT_FLOAT_EQ(r.volume, 2.0f);
}

TEST_F(TurretTest, SilentTurretStillFiresAndKeepsItsSoundGateOpen) {
    settings.setString("SoundOn", "False");
    SceneObject& s = w.createObject("Target");
    s.transform().setPosition({0, 0, 3});
    TurretAI& t = turret(s);
    seconds(1);
    // Five shots leave 825 and four leave 860, so a limit of 830 asks for the full rate of fire
    // even without sound.
    EXPECT_LT(PlayerHealthGreen::myHealth, 1000 - 170);
    EXPECT_EQ(gunshots(), 0);
    EXPECT_TRUE(t.allowfireClip);
}

TEST_F(TurretTest, HealthAtZeroTakesAShotBelowZeroNone) {
    struct Case {
        float brownBefore, brownAfter;
    } cases[] = {{0, -35}, {-1, -1}, {35, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brownBefore);
        clear();
        SceneObject& s = w.createObject("Target");
        s.transform().setPosition({0, 0, 3});
        turret(s, false, true);
        // Set before the first frame, so the turret's first shot already meets this value.
        PlayerHealthBrown::myHealth = c.brownBefore;
        frames(2); // one shot: the next is 0.2 s away
        EXPECT_FLOAT_EQ(PlayerHealthBrown::myHealth, c.brownAfter);
        EXPECT_FLOAT_EQ(PlayerHealthGreen::myHealth, 1000);
    }
}

TEST_F(TurretTest, RestsOnceGreenIsDownWhoeverItTargets) {
    SceneObject& s = w.createObject("Target");
    s.transform().setPosition({0, 0, 3});
    turret(s, false, true);
    seconds(0.5f);
    ASSERT_LT(PlayerHealthBrown::myHealth, 1000);
    // Brown is the target here, yet Green's health is what silences the turret. Zero is enough for
    // that, although a target at zero can still be hit.
    PlayerHealthGreen::myHealth = 0;
    // One frame lets the turret notice. Brown's health is read only afterwards, so a last shot in
    // that frame would not upset the comparison.
    frames(1);
    const float brown = PlayerHealthBrown::myHealth;
    EXPECT_FALSE(flash->activeSelf());
    seconds(1);
    EXPECT_FLOAT_EQ(PlayerHealthBrown::myHealth, brown);
}

TEST_F(TurretTest, WithoutATargetFlagItTurnsFlashesAndSoundsButDrainsNothing) {
    SceneObject& s = w.createObject("Target");
    s.transform().setPosition({5, 0, 0}); // off to the right
    turret(s, false, false);
    // Long enough for the head to finish its turn before the angles are read.
    seconds(4);
    EXPECT_FLOAT_EQ(PlayerHealthGreen::myHealth, 1000);
    EXPECT_FLOAT_EQ(PlayerHealthBrown::myHealth, 1000);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_GT(gunshots(), 0);
    // Pitched 270 with the heading that looks away from the soldier: the barrel (local +y)
    // points at it.
    Vec3 e = head->transform().eulerAngles();
    EXPECT_NEAR(e.x, 270, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-2);
    // The heading goes through deltaAngle so that values on either side of the full-circle wrap
    // compare correctly. Heading 270 looks along -x, and pitch 270 tips the up axis over to the
    // back, which is +x.
    EXPECT_NEAR(std::abs(deltaAngle(e.y, 270)), 0, 1.0f);
    Vec3 barrel = head->transform().up();
    EXPECT_NEAR(barrel.x, 1, 1e-2);
}

class BeamTest : public EnemyWorld {};

TEST_F(BeamTest, SweepsAFullCircleInOnePointEightSecondsAndWakesItsEnemyOnASoldier) {
    SceneObject& s = soldier({10, 0, 0}); // a quarter turn from where the beam starts
    SceneObject& guard = rifleman({0, 0, 0}, false, &s, "Guard");
    auto& ai = *guard.getComponent<EnemyAI>();
    // Asleep at the start, so that only the beam can be what enables him.
    ai.setEnabled(false);
    SceneObject& lamp = w.createObject("Searchlight", &guard);
    lamp.transform().setLocalPosition({0, 1.0f, 0});
    add<RotatingRayEmitter>(lamp);
    // A full circle in 1.8 s is 200 degrees a second. The soldier at 90 degrees is reached after
    // 0.45 s, between the checks at 0.4 s (80 degrees) and 0.5 s (100 degrees).
    seconds(0.4f); // 80 degrees: not there yet
    EXPECT_FALSE(ai.enabled());
    seconds(0.1f);
    EXPECT_TRUE(ai.enabled());
    // Once awake it stays awake, beam or no beam.
    seconds(1.3f);
    EXPECT_TRUE(ai.enabled());
    // The three waits add up to 1.8 s, one whole turn, so the lamp must be back at its starting
    // angle.
    EXPECT_NEAR(std::abs(deltaAngle(lamp.transform().localEulerAngles().y, 0)), 0, 0.5f);
}

} // namespace
