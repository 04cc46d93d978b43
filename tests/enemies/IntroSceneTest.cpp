// The intro scene as it ships: the walker's whole route over the nav mesh, one row per step.
#include "LevelFixture.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "squad/enemies/IntroAI.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using namespace platform;
using game::IntroAI;

constexpr float kDt = 1.0f / 60.0f;

class IntroScene : public enemytest::LevelFixture {
protected:
    IntroScene() : LevelFixture("Intro") {}
    SceneObject& walker() { return *w().find("Walker"); }
    IntroAI& ai() { return *walker().getComponent<IntroAI>(); }
    Vec3 point(int i) { return w().find("Route Point " + std::to_string(i))->transform().position(); }
    void frame() { engine->step(kDt); }
};

TEST_F(IntroScene, TheWalkerRunsItsRouteStepByStep) {
    struct Step {
        int point;        // where he arrives
        const char* clip; // what he plays there, on layer step + 50
        float pause;      // game seconds until the next point is chosen
        bool stopped;     // the agent stopped there
    } const route[] = {
        {0, "Idle_rest", 1.5f, false},     {0, "Idle_look", 1.5f, false},   {1, "Fire_ready", 1.2f, true},
        {2, "Fire_standing", 1.5f, false}, {3, "Fire_squat", 2.5f, false}, {4, "Idle_look", 3.0f, false},
        {5, "Idle_rest", 600.0f, false},
    };
    auto& clips = *walker().getComponent<ClipPlayer>();
    auto& agent = *walker().getComponent<NavAgent>();
    for (int step = 0; step < static_cast<int>(std::size(route)); ++step) {
        const Step& s = route[step];
        SCOPED_TRACE(step);
        // Travel (or, at the start, nothing) until he arrives.
        int frames = 0;
        while (ai().getInDestSelection || ai().indexOfDestPoints != step) {
            frame();
            ASSERT_LT(++frames, 60 * 60) << "never arrived";
            if (ai().getInDestSelection && ai().indexOfDestPoints == step && step > 1) {
                ASSERT_TRUE(clips.isPlaying("Run"));
                ASSERT_FALSE(agent.isStopped);
            }
        }
        EXPECT_LT(glm::distance(walker().transform().position(), point(s.point)), 1.0f);
        EXPECT_TRUE(clips.isPlaying(s.clip));
        EXPECT_EQ(clips.state(s.clip)->layer, step + 50);
        EXPECT_EQ(clips.state(s.clip)->wrapMode == WrapMode::Loop, step != 2);
        EXPECT_EQ(agent.isStopped, s.stopped);
        if (step + 1 == static_cast<int>(std::size(route))) break;
        // The pause, in game time.
        const float arrived = w().time();
        while (ai().indexOfDestPoints == step) {
            frame();
            ASSERT_LT(w().time() - arrived, s.pause + 1) << "the pause never ended";
        }
        EXPECT_NEAR(w().time() - arrived, s.pause, 2 * kDt);
    }
}

TEST_F(IntroScene, TimeSlowsTowardAFifthOnTheWayToPointThreeAndComesBack) {
    // The counter moves on after the frame step, so each frame's change follows the counter
    // of the frame before.
    float lowest = 1, prev = 1;
    int prevStep = 0;
    bool slowing = false, recovering = false;
    for (int i = 0; i < 60 * 60 && ai().indexOfDestPoints < 6; ++i) {
        frame();
        const float s = w().timeScale();
        if (prevStep < 4) {
            ASSERT_EQ(s, 1.0f) << "normal speed before the dip";
        }
        if (prevStep == 4) {
            slowing = true;
            ASSERT_LT(s, prev) << "falling";
        }
        if (prevStep == 5) {
            recovering = true;
            ASSERT_GT(s, prev) << "climbing back";
        }
        ASSERT_GT(s, 0.2f) << "never quite reaches a fifth";
        lowest = std::min(lowest, s);
        prev = s;
        prevStep = ai().indexOfDestPoints;
    }
    EXPECT_TRUE(slowing && recovering);
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(w().timeScale(), 0.9f) << "back near normal when the walk ends";
    const float left = w().timeScale();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(w().timeScale(), left) << "left where it was after step 5";
}

} // namespace
