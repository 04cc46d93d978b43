/*
 * Walks agents over small meshes built in code and checks where they end up, what state they
 * report and when a mesh is built anew. Most tests take the same path: place a floor and boxes,
 * call nav.rebuild(), create an agent, give it a destination, run frames and compare positions.
 * The rebuild has to come after the geometry, because agents follow the mesh and not the boxes.
 * Sixty frames make one second of game time, so frame counts are written as 60 times the seconds.
 * The NavWorld tests at the end look at the mesh itself: its cache, its build on scene load and
 * its settings.
 */
#include "NavTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using platform::test::NavScene;

namespace {

// Distance across the ground. Height is left out because a goal may be asked for well above or
// below the mesh the agent walks on.
float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Floor with a 6 x 2 m wall straight across the line from (0, 0, -6) to (0, 0, 6).
struct WallScene : NavScene {
    WallScene() {
        floor();
        // The wall is centred on the origin, so it covers x from -3 to 3 and z from -1 to 1. The
        // walking test uses these same limits to tell whether the agent is inside it.
        box("Wall", {0, 1, 0}, {6, 2, 2}, false);
        nav.rebuild();
    }
};

} // namespace

TEST(NavAgent, WalksAroundAnObstacleToItsGoal) {
    WallScene s;
    NavAgent& a = s.agent({0, 1, -6});
    a.destination = {0, 0, 6};
    float widest = 0;
    Vec3 last = a.transform().position(), heading(0);
    for (int i = 0; i < 60 * 8; ++i) {
        s.frames(1);
        Vec3 p = a.transform().position();
        // The heading is taken only from real movement. Once the agent has arrived, the last true
        // heading is kept, and a zero step is never normalized, which would give NaN.
        if (flatDistance(p, last) > 1e-4f) heading = glm::normalize(Vec3(p.x - last.x, 0, p.z - last.z));
        last = p;
        ASSERT_FALSE(std::abs(p.x) < 3 && std::abs(p.z) < 1)
            << "inside the wall at frame " << i << ": " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.x));
    }
    Vec3 end = a.transform().position();
    EXPECT_LT(flatDistance(end, {0, 0, 6}), 0.05f);
    EXPECT_NEAR(end.y, 0, 0.05f);
    // The wall ends 3 m to either side, so reaching that far proves the agent went round an end.
    // Which side it picks is left open.
    EXPECT_GE(widest, 3.0f);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(a.remainingDistance(), 0, 0.01f);
    // Faces the way it went on its last leg (north-west or north-east, round the wall).
    EXPECT_GT(heading.z, 0.5f);
    EXPECT_GT(glm::dot(a.transform().forward(), heading), 0.99f);
}

TEST(NavAgent, SnapsOntoTheMeshWhenItStarts) {
    WallScene s;
    NavAgent& a = s.agent({4, 1.5f, -6});
    s.frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().y, 0, 0.05f);
    EXPECT_FALSE(a.hasPath()); // no destination given: it stays
    // Without a destination of its own the agent takes the point it snapped to, so it has nowhere
    // to go.
    EXPECT_LT(flatDistance(a.destination, {4, 0, -6}), 0.01f);
}

TEST(NavAgent, StopHaltsAndResumeGoesOn) {
    WallScene s;
    NavAgent& a = s.agent({-8, 0, -8});
    a.destination = {-8, 0, 8};
    s.frames(60);
    a.stop();
    EXPECT_TRUE(a.isStopped);
    s.frames(60); // brakes within 3.5 / 8 s
    // Taken a full second after stop(), when braking from 3.5 m/s at 8 m/s² has long ended (about
    // 0.44 s). That is why the position can be compared exactly.
    Vec3 held = a.transform().position();
    s.frames(60);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_EQ(a.velocity(), Vec3(0));
    // Stopping keeps the path, so resume() needs no new destination.
    EXPECT_TRUE(a.hasPath());
    a.resume();
    s.frames(60 * 6);
    EXPECT_LT(flatDistance(a.transform().position(), {-8, 0, 8}), 0.05f);
}

TEST(NavAgent, StopWithUpdatesFreezesUntilResumed) {
    WallScene s;
    NavAgent& a = s.agent({-8, 0, -8});
    a.destination = {-8, 0, 8};
    s.frames(30);
    a.stop(true);
    // Read straight after the stop, with no frames for braking in between: with true the agent
    // must not move at all from here.
    Vec3 held = a.nextPosition();
    s.frames(30);
    EXPECT_EQ(a.nextPosition(), held); // no braking slide: the agent is frozen
    a.resume();
    s.frames(60 * 6);
    EXPECT_LT(flatDistance(a.transform().position(), {-8, 0, 8}), 0.05f);
}

