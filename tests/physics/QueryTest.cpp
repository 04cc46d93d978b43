#include "PhysicsFixture.h"

#include "platform/physics/BulletState.h"

#include "platform/render/Camera.h"

namespace platform::test {
namespace {

class QueryTest : public PhysicsFixture {};

// Each shape sits so that a ray from the origin along +z meets its near side at z = 5.
struct ShapeCase {
    const char* name;
    void (*build)(SceneObject&);
    Vec3 origin, direction;
    float distance;
    Vec3 normal;
};

const ShapeCase kShapes[] = {
    {"box", [](SceneObject& o) { o.transform().setPosition({0, 0, 6}); o.addComponent<BoxCollider>().setSize({2, 2, 2}); },
     {0, 0, 0}, {0, 0, 1}, 5, {0, 0, -1}},
    {"scaled box with centre",
     [](SceneObject& o) {
         o.transform().setPosition({0, 0, 3});
         o.transform().setLocalScale({1, 1, 2});
         auto& b = o.addComponent<BoxCollider>();
         b.setSize({1, 1, 1});
         b.setCenter({0, 0, 1.25f}); // world centre z = 5.5, half depth 1
     },
     {0, 0, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
    {"box turned 45 degrees, hit on its edge-on face",
     [](SceneObject& o) {
         o.transform().setPosition({0, 0, 5 + std::sqrt(2.0f)});
         o.transform().setEulerAngles({0, 45, 0});
         o.addComponent<BoxCollider>().setSize({2, 2, 2});
     },
     {-0.5f, 0, 0}, {0, 0, 1}, 5.5f, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
    {"sphere", [](SceneObject& o) { o.transform().setPosition({0, 0, 6}); o.addComponent<SphereCollider>().setRadius(1); },
     {0, 0, 0}, {0, 0, 1}, 5, {0, 0, -1}},
    {"sphere off-centre",
     [](SceneObject& o) { o.transform().setPosition({0, 0, 7}); o.addComponent<SphereCollider>().setRadius(2); },
     {0, 1, 0}, {0, 0, 1}, 7 - std::sqrt(3.0f), {0, 0.5f, -std::sqrt(3.0f) / 2}},
    {"capsule from the side",
     [](SceneObject& o) { o.transform().setPosition({0, 0, 5.5f}); o.addComponent<CapsuleCollider>().setRadius(0.5f); },
     {0, 0.3f, 0}, {0, 0, 1}, 5, {0, 0, -1}},
    {"capsule from above, on its cap",
     [](SceneObject& o) { o.transform().setPosition({0, -6, 0}); o.addComponent<CapsuleCollider>(); },
     {0, 0, 0}, {0, -1, 0}, 5, {0, 1, 0}},
    {"capsule along z, on its cap",
     [](SceneObject& o) {
         o.transform().setPosition({0, 0, 6});
         auto& c = o.addComponent<CapsuleCollider>();
         c.setDirection(2);
         c.setHeight(2);
     },
     {0, 0, 0}, {0, 0, 1}, 5, {0, 0, -1}},
    {"mesh quad", [](SceneObject& o) {
         o.transform().setPosition({0, 0, 5});
         o.addComponent<MeshCollider>().setMesh(std::make_shared<const MeshData>(MeshData::quad(4)));
     },
     {0, 0, 0}, {0, 0, 1}, 5, {0, 0, -1}},
};

TEST_F(QueryTest, RayHitsEachShapeAtItsExactDistanceAndNormal) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        SceneObject& o = w.createObject(c.name);
        o.setTag("Target");
        c.build(o);
        RaycastHit hit;
        ASSERT_TRUE(phys.raycast(c.origin, c.direction * 3.0f, hit)); // direction needs no unit length
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + c.direction * c.distance)), 0, 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-3f);
        EXPECT_EQ(hit.object, &o);
        EXPECT_EQ(hit.collider, o.getComponent<Collider>());
        EXPECT_EQ(hit.tag(), "Target");
        // Within a shorter length the same ray finds nothing.
        EXPECT_FALSE(phys.raycast(c.origin, c.direction, c.distance - 0.01f));
        o.setActive(false);
    }
}

