// The intro walker without a nav mesh: the test carries the walker from point to point, so the
// route's bookkeeping, clips, pauses and the time-scale dip are seen frame by frame.
#include "EnemyWorld.h"
#include "squad/enemies/IntroAI.h"

using namespace enemytest;

namespace {

class IntroTest : public EnemyWorld {
protected:
    static constexpr Vec3 kAway{100, 0, 50}; // far from every point
    // Five points 10 m apart on the x axis; step n's clip is "Step n" and its pause n + 1 s.
    IntroAI& walker(int steps = 7, Vec3 at = {0, 0, 0}) {
        SceneObject& e = w.createObject("Walker");
        e.transform().setPosition(at);
        auto& clips = add<ClipPlayer>(e);
        std::vector<std::string> names = {"Run"};
        for (int i = 0; i < steps; ++i) names.push_back("Step " + std::to_string(i));
        for (const std::string& n : names)
            clips.addClip(std::make_shared<const KeyframeClip>(
                KeyframeClip::fromJson(Json{{"name", n}, {"length", 1.0}, {"tracks", Json::array()}}, "test")));
        agent = &add<NavAgent>(e);
        auto& ai = add<IntroAI>(e);
        for (int i = 0; i < 5; ++i) {
            SceneObject& p = w.createObject("Point " + std::to_string(i));
            p.transform().setPosition({10.0f * i, 0, 0});
            ai.AllDestinations.emplace_back(p);
        }
        ai.navAgent = agent;
        ai.runAnim.name = "Run";
        for (int i = 0; i < steps; ++i) {
            ai.StaticAnimations.push_back(ClipRef{"Step " + std::to_string(i), {}});
            ai.delayTime.push_back(i + 1.0f);
        }
        return ai;
    }
    ClipPlayer& clipsOf(IntroAI& ai) { return *ai.object().getComponent<ClipPlayer>(); }
    NavAgent* agent = nullptr;
};

TEST_F(IntroTest, DefaultsAndTheFirstPointTwiceOnTheSpot) {
    IntroAI fresh;
    EXPECT_EQ(fresh.indexOfDestPoints, 0);
    EXPECT_TRUE(fresh.getInDestSelection);
    EXPECT_EQ(fresh.patrolspeed, 5);

    IntroAI& ai = walker(7, {0.5f, 0, 0});
    w.setTimeScale(0.5f);
    frames(1);
    EXPECT_EQ(w.timeScale(), 1.0f) << "the start sets normal speed";
    EXPECT_EQ(ai.currentDest.raw(), ai.AllDestinations[0].raw());
    EXPECT_TRUE(clipsOf(ai).isPlaying("Step 0")) << "arrived in its first frame";
    EXPECT_FALSE(ai.getInDestSelection);
    seconds(1.0f); // delayTime[0]: point 0 again, where it stands
    frames(1);
    EXPECT_EQ(ai.indexOfDestPoints, 1);
    EXPECT_TRUE(clipsOf(ai).isPlaying("Step 1"));
    EXPECT_FALSE(clipsOf(ai).isPlaying("Step 0"));
    EXPECT_EQ(ai.currentDest.raw(), ai.AllDestinations[0].raw());
    seconds(2.0f);
    frames(1);
    EXPECT_EQ(ai.currentDest.raw(), ai.AllDestinations[1].raw()) << "only now to point 1";
    EXPECT_TRUE(clipsOf(ai).isPlaying("Run"));
    EXPECT_FALSE(agent->isStopped);
    EXPECT_EQ(agent->speed, 5);
    EXPECT_NEAR(agent->destination.x, 10, 1e-4);
}

TEST_F(IntroTest, ArrivalPlaysTheStepsClipOnItsLayerAndStopsTheAgentOnlyAtStepTwo) {
    IntroAI& ai = walker();
    frames(1);
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(ai.indexOfDestPoints, step);
        ai.object().transform().setPosition(ai.currentDest->transform().position() + Vec3(0, 0, 0.5f));
        frames(1);
        const std::string clip = "Step " + std::to_string(step);
        ClipPlayer& c = clipsOf(ai);
        EXPECT_TRUE(c.isPlaying(clip));
        EXPECT_FALSE(c.isPlaying("Run"));
        EXPECT_EQ(c.state(clip)->layer, step + 50);
        EXPECT_EQ(c.state(clip)->wrapMode, step == 2 ? WrapMode::Once : WrapMode::Loop);
        EXPECT_EQ(agent->isStopped, step == 2);
        // Carried off the point, so the next choice (the same point after step 0) is not
        // reached at once.
        ai.object().transform().setPosition(kAway);
        // The pause, in game time (slowed from step 4 on): the next point is chosen
        // delayTime[step] seconds after the arrival, not before.
        const float arrived = w.time();
        while (w.time() < arrived + step + 1.0f - 0.05f) frames(1);
        EXPECT_EQ(ai.indexOfDestPoints, step);
        while (w.time() < arrived + step + 1.0f + 0.05f) frames(1);
        EXPECT_EQ(ai.indexOfDestPoints, step + 1);
        if (ai.indexOfDestPoints >= 5) break;
    }
}