TEST(NavAgent, DestinationOffTheMeshGoesToTheNearestPoint) {
    // The expected points keep an agent radius of 0.6 from edges and walls: the floor ends at 10,
    // giving 9.4, and the wall's north face at z = 1 gives 1.6. Points beside an edge get a wider
    // tolerance than those on open floor.
    struct Case {
        const char* what;
        Vec3 asked;
        Vec3 expected; // where it ends, across
        float within;
    } cases[] = {
        {"past the east edge", {30, 0, 2}, {9.4f, 0, 2}, 0.35f}, // floor edge less the agent radius
        {"high above the floor", {5, 12, 5}, {5, 0, 5}, 0.05f},
        {"inside the wall", {0, 0.5f, 0.4f}, {0, 0, 1.6f}, 0.35f}, // nearest free ground is north of it
    };
    for (const Case& c : cases) {
        WallScene s;
        NavAgent& a = s.agent({4, 0, 6});
        a.setDestination(c.asked);
        // Setting a destination only marks the path as pending. The next frame finds the path and
        // moves destination itself onto the mesh, which is why a.destination is compared below and
        // not the point asked for.
        EXPECT_TRUE(a.pathPending()) << c.what;
        s.frames(1);
        EXPECT_FALSE(a.pathPending()) << c.what;
        EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete) << c.what;
        EXPECT_LT(flatDistance(a.destination, c.expected), c.within)
            << c.what << ": " << a.destination.x << ", " << a.destination.z;
        s.frames(60 * 8);
        EXPECT_LT(flatDistance(a.transform().position(), a.destination), 0.05f) << c.what;
    }
}

TEST(NavAgent, UnreachableGoalGivesAPartialPath) {
    NavScene s;
    s.floor();
    // The island spans x from 27 to 33 and the floor ends at 10. The goal therefore lies on a mesh
    // of its own and is not pulled back to the floor's edge, as the same x is in the test above;
    // the path is Partial instead of Complete.
    s.box("Island", {30, -0.1f, 0}, {6, 0.2f, 6}, true);
    s.nav.rebuild();
    NavAgent& a = s.agent({0, 0, 0});
    a.destination = {30, 0, 0};
    s.frames(60 * 5);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_NEAR(a.transform().position().x, 9.4f, 0.35f); // as close as the floor allows
}

TEST(NavAgent, ArrivesAtItsStoppingDistance) {
    // Without braking the agent begins to slow only at the mark. From 3.5 m/s at 8 m/s² it needs
    // 3.5² / 16, about 0.77 m, so with a stopping distance of 2 it comes to rest near 1.23, inside
    // the range of 1.1 to 1.9.
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float lo, hi; // final distance to the goal
    } cases[] = {{0, true, 0, 0.01f},
                 {0, false, 0, 0.01f},
                 {2, true, 1.95f, 2.0f},
                 {2, false, 1.1f, 1.9f}}; // without braking it runs on past the mark
    for (const Case& c : cases) {
        NavScene s;
        s.floor();
        s.nav.rebuild();
        NavAgent& a = s.agent({-6, 0, 0});
        a.stoppingDistance = c.stoppingDistance;
        a.autoBraking = c.autoBraking;
        a.destination = {6, 0, 0};
        s.frames(60 * 6);
        const float d = flatDistance(a.transform().position(), {6, 0, 0});
        EXPECT_GE(d, c.lo) << "stoppingDistance " << c.stoppingDistance << " braking " << c.autoBraking;
        EXPECT_LE(d, c.hi) << "stoppingDistance " << c.stoppingDistance << " braking " << c.autoBraking;
        // The remaining distance is measured to the goal, not to the stopping mark, so it stays
        // near 2 when the agent halts there.
        EXPECT_NEAR(a.remainingDistance(), d, 0.01f);
        EXPECT_EQ(a.velocity(), Vec3(0));
    }
}