TEST_F(QueryTest, SwitchedOffCollidersAndInactiveObjectsAreNotHit) {
    SceneObject& o = box("Wall", {0, 0, 5}, {2, 2, 1});
    auto& col = *o.getComponent<BoxCollider>();
    ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}));

    col.setEnabled(false);
    EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, 0, 1}));
    col.setEnabled(true);
    EXPECT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}));

    SceneObject& parent = w.createObject("Parent");
    o.setParent(&parent);
    parent.setActive(false);
    EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, 0, 1}));
    parent.setActive(true);
    EXPECT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(QueryTest, LayerMasksAndTriggers) {
    SceneObject& near = box("Near", {0, 0, 3}, {2, 2, 1});
    box("Far", {0, 0, 8}, {2, 2, 1});
    RaycastHit hit;
    near.getComponent<Collider>()->setLayer(kIgnoreRaycastLayer);
    ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Far");
    ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit, kUnlimited, kAllLayers));
    EXPECT_EQ(hit.object->name(), "Near");

    near.getComponent<Collider>()->setLayer(5);
    near.getComponent<Collider>()->setTrigger(true);
    ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Far");
    ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit, kUnlimited, 1u << 5, Triggers::Hit));
    EXPECT_EQ(hit.object->name(), "Near");
}

// A row of crates placed one after another builds a lopsided ray tree; the first ray after
// rebuilds it balanced, and still finds the same crates.
TEST_F(QueryTest, RayTreesAreRebuiltBalancedAfterManyArrivals) {
    std::vector<SceneObject*> row;
    for (int i = 0; i < 256; ++i) row.push_back(&box("Crate" + std::to_string(i), {float(i) * 2, 0, 5}, {1, 1, 1}));
    w.step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({100, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object, row[50]);
    EXPECT_LE(phys.impl().broadphase.rayTreeDepth(), 2 * 8 + 1);
    for (int i : {0, 127, 255}) {
        ASSERT_TRUE(phys.raycast({float(i) * 2, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.object, row[size_t(i)]);
    }
}

// Rays keep what they never see (the ignore-raycast layer) in a tree of their own; an object
// must change trees when its layer changes in the world, and be found where it has moved to.
TEST_F(QueryTest, RaysFollowLayerChangesAndMovesOfObjectsInTheWorld) {
    box("Far", {0, 0, 20}, {2, 2, 1});
    // A rifleman's capsule on a kinematic body, and a crate on a dynamic one.
    SceneObject& man = w.createObject("Man");
    man.transform().setPosition({0, 0, 5});
    man.addComponent<CapsuleCollider>().setHeight(2);
    man.addComponent<RigidBody>().setKinematic(true);
    SceneObject& crate = box("Crate", {3, 5, 5}, {1, 1, 1});
    crate.addComponent<RigidBody>();
    RaycastHit hit;
    auto first = [&](Vec3 from, uint32_t mask = kDefaultRaycastLayers) {
        return phys.raycast(from, {0, 0, 1}, hit, kUnlimited, mask) ? hit.object->name() : std::string("none");
    };
    auto& cap = *man.getComponent<Collider>();
    EXPECT_EQ(first({0, 0, 0}), "Man");
    cap.setLayer(kIgnoreRaycastLayer);
    EXPECT_EQ(first({0, 0, 0}), "Far");
    EXPECT_EQ(first({0, 0, 0}, kAllLayers), "Man");
    EXPECT_EQ(first({0, 0, 0}, 1u << kIgnoreRaycastLayer), "Man");
    cap.setLayer(4);
    EXPECT_EQ(first({0, 0, 0}, 1u << 4), "Man");
    EXPECT_EQ(first({0, 0, 0}, 1u << kIgnoreRaycastLayer), "none");
    cap.setLayer(kIgnoreRaycastLayer);
    EXPECT_EQ(first({0, 0, 0}, 1u << kIgnoreRaycastLayer), "Man");
    cap.setLayer(0);
    EXPECT_EQ(first({0, 0, 0}), "Man");
    // The same for a plain collider that arrives on that layer.
    SceneObject& post = box("Post", {0, 0, 3}, {1, 1, 1});
    post.getComponent<Collider>()->setLayer(kIgnoreRaycastLayer);
    EXPECT_EQ(first({0, 0, 0}), "Man");
    post.getComponent<Collider>()->setLayer(0);
    EXPECT_EQ(first({0, 0, 0}), "Post");
    w.destroy(post);
    w.step(0.02f);

    // The crate falls with nothing under it: rays meet it where the simulation put it.
    EXPECT_EQ(first({3, 5, 0}), "Crate");
    frames(40);
    const float y = crate.transform().position().y;
    ASSERT_LT(y, 3.0f);
    EXPECT_EQ(first({3, 5, 0}), "none");
    EXPECT_EQ(first({3, y, 0}), "Crate");

    // Gone, and its place taken by a new one.
    w.destroy(man);
    w.step(0.02f);
    EXPECT_EQ(first({0, 0, 0}), "Far");
    box("Wall", {0, 0, 10}, {2, 2, 1});
    EXPECT_EQ(first({0, 0, 0}), "Wall");
}

TEST_F(QueryTest, ReshapedAndMovedCollidersAreSeenByTheNextQuery) {
    // A soldier's capsule: standing 2.1 high, crouching 1.6 (centre at half height).
    SceneObject& soldier = w.createObject("Soldier");
    soldier.transform().setPosition({0, 0, 10});
    auto& cap = soldier.addComponent<CapsuleCollider>();
    cap.setRadius(0.3f);
    cap.setHeight(2.1f);
    cap.setCenter({0, 1.05f, 0});
    const Vec3 eye{0, 1.85f, 0};
    ASSERT_TRUE(phys.raycast(eye, {0, 0, 1}));
    cap.setHeight(1.6f);
    cap.setCenter({0, 0.8f, 0});
    EXPECT_FALSE(phys.raycast(eye, {0, 0, 1})); // over the crouching head, same frame
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 0.8f, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.7f, 1e-4f);

    // Moving and scaling the object (through a parent, too) moves the shape.
    SceneObject& group = w.createObject("Group");
    soldier.setParent(&group);
    group.transform().setPosition({3, 0, 0});
    EXPECT_FALSE(phys.raycast({0, 0.8f, 0}, {0, 0, 1}));
    ASSERT_TRUE(phys.raycast({3, 0.8f, 0}, {0, 0, 1}, hit));
    group.transform().setLocalScale({2, 1, 2});
    ASSERT_TRUE(phys.raycast({3, 0.8f, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 20 - 0.6f, 1e-4f); // the soldier stands at z = 20 now, radius 0.6
}

TEST_F(QueryTest, BadInputIsNoHitAndLoggedOncePerKind) {
    box("Wall", {0, 0, 5}, {2, 2, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RaycastHit hit;
    std::vector<RaycastHit> all;
    std::vector<Collider*> found;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, 0, 0}, hit));
        EXPECT_FALSE(phys.raycast({nan, 0, 0}, {0, 0, 1}, hit));
        EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, nan, 1}, hit));
        EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit, nan));
        EXPECT_EQ(phys.raycastAll({0, 0, 0}, {0, 0, 0}, all), 0u);
        EXPECT_FALSE(phys.sphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit));
        EXPECT_FALSE(phys.sphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
        EXPECT_EQ(phys.overlapSphere({0, nan, 5}, 1, found), 0u);
    }
    EXPECT_EQ(w.log().count("zero-length direction"), 1u);
    EXPECT_EQ(w.log().count("NaN"), 1u);
    EXPECT_EQ(w.log().count("radius"), 1u);
    EXPECT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit)); // and the world works on
}