TEST_F(IntroTest, ExactlyOneFromThePointIsNeitherTravelNorArrival) {
    IntroAI& ai = walker(7, {1.0f, 0, 0});
    agent->stop();
    frames(3);
    EXPECT_TRUE(ai.getInDestSelection);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(clipsOf(ai).isPlaying());
    ai.object().transform().setPosition({1.01f, 0, 0});
    frames(1);
    EXPECT_TRUE(clipsOf(ai).isPlaying("Run"));
    EXPECT_FALSE(agent->isStopped);
}

// The counter at 4 eases the time scale toward 0.2 and at 5 back toward 1, by the frame time.
TEST_F(IntroTest, SlowMotionDipsTowardAFifthAndRecoversNeverReachingEither) {
    IntroAI& ai = walker(7, kAway); // on its way: no pause ends and moves the counter on
    frames(1);
    ai.indexOfDestPoints = 4;
    float last = w.timeScale();
    for (int i = 0; i < 600; ++i) {
        const float old = w.timeScale();
        frames(1);
        const float dt = kDt * old; // this frame's time, scaled
        ASSERT_NEAR(w.timeScale(), old + (0.2f - old) * dt, 1e-6);
        ASSERT_LT(w.timeScale(), last);
        last = w.timeScale();
    }
    EXPECT_GT(w.timeScale(), 0.2f);
    EXPECT_LT(w.timeScale(), 0.6f);
    ai.indexOfDestPoints = 5;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        ASSERT_GT(w.timeScale(), last);
        last = w.timeScale();
    }
    EXPECT_LT(w.timeScale(), 1.0f);
    ai.indexOfDestPoints = 6;
    frames(10);
    EXPECT_EQ(w.timeScale(), last) << "left where it was";
}

// A frame longer than a second must not push the time scale past its target: toward 0.2 it
// would reach 0 or go below, and with no game time the ease back could never start.
TEST_F(IntroTest, ALongFrameKeepsTheTimeScaleBetweenTheDipAndOne) {
    for (double frame : {1.0, 1.25, 3.0, 40.0}) {
        SCOPED_TRACE(frame);
        clear();
        IntroAI& ai = walker(7, kAway);
        frames(1);
        ai.indexOfDestPoints = 4;
        w.step(frame);
        EXPECT_GE(w.timeScale(), 0.2f);
        EXPECT_LE(w.timeScale(), 1.0f);
        ai.indexOfDestPoints = 5;
        w.step(frame);
        frames(600);
        EXPECT_GT(w.timeScale(), 0.99f) << "game time runs again";
    }
}

TEST_F(IntroTest, TheRouteStopsAtAStepWithoutItsPauseOrClipOrPoint) {
    struct Case {
        const char* missing;
        int clips, pauses, points;
        int lastStep;
    } cases[] = {{"delayTime[3]", 7, 3, 5, 3},
                 {"StaticAnimations[2]", 2, 7, 5, 2},
                 {"AllDestinations[5]", 7, 7, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        clear();
        IntroAI& ai = walker(c.clips);
        ai.delayTime.resize(static_cast<size_t>(c.pauses));
        ai.AllDestinations.resize(static_cast<size_t>(c.points));
        const size_t before = w.log().count("MissingReference");
        frames(1);
        for (int i = 0; i < 40 && ai.indexOfDestPoints <= c.lastStep; ++i) {
            ai.object().transform().setPosition(ai.currentDest->transform().position());
            seconds(1.0f);
        }
        seconds(10);
        EXPECT_EQ(ai.indexOfDestPoints, c.lastStep);
        EXPECT_FALSE(ai.getInDestSelection);
        EXPECT_GT(w.log().count(c.missing), 0u);
        EXPECT_GT(w.log().count("MissingReference"), before);
    }
}

TEST_F(IntroTest, LoadAgainReloadsTheSceneThatIsLoaded) {
    IntroAI& ai = walker();
    w.setCurrentScene("Intro", 10);
    ai.LoadAgain();
    EXPECT_TRUE(w.loadPending());
    EXPECT_EQ(w.pendingLoadIndex(), 10);
    w.setCurrentScene("Loose", -1);
    ai.LoadAgain();
    EXPECT_EQ(w.pendingLoadName(), "Loose");
}

} // namespace