TEST(NavAgent, MovesAtItsSpeedInGameTime) {
    NavScene s;
    s.floor();
    s.nav.rebuild();
    NavAgent& a = s.agent({-9, 0, 0});
    a.speed = 2;
    a.acceleration = 0; // no ramp: straight to cruising speed
    a.destination = {9, 0, 0};
    s.frames(60);
    // One second at 2 m/s leads from -9 to -7. The next second passes with time stopped and adds
    // nothing, and the one after runs at half speed and adds 1 m, to -6.
    EXPECT_NEAR(a.transform().position().x, -7, 0.05f);
    s.w.setTimeScale(0);
    s.frames(60);
    EXPECT_NEAR(a.transform().position().x, -7, 0.05f);
    s.w.setTimeScale(0.5f);
    s.frames(60);
    EXPECT_NEAR(a.transform().position().x, -6, 0.05f);
}

TEST(NavAgent, UpdatePositionOffLeavesTheTransform) {
    WallScene s;
    NavAgent& a = s.agent({-8, 0, -8});
    a.updatePosition = false;
    a.destination = {-8, 0, 8};
    const Vec3 start = a.transform().position();
    s.frames(120);
    EXPECT_EQ(a.transform().position(), start);
    // The transform stays put while nextPosition() reports the agent's own place, so the two are
    // allowed to drift apart when updatePosition is off.
    EXPECT_GT(a.nextPosition().z, -5.0f); // the agent itself walked on
}

TEST(NavAgent, FollowsItsObjectWhenSomethingElseMovesIt) {
    WallScene s;
    NavAgent& a = s.agent({-8, 0, -8});
    a.destination = {-8, 0, 8};
    s.frames(30);
    // The straight way from here to the goal is about 22.6 m and crosses the wall, so the agent
    // has to drop its old path and plan a new one from where it now stands, with the destination
    // unchanged.
    a.transform().setPosition({8, 0, -8}); // a teleport by a script
    s.frames(60 * 8);
    EXPECT_LT(flatDistance(a.transform().position(), {-8, 0, 8}), 0.05f);
}

TEST(NavAgent, SameInputSameWalk) {
    auto run = [] {
        // Each run builds its own world and mesh, so nothing carries over from the first walk to
        // the second.
        WallScene s;
        NavAgent& a = s.agent({2, 0, -7});
        a.destination = {-1, 0, 7};
        s.frames(200);
        return a.transform().position();
    };
    const Vec3 first = run();
    EXPECT_EQ(run(), first); // bit for bit
}

TEST(NavAgent, WithoutAMeshItWaitsAndSaysSoOnce) {
    NavScene s;
    s.nav.rebuild(); // nothing to build from
    NavAgent& a = s.agent({0, 0, 0});
    a.destination = {5, 0, 0};
    s.frames(10);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.transform().position(), Vec3(0));
    EXPECT_EQ(s.w.log().count("no nav mesh near"), 1u);
    // A mesh that appears later is found.
    s.floor();
    s.nav.rebuild();
    // The destination set before there was a mesh is still held, so the agent sets off without
    // being told again.
    s.frames(60 * 3);
    EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 0}), 0.05f);
}

TEST(NavAgent, WithoutTheServiceItSaysSo) {
    // The world is put together by hand here: the navigation types are registered but no service
    // is added, which NavScene would have supplied.
    Registry reg;
    registerNavTypes(reg);
    World w(reg);
    SceneObject& o = w.createObject("Walker");
    o.addComponent<NavAgent>().destination = {5, 0, 0};
    w.step(1 / 60.0f);
    w.step(1 / 60.0f);
    EXPECT_EQ(w.log().count("no navigation service"), 1u);
    EXPECT_EQ(o.transform().position(), Vec3(0));
}

TEST(NavAgent, StateIsReadableAsDesignerFields) {
    WallScene s;
    NavAgent& a = s.agent({-8, 0, -8});
    a.destination = {-8, 0, 8};
    s.frames(30);
    const TypeInfo* t = s.reg.find("NavAgent");
    ASSERT_NE(t, nullptr);
    // Reads a field by its registered name. An unknown name gives an empty Json, which fails the
    // comparison instead of following a null pointer.
    auto field = [&](const char* n) {
        const FieldInfo* f = t->findField(n);
        return f ? f->write(a) : Json();
    };
    // By now destination holds the point on the mesh, so the field is compared with the agent's
    // current value and not with the numbers assigned above.
    EXPECT_EQ(field("destination"), Json::array({a.destination.x, a.destination.y, a.destination.z}));
    EXPECT_EQ(field("pathPending"), Json(false));
    EXPECT_EQ(field("hasPath"), Json(true));
    EXPECT_EQ(field("pathStatus"), Json("complete"));
    EXPECT_NEAR(field("remainingDistance").get<float>(), a.remainingDistance(), 1e-6f);
    EXPECT_GT(a.remainingDistance(), 10.0f);
    EXPECT_TRUE(s.w.call(a, "stop"));
    EXPECT_EQ(field("isStopped"), Json(true));
}