TEST_F(QueryTest, RayCastAllSweepsAndOverlaps) {
    box("A", {0, 0, 8}, {2, 2, 1});
    box("B", {0, 0, 3}, {2, 2, 1});
    box("Aside", {5, 0, 5}, {1, 1, 1});
    std::vector<RaycastHit> all;
    ASSERT_EQ(phys.raycastAll({0, 0, 0}, {0, 0, 1}, all), 2u);
    EXPECT_EQ(all[0].object->name(), "B");
    EXPECT_NEAR(all[0].distance, 2.5f, 1e-4f);
    EXPECT_EQ(all[1].object->name(), "A");
    EXPECT_NEAR(all[1].distance, 7.5f, 1e-4f);
    EXPECT_EQ(phys.raycastAll({0, 0, 0}, {0, 0, 1}, all, 5.0f), 1u);

    // A sphere swept past the side of "B" still grazes it; a ray there misses.
    RaycastHit hit;
    ASSERT_TRUE(phys.sphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "B");
    EXPECT_FALSE(phys.raycast({1.3f, 0, 0}, {0, 0, 1}, 6.0f));
    ASSERT_TRUE(phys.capsuleCast({-3, -1, 5}, {-3, 1, 5}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.object->name(), "Aside");
    EXPECT_NEAR(hit.distance, 7.0f, 2e-3f);

    std::vector<Collider*> found;
    EXPECT_EQ(phys.overlapSphere({0, 0, 5.4f}, 2.5f, found), 2u);
    EXPECT_EQ(phys.overlapSphere({0, 0, 5.5f}, 1.5f, found), 0u);
    ASSERT_EQ(phys.overlapBox({4, 0, 5}, {0.6f, 0.6f, 0.6f}, Quat(1, 0, 0, 0), found), 1u);
    EXPECT_EQ(found[0]->object().name(), "Aside");
}

TEST_F(QueryTest, RayFromTheCameraThroughTheCentreOfTheView) {
    w.screen() = {800, 600};
    SceneObject& camObj = w.createObject("Main Camera");
    camObj.transform().setPosition({0, 2, -10});
    auto& cam = camObj.addComponent<Camera>();
    box("Target", {0, 2, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(phys.raycastViewport(cam, {0.5f, 0.5f}, hit));
    EXPECT_EQ(hit.object->name(), "Target");
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    ASSERT_TRUE(phys.raycastScreen(cam, {400, 300}, hit));
    EXPECT_EQ(hit.object->name(), "Target");
    EXPECT_FALSE(phys.raycastScreen(cam, {10, 10}, hit));
}

TEST_F(QueryTest, DestroyedCollidersLeaveTheWorld) {
    SceneObject& o = box("Crate", {0, 0, 5}, {1, 1, 1});
    SceneObject& other = box("Other", {0, 0, 9}, {1, 1, 1});
    w.destroy(o);
    w.destroy(*other.getComponent<BoxCollider>());
    w.step(0.02f);
    EXPECT_FALSE(phys.raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(phys.colliderCount(), 0u);
}

TEST_F(QueryTest, WorldTrianglesForTheNavigationBuilder) {
    SceneObject& o = box("Floor", {10, 0, 0}, {2, 1, 4}, {2, 1, 1});
    std::vector<Vec3> v;
    std::vector<int> idx;
    o.getComponent<Collider>()->appendWorldTriangles(v, idx);
    ASSERT_EQ(idx.size(), 36u);
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (int i : idx) lo = glm::min(lo, v[size_t(i)]), hi = glm::max(hi, v[size_t(i)]);
    EXPECT_NEAR(glm::length(lo - Vec3(8, -0.5f, -2)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(hi - Vec3(12, 0.5f, 2)), 0, 1e-5f);
    // Faces point outwards: the top triangles' normals are up.
    int up = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vec3 a = v[size_t(idx[t])], b = v[size_t(idx[t + 1])], c = v[size_t(idx[t + 2])];
        if (a.y > 0.4f && b.y > 0.4f && c.y > 0.4f) up += glm::cross(b - a, c - a).y > 0 ? 1 : -1;
    }
    EXPECT_EQ(up, 2);

    // Appends: indices of a second collider point past the first one's vertices.
    SceneObject& s = w.createObject("Ball");
    s.addComponent<SphereCollider>();
    const size_t before = v.size();
    s.getComponent<Collider>()->appendWorldTriangles(v, idx);
    EXPECT_GT(v.size(), before);
    EXPECT_GE(*std::min_element(idx.begin() + 36, idx.end()), int(before));

    EXPECT_TRUE(o.getComponent<Collider>()->isStatic());
    s.addComponent<RigidBody>().setKinematic(true);
    EXPECT_FALSE(s.getComponent<Collider>()->isStatic());
}

// Queries bring Bullet up to date with only the objects that moved since the last one; each
// way of moving a collider, or of bringing back one that moved while it was out, must reach it.
// A box 2 deep at z = 6 first (a ray along +z hits it at 5); the change puts it at z = 10.
struct MoveCase {
    const char* name;
    void (*change)(World&, SceneObject& target, SceneObject& parent);
    float distance; // after the change; negative: no hit
};

const MoveCase kMoves[] = {
    {"moved itself", [](World&, SceneObject& t, SceneObject&) { t.transform().setPosition({0, 0, 10}); }, 9},
    {"its parent moved", [](World&, SceneObject&, SceneObject& p) { p.transform().setPosition({0, 0, 4}); }, 9},
    {"moved as a kinematic body",
     [](World& w, SceneObject& t, SceneObject&) {
         t.addComponent<RigidBody>().setKinematic(true);
         PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}); // bound to its body
         t.transform().setPosition({0, 0, 10});
     },
     9},
    {"moved while switched off, then switched on",
     [](World& w, SceneObject& t, SceneObject&) {
         t.setActive(false);
         EXPECT_FALSE(PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}));
         t.transform().setPosition({0, 0, 10});
         EXPECT_FALSE(PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}));
         t.setActive(true);
     },
     9},
    {"moved while its collider was disabled, then enabled",
     [](World& w, SceneObject& t, SceneObject&) {
         t.getComponent<Collider>()->setEnabled(false);
         PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1});
         t.transform().setPosition({0, 0, 10});
         PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1});
         t.getComponent<Collider>()->setEnabled(true);
     },
     9},
    {"moved, then destroyed",
     [](World& w, SceneObject& t, SceneObject&) {
         t.transform().setPosition({0, 0, 10});
         w.destroy(t);
         w.step(0.02f);
     },
     -1},
};

