// Patrolling enemies: the switch between patrol and combat, the shared give-up signal, and the
// patrol's points, pauses and idle clips.
#include "EnemyWorld.h"

#include <map>
#include <set>

using namespace enemytest;

namespace {

class PatrolTest : public EnemyWorld {
protected:
    // The mode is read from EnemyAI alone, and each call also checks that the patrol script has
    // the opposite state. A test that only asks for the mode therefore still fails when both
    // scripts run at once or both rest.
    bool inCombat(SceneObject& e) {
        bool combat = e.getComponent<EnemyAI>()->enabled();
        EXPECT_NE(combat, e.getComponent<EnemyPatrolAI>()->enabled()) << e.name();
        return combat;
    }
};

// Two separate ways into combat are pinned here. Behind the enemy only the distance counts, and
// the limit is strict: 29.9 wakes it and 30.0 does not. In front, a soldier at 45 is seen well
// beyond that limit, but only if he carries one of the two player tags; the same spot with
// "Untagged" leaves the patrol running.
TEST_F(PatrolTest, SoldierNearerThanActivationDistanceSwitchesToCombat) {
    struct Case {
        Vec3 soldierAt; // the enemy stands at the origin facing +z
        const char* tag;
        bool combat;
    } cases[] = {
        {{0, 0, -29.9f}, "PlayerSoldier", true}, // behind it, just inside
        {{0, 0, -30.0f}, "PlayerSoldier", false},
        {{0, 0, 45}, "PlayerSoldier", true}, // far, but in its view
        {{0, 0, 45}, "Player", true},
        {{0, 0, 45}, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soldierAt.z << " " << c.tag);
        clear();
        SceneObject& s = soldier(c.soldierAt, true, c.tag);
        SceneObject& e = patrolling({0, 0, 0}, &s);
        frames(1);
        EXPECT_EQ(inCombat(e), c.combat);
        // The further frames show that the decision holds and does not flip back once the scripts
        // have been swapped.
        frames(5);
        EXPECT_EQ(inCombat(e), c.combat);
    }
}

// The signal is one static flag shared by all enemies, so the outcome depends on who reads it
// first. Far obeys it and goes back to patrol; Near, 10 from the soldier, stays in combat and
// lowers the flag.
TEST_F(PatrolTest, GiveUpSignalSendsFarEnemiesBackAndNearOnesClearIt) {
    SceneObject& s = soldier({0, 0, 0});
    // Far enemy first in scene order: it sees the signal before the near one clears it.
    SceneObject& far = patrolling({0, 0, 60}, &s, "Far");
    SceneObject& near = patrolling({0, 0, -10}, &s, "Near");
    // Turned away from the soldier, Near can only be woken by distance, 10 against the limit of
    // 30, and not by its view.
    near.transform().setEulerAngles({0, 180, 0});
    frames(1);
    // At 60 and looking away from the soldier, Far would not wake by itself, so it is put into
    // combat by hand.
    far.getComponent<PatrolAndAIswitch>()->ActivateMyAI();
    ASSERT_TRUE(inCombat(far));
    ASSERT_TRUE(inCombat(near));
    PatrolAndAIswitch::startPatrolAgain = true;
    frames(1);
    EXPECT_FALSE(inCombat(far));
    EXPECT_TRUE(inCombat(near));
    EXPECT_FALSE(PatrolAndAIswitch::startPatrolAgain);
}

// The test never raises the shared signal, so the return must come from the distance of the
// target, here 55. The checks at 4.9 s and 5.1 s leave a tenth of a second on each side, more than
// the frame steps can blur.
TEST_F(PatrolTest, FarTargetBringsTheEnemyBackToPatrolFiveSecondsLater) {
    SceneObject& s = soldier({0, 0, 0});
    SceneObject& e = patrolling({0, 0, 55}, &s);
    frames(1);
    e.getComponent<PatrolAndAIswitch>()->ActivateMyAI();
    seconds(4.9f);
    EXPECT_TRUE(inCombat(e));
    seconds(0.2f);
    EXPECT_FALSE(inCombat(e));
}

TEST_F(PatrolTest, StaticEnemyKeepsItsCombatScript) {
    SceneObject& s = soldier({0, 0, 80});
    SceneObject& e = rifleman({0, 0, 0}, false, &s);
    auto& sw = add<PatrolAndAIswitch>(e);
    sw.tagetRootObject = &s;
    sw.isStaticEnemy = true;
    for (int i = 0; i < 20; ++i) {
        // Raised again before every frame, so the enemy gets twenty chances to obey the signal and
        // must pass up each one.
        PatrolAndAIswitch::startPatrolAgain = true;
        frames(1);
    }
    EXPECT_TRUE(e.getComponent<EnemyAI>()->enabled());
    EXPECT_TRUE(PatrolAndAIswitch::startPatrolAgain); // nobody cleared it
}

TEST_F(PatrolTest, PausesAtAPointLastTwoThreeOrFourSecondsWithEitherIdleClip) {
    SceneObject& s = soldier({0, 0, -200});
    SceneObject& e = patrolling({0, 0, 0}, &s); // its only point is where it stands
    auto& patrol = *e.getComponent<EnemyPatrolAI>();
    auto& clips = *e.getComponent<ClipPlayer>();
    auto& agent = *e.getComponent<NavAgent>();
    std::set<int> pauses;
    std::map<std::string, int> idles;
    // A negative value means that no arrival has been seen yet. Without it the first rise of the
    // flag, when the patrol starts choosing, would be counted as the end of a pause.
    float arrived = -1;
    bool wasChoosing = false;
    // This is 4000 steps of 0.05 s, or 200 s of game time. At about 3 s a pause that gives some
    // sixty arrivals, enough for all three lengths and both clips to turn up although they are
    // picked at random.
    for (int i = 0; i < 4000; ++i) {
        w.step(0.05f); // whole in microseconds, so pauses come out exact
        // The flag falling from true to false marks an arrival, and its next rise marks the end of
        // the pause. Both are seen by comparing it with its value after the step before.
        if (wasChoosing && !patrol.getInDestSelection) {
            arrived = w.time();
            EXPECT_TRUE(agent.isStopped);
            EXPECT_FALSE(clips.isPlaying("Run"));
            for (const char* n : {"Idle_a", "Idle_b"})
                if (clips.isPlaying(n)) {
                    ++idles[n];
                    EXPECT_EQ(clips.state(n)->layer, n == std::string("Idle_a") ? 0 : 1);
                    EXPECT_EQ(clips.state(n)->wrapMode, WrapMode::Loop);
                }
        }
        // Rounding takes out the float error left by subtracting two clock readings, so that equal
        // pauses fall on one entry of the set.
        if (!wasChoosing && patrol.getInDestSelection && arrived >= 0)
            pauses.insert(static_cast<int>(std::lround(w.time() - arrived)));
        wasChoosing = patrol.getInDestSelection;
    }
    EXPECT_EQ(pauses, (std::set<int>{2, 3, 4}));
    EXPECT_GT(idles["Idle_a"], 10);
    EXPECT_GT(idles["Idle_b"], 10);
}

// Both limits are strict, which leaves a gap at exactly 5. There the enemy neither runs nor
// arrives: no clip plays, the agent is left as it was and the choice stays open.
TEST_F(PatrolTest, TravelsBeyondFiveArrivesWithinAndWaitsAtExactlyFive) {
    struct Case {
        float distance;
        bool travels, arrives;
    } cases[] = {{5.1f, true, false}, {5.0f, false, false}, {4.9f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        clear();
        SceneObject& s = soldier({0, 0, -200});
        SceneObject& e = patrolling({0, 0, 0}, &s);
        auto& patrol = *e.getComponent<EnemyPatrolAI>();
        patrol.AllDestinations.front()->transform().setPosition({c.distance, 0, 0});
        patrol.patrolspeed = 2.5f;
        auto& agent = *e.getComponent<NavAgent>();
        // Stopped beforehand, so that a running agent afterwards can only be the work of the
        // travel branch.
        agent.stop(true);
        frames(3); // no nav mesh here: the agent never moves
        auto& clips = *e.getComponent<ClipPlayer>();
        EXPECT_EQ(clips.isPlaying("Run"), c.travels);
        EXPECT_EQ(!agent.isStopped, c.travels);
        if (c.travels) {
            EXPECT_FLOAT_EQ(agent.speed, 2.5f);
            EXPECT_NEAR(agent.destination.x, c.distance, 1e-4);
        }
        EXPECT_EQ(patrol.getInDestSelection, !c.arrives);
        EXPECT_EQ(clips.isPlaying("Idle_a") || clips.isPlaying("Idle_b"), c.arrives);
    }
}

// Woken on his way to a point, the enemy fights where he stands; back in patrol he walks on.
TEST_F(PatrolTest, CombatStopsTheAgentAndPatrolResumesIt) {
    SceneObject& s = soldier({0, 0, -200});
    SceneObject& e = patrolling({0, 0, 0}, &s);
    auto& patrol = *e.getComponent<EnemyPatrolAI>();
    // At 12 the point is well outside the arrival distance of 5, so the enemy is still travelling
    // when he is woken.
    patrol.AllDestinations.front()->transform().setPosition({12, 0, 0});
    auto& agent = *e.getComponent<NavAgent>();
    frames(2);
    ASSERT_FALSE(agent.isStopped);
    e.getComponent<PatrolAndAIswitch>()->ActivateMyAI();
    // Checked before any frame has run: the agent must be stopped within the call itself, not by a
    // later update. On the way back one frame is allowed, in which the patrol sends it off again.
    EXPECT_TRUE(agent.isStopped);
    frames(3);
    EXPECT_TRUE(agent.isStopped);
    e.getComponent<PatrolAndAIswitch>()->BackToPatrol();
    frames(1);
    EXPECT_FALSE(agent.isStopped);
    EXPECT_NEAR(agent.destination.x, 12, 1e-4);
}

// With an empty list of points the patrol must survive its start: no destination is set, no clip
// plays, and the log names SelectFirstDest as the place where the point was missed.
TEST_F(PatrolTest, PatrolStandsStillUntilAPointIsChosen) {
    SceneObject& s = soldier({0, 0, -200});
    SceneObject& e = patrolling({0, 0, 0}, &s);
    auto& patrol = *e.getComponent<EnemyPatrolAI>();
    patrol.AllDestinations.clear();
    frames(3);
    EXPECT_FALSE(patrol.currentDest);
    EXPECT_FALSE(e.getComponent<ClipPlayer>()->isPlaying());
    bool reported = false;
    for (const auto& l : w.log().lines())
        reported = reported || l.text.find("SelectFirstDest") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace
