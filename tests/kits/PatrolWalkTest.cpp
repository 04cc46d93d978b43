/*
 * Walks a patrol through a small world in steps of 1/60 s and checks the order of its points,
 * looping, a destroyed point and the way round a wall. The scene starts with the patrol switched
 * off, so a test can fill in points and speed before enabling it. run() then steps the world and
 * works out the visits from changes in the patrol's own state.
 */
#include "platform/kits/PatrolWalk.h"
#include "../nav/NavTestScene.h"
#include "platform/kits/KitTypes.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::NavScene;

namespace {

struct PatrolScene : NavScene {
    SceneObject& walker;
    PatrolWalk& patrol;
    std::vector<int> visits; // points in the order they were reached

    // The base class is built first, so w exists when walker is made, and walker is declared
    // before patrol, which is added to it.
    PatrolScene() : walker(w.createObject("ExtractionSoldierBr")), patrol(walker.addComponent<PatrolWalk>()) {
        registerKitTypes(reg);
        patrol.setEnabled(false);
    }
    // Steps until the patrol ends or the time is up, noting each point as it is passed.
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            int before = patrol.currentPoint;
            bool wasDone = patrol.finished;
            w.step(1 / 60.0f);
            // The index moves on when a point is reached, so the one noted is from before the
            // step. Finishing also counts as reaching a point, and wasDone keeps it from being
            // noted again on later steps.
            if (patrol.currentPoint != before || (patrol.finished && !wasDone)) visits.push_back(before);
        }
    }
};

float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

} // namespace

TEST(PatrolWalk, WalksItsPointsInOrderOnceEnabled) {
    PatrolScene s;
    std::vector<SceneObject*> marks;
    for (Vec3 p : {Vec3(4, 0, 0), Vec3(4, 0, 4), Vec3(0, 0, 4)}) {
        SceneObject& m = s.w.createObject("Mark");
        m.transform().setPosition(p);
        s.patrol.points.push_back(Ref<SceneObject>(m));
        marks.push_back(&m);
    }
    s.patrol.speed = 4;
    s.run(1);
    EXPECT_EQ(s.walker.transform().position(), Vec3(0)); // waits to be switched on

    s.patrol.setEnabled(true);
    s.run(0.5f);
    EXPECT_NEAR(s.walker.transform().position().x, 2, 0.1f); // straight line at its speed
    EXPECT_GT(s.walker.transform().forward().x, 0.99f);      // facing the way it walks
    // The whole way is 4 + 4 + 4 = 12 units, 3 s at speed 4, so this leaves time to spare.
    s.run(5);
    EXPECT_EQ(s.visits, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(s.patrol.finished);
    EXPECT_LT(glm::distance(s.walker.transform().position(), Vec3(0, 0, 4)), 0.11f);
}

TEST(PatrolWalk, LoopsAndSkipsAPointThatIsGone) {
    PatrolScene s;
    SceneObject& a = s.w.createObject("A");
    SceneObject& b = s.w.createObject("B");
    a.transform().setPosition({3, 0, 0});
    b.transform().setPosition({3, 0, 3});
    // The walker itself is the third point: it is no distance away, so passing it takes no
    // walking.
    s.patrol.points = {Ref<SceneObject>(a), Ref<SceneObject>(b), Ref<SceneObject>(s.walker)};
    s.patrol.loop = true;
    s.patrol.speed = 6;
    s.patrol.setEnabled(true);
    s.run(0.2f);
    // After 0.2 s at speed 6 the walker has gone 1.2 of the 3 units to A, so B vanishes before its
    // turn.
    s.w.destroy(b);
    s.run(4);
    ASSERT_GE(s.visits.size(), 4u);
    EXPECT_EQ((std::vector<int>(s.visits.begin(), s.visits.begin() + 4)), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_FALSE(s.patrol.finished);
    EXPECT_GE(s.w.log().count("point 1 is gone"), 1u);
}

TEST(PatrolWalk, UsesTheNavAgentAroundObstacles) {
    PatrolScene s;
    s.floor();
    // Covers x from -3 to 3 and z from -1 to 1, across the straight line from the start at z = -6
    // to the first point. It has to stand before rebuild() for the nav data to include it.
    s.box("Wall", {0, 1, 0}, {6, 2, 2}, false);
    s.nav.rebuild();
    s.walker.transform().setPosition({0, 0, -6});
    NavAgent& agent = s.walker.addComponent<NavAgent>();
    s.patrol.positions = {{0, 0, 6}, {-8, 0, 6}};
    s.patrol.speed = 5;
    s.patrol.setEnabled(true);
    for (int i = 0; i < 60 * 10 && !s.patrol.finished; ++i) {
        // run() truncates to whole steps; the extra 1e-4 s makes sure of one step rather than
        // none.
        s.run(1 / 60.0f + 1e-4f);
        Vec3 p = s.walker.transform().position();
        ASSERT_FALSE(std::abs(p.x) < 3 && std::abs(p.z) < 1)
            << "walked through the wall at " << p.x << ", " << p.z;
    }
    EXPECT_EQ(s.visits, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(agent.speed, 5);
    EXPECT_LT(flatDistance(s.walker.transform().position(), {-8, 0, 6}), 0.15f);
}