TEST_F(QueryTest, RaysFollowWhatMovedSinceTheLastQuery) {
    for (const MoveCase& mc : kMoves) {
        SCOPED_TRACE(mc.name);
        SceneObject& parent = w.createObject("Parent");
        SceneObject& target = box("Target", {0, 0, 6}, {2, 2, 2});
        target.setParent(&parent);
        // Something else that moves all the time, so a sync always has work.
        SceneObject& other = box("Other", {5, 0, 0}, {1, 1, 1});
        RaycastHit hit;
        ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 5, 1e-4f);
        mc.change(w, target, parent);
        other.transform().setPosition({6, 0, 0});
        const bool got = phys.raycast({0, 0, 0}, {0, 0, 1}, hit);
        if (mc.distance < 0) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_NEAR(hit.distance, mc.distance, 1e-4f);
            EXPECT_EQ(hit.object, &target);
        }
        w.clearScene();
    }
}

// A nearest-hit ray goes out in growing pieces; the nearest hit must win whichever piece it is
// in, also against a shape met earlier whose own hit lies further on.
TEST_F(QueryTest, NearestHitWhereverItLiesAlongALongRay) {
    struct Case {
        const char* name;
        void (*build)(World&);
        float maxDistance;
        float distance; // negative: no hit
        const char* object;
    };
    auto bigBall = [](World& w) {
        // Its bounds reach back to z = 3.3, its surface meets the ray only at about 10.04.
        SceneObject& o = w.createObject("Ball");
        o.transform().setPosition({0, 7.9f, 11.3f});
        o.addComponent<SphereCollider>().setRadius(8);
    };
    const float ballHit = 11.3f - std::sqrt(64 - 7.9f * 7.9f);
    const Case cases[] = {
        {"a ball whose bounds come first, hit further on", bigBall, kUnlimited, ballHit, "Ball"},
        {"a box behind the ball's bounds but before its surface",
         [](World& w) {
             SceneObject& o = w.createObject("Box");
             o.transform().setPosition({0, 0, 7});
             o.addComponent<BoxCollider>().setSize({2, 2, 2});
             SceneObject& b = w.createObject("Ball");
             b.transform().setPosition({0, 7.9f, 11.3f});
             b.addComponent<SphereCollider>().setRadius(8);
         },
         kUnlimited, 6, "Box"},
        {"a face just on the first piece's end",
         [](World& w) {
             SceneObject& o = w.createObject("Box");
             o.transform().setPosition({0, 0, 5});
             o.addComponent<BoxCollider>().setSize({2, 2, 2});
         },
         kUnlimited, 4, "Box"},
        {"a mesh far out",
         [](World& w) {
             SceneObject& o = w.createObject("Quad");
             o.transform().setPosition({0, 0, 40});
             o.addComponent<MeshCollider>().setMesh(std::make_shared<const MeshData>(MeshData::quad(4)));
         },
         kUnlimited, 40, "Quad"},
        {"far out, beyond the distance asked for",
         [](World& w) {
             SceneObject& o = w.createObject("Box");
             o.transform().setPosition({0, 0, 31});
             o.addComponent<BoxCollider>().setSize({2, 2, 2});
         },
         25, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(w);
        RaycastHit hit;
        const bool got = phys.raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance);
        if (c.distance < 0) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_EQ(hit.object->name(), c.object);
        }
        w.clearScene();
    }
}

} // namespace
} // namespace platform::test