TEST(NavWorld, IdenticalInputIsACacheHit) {
    NavScene s;
    s.floor();
    SceneObject& crate = s.box("Crate", {2, 1, 2}, {2, 2, 2}, false);
    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_FALSE(s.nav.lastBuild().cacheHit);
    NavMesh* first = s.nav.mesh();
    const uint64_t version = s.nav.meshVersion();

    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_TRUE(s.nav.lastBuild().cacheHit);
    // buildCount() counts real builds only; a cache hit leaves it alone, along with the mesh
    // pointer and its version.
    EXPECT_EQ(s.nav.buildCount(), 1);
    EXPECT_EQ(s.nav.mesh(), first);
    EXPECT_EQ(s.nav.meshVersion(), version); // agents keep their place

    crate.transform().setPosition({-2, 1, 2});
    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_FALSE(s.nav.lastBuild().cacheHit);
    EXPECT_EQ(s.nav.buildCount(), 2);
    EXPECT_NE(s.nav.meshVersion(), version);

    s.nav.defaultSettings.agentRadius = 0.3f; // other settings, other mesh
    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_FALSE(s.nav.lastBuild().cacheHit);

    // Two other meshes have been built since the first one. Getting the same pointer back shows
    // that the cache keeps older results and not just the latest.
    crate.transform().setPosition({2, 1, 2}); // back to the first scene
    s.nav.defaultSettings.agentRadius = 0.6f;
    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_TRUE(s.nav.lastBuild().cacheHit);
    EXPECT_EQ(s.nav.mesh(), first);
}

TEST(NavWorld, BuildsWhenASceneLoadsAndReloadingDoesNotRebuild) {
    NavScene s;
    // No rebuild is called here: endLoading() is what sets off the build, so the objects have to
    // be created between it and beginLoading().
    auto load = [&] {
        s.w.clearScene();
        s.w.beginLoading();
        s.floor();
        s.box("Crate", {2, 1, 2}, {2, 2, 2}, false);
        s.agent({-5, 0, -5}).destination = {5, 0, 5};
        s.w.endLoading();
    };
    load();
    EXPECT_EQ(s.nav.buildCount(), 1);
    ASSERT_NE(s.nav.mesh(), nullptr);
    s.frames(60 * 6);
    // The agent is looked up by name because each load clears the scene and makes a new one.
    EXPECT_LT(flatDistance(s.w.find("Walker")->transform().position(), {5, 0, 5}), 0.05f);
    load();
    EXPECT_EQ(s.nav.buildCount(), 1);
    // The second load creates new objects with the same shapes, so the cache goes by content and
    // not by which objects supplied it.
    EXPECT_EQ(s.nav.cacheHitCount(), 1);
    s.frames(60 * 6);
    EXPECT_LT(flatDistance(s.w.find("Walker")->transform().position(), {5, 0, 5}), 0.05f);
}

TEST(NavWorld, SceneSettingsAndBadSurfaces) {
    NavScene s;
    s.floor();
    SceneObject& cfg = s.w.createObject("Nav");
    auto& ns = cfg.addComponent<NavSettings>();
    ns.agentRadius = 1.5f;
    SceneObject& bad = s.w.createObject("Rock");
    // A surface whose mesh file cannot be read is logged and left out, and the rest of the scene
    // still builds.
    bad.addComponent<NavSurface>().mesh.path = "/nonexistent/rock.obj";
    ASSERT_TRUE(s.nav.rebuild());
    EXPECT_FLOAT_EQ(s.nav.mesh()->settings().agentRadius, 1.5f);
    Vec3 q;
    ASSERT_TRUE(s.nav.mesh()->nearestAnywhere({30, 0, 0}, q));
    // The floor ends at 10 and the radius from the scene's NavSettings is 1.5, which gives 8.5.
    // With the radius of 0.6 it would be 9.4, outside the tolerance.
    EXPECT_NEAR(q.x, 8.5f, 0.35f); // a wider agent keeps further from the edge
    EXPECT_EQ(s.w.log().count("NavSurface on \"Rock\""), 1u);
}
