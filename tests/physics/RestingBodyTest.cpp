// Kinematic bodies that stand still rest: Bullet no longer steps them or refreshes their boxes.
// Everything that meets them must still find them where they are, at once when they move again.
#include "PhysicsFixture.h"

#include "platform/physics/BulletState.h"

namespace platform::test {
namespace {

struct TriggerLog : Script {
    std::vector<std::string> events;
    void onTriggerEnter(const Contact& c) override { events.push_back("enter " + c.otherObject->name()); }
    void onTriggerExit(const Contact& c) override { events.push_back("exit " + c.otherObject->name()); }
};
using Events = std::vector<std::string>;

class RestingBodyTest : public PhysicsFixture {
protected:
    // A rifleman's stand-in: a kinematic capsule 2 m tall with its feet at `at`.
    SceneObject& soldier(const std::string& name, Vec3 at) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<CapsuleCollider>();
        c.setRadius(0.4f);
        c.setHeight(2);
        c.setCenter({0, 1, 0});
        o.addComponent<RigidBody>().setKinematic(true);
        return o;
    }
    SceneObject& ball(Vec3 at) {
        SceneObject& o = w.createObject("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().setRadius(0.25f);
        o.addComponent<RigidBody>();
        return o;
    }
    // Bodies Bullet steps, and leaves in its broadphase's set of moving leaves.
    int moving() { return phys.impl().world.movingBodies(); }
    int movingLeaves() { return phys.impl().broadphase.m_sets[0].m_leaves; }
    bool hitAt(Vec3 from, Vec3 dir, SceneObject& o, float distance) {
        RaycastHit h;
        return phys.raycast(from, dir, h) && h.object == &o && std::abs(h.distance - distance) < 1e-3f;
    }
};

// A crowd standing still costs Bullet nothing per step; whoever moves is stepped again until
// he has stood still for a step, and bodies leaving the world in either state leave no gap.
TEST_F(RestingBodyTest, StillKinematicBodiesLeaveTheStepUntilTheyMove) {
    floor();
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(&soldier("S" + std::to_string(i), {float(i % 8), 0, float(i / 8)}));
    SceneObject& b = ball({15, 1, 0});
    frames(5);
    EXPECT_EQ(moving(), 1); // the ball
    EXPECT_LE(movingLeaves(), 1);

    // Turning on the spot keeps an upright capsule's shape and box: stepped, but its leaf
    // stays put.
    const btCollisionShape* shape = activeObject(*crowd[17]->getComponent<Collider>())->getCollisionShape();
    for (float yaw : {90.0f, 37.5f, 123.4f, -71.3f}) {
        crowd[17]->transform().setEulerAngles({0, yaw, 0});
        frames(1);
        EXPECT_EQ(moving(), 2);
        EXPECT_LE(movingLeaves(), 1);
    }
    EXPECT_EQ(activeObject(*crowd[17]->getComponent<Collider>())->getCollisionShape(), shape);
    EXPECT_TRUE(hitAt({1, 5, 2}, {0, -1, 0}, *crowd[17], 3));
    frames(2);
    crowd[3]->transform().setPosition({3, 0, -5});
    frames(1);
    EXPECT_EQ(moving(), 2);
    EXPECT_LE(movingLeaves(), 2);
    frames(2);
    EXPECT_EQ(moving(), 1);

    // Out of the world while resting and while awake: the others are still stepped and found.
    crowd[5]->transform().setPosition({5, 0, -5});
    frames(1);
    w.destroyImmediate(*crowd[5]);
    w.destroyImmediate(*crowd[0]);
    crowd[12]->transform().setPosition({12, 0, -5});
    frames(1);
    EXPECT_EQ(moving(), 2);
    EXPECT_TRUE(hitAt({12, 1, -10}, {0, 0, 1}, *crowd[12], 4.6f));
    frames(2);
    EXPECT_EQ(moving(), 1);
    frames(30);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.03f); // fell and lies on the floor
}

// Moved after resting, a body is where rays look for it before any step, and triggers see it
// come and go; resting in a trigger is not leaving it.
TEST_F(RestingBodyTest, ARestingBodyMovedIsMetAtItsNewPlaceAtOnce) {
    floor();
    SceneObject& zone = box("Zone", {10, 1, 0}, {2, 2, 2});
    zone.getComponent<Collider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<TriggerLog>();
    SceneObject& s = soldier("Soldier", {0, 0.1f, 0}); // clear of the floor
    frames(5);
    ASSERT_EQ(moving(), 0);
    EXPECT_TRUE(hitAt({0, 1, -5}, {0, 0, 1}, s, 4.6f));

    s.transform().setPosition({10, 0.1f, 0});
    EXPECT_TRUE(hitAt({10, 1, -5}, {0, 0, 1}, s, 4.6f));
    EXPECT_FALSE(phys.raycast({0, 1, -5}, {0, 0, 1}));
    frames(1);
    EXPECT_EQ(zoneLog.events, Events{"enter Soldier"});
    frames(20); // rests in the zone
    EXPECT_EQ(moving(), 0);
    EXPECT_EQ(zoneLog.events, Events{"enter Soldier"});

    // A second soldier walks into a resting kinematic trigger and out again.
    s.getComponent<Collider>()->setTrigger(true);
    auto& soldierLog = s.addComponent<TriggerLog>();
    SceneObject& other = soldier("Other", {14, 0, 0});
    frames(5);
    other.transform().setPosition({10.5f, 0, 0});
    frames(3);
    other.transform().setPosition({14, 0, 0});
    frames(3);
    EXPECT_EQ(soldierLog.events, (Events{"enter Other", "exit Other"}));
}

// What lies on a resting body is held by it; when it moves away, sinks or shrinks, what lay
// on it falls.
TEST_F(RestingBodyTest, ADynamicBodyOnARestingStandFallsWhenTheStandGoes) {
    floor();
    SceneObject& stand = w.createObject("Stand");
    stand.transform().setPosition({0, 1, 0});
    auto& top = stand.addComponent<BoxCollider>();
    top.setSize({1, 0.2f, 1});
    stand.addComponent<RigidBody>().setKinematic(true);
    SceneObject& b = ball({0, 2, 0});
    frames(100);
    ASSERT_EQ(moving(), 1);
    EXPECT_NEAR(b.transform().position().y, 1.35f, 0.02f);

    top.setSize({1, 0.2f, 1}); // written again unchanged: it still holds the ball
    top.setCenter({0, -0.4f, 0});              // the top sinks to 0.7 m
    frames(50);
    EXPECT_NEAR(b.transform().position().y, 0.95f, 0.02f);

    stand.transform().setPosition({-3, 1, 0}); // pulled away sideways: the ball drops
    frames(60);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(b.transform().position().x, 0, 0.05f);
}

// Crouching reshapes the capsule where the body stands: rays meet the new shape before any
// step, and the body keeps its place among Bullet's objects (it is not taken out and back).
TEST_F(RestingBodyTest, ACrouchingSoldierIsReshapedInPlace) {
    floor();
    SceneObject& s = soldier("Soldier", {0, 0, 0});
    soldier("Neighbour", {3, 0, 0});
    frames(5);
    const btCollisionObject* body = activeObject(*s.getComponent<Collider>());
    ASSERT_NE(body, nullptr);
    const int index = body->getWorldArrayIndex();
    auto& capsule = *s.getComponent<CapsuleCollider>();
    for (int i = 0; i < 3; ++i) {
        capsule.setHeight(1.2f);
        capsule.setCenter({0, 0.6f, 0});
        EXPECT_FALSE(phys.raycast({0, 1.6f, -5}, {0, 0, 1})); // over his head
        EXPECT_TRUE(hitAt({0, 0.6f, -5}, {0, 0, 1}, s, 4.6f));
        frames(3);
        capsule.setHeight(2);
        capsule.setCenter({0, 1, 0});
        EXPECT_TRUE(hitAt({0, 1.6f, -5}, {0, 0, 1}, s, 4.6f));
        frames(3);
    }
    EXPECT_EQ(activeObject(*s.getComponent<Collider>()), body);
    EXPECT_EQ(body->getWorldArrayIndex(), index);
    EXPECT_EQ(moving(), 0);
}

// Touching dynamic bodies are still solved together while the world around them changes: a
// stack stands while resting soldiers leave (the bodies' places in Bullet's lists move) and
// while one of its boxes is held kinematic for a moment.
TEST_F(RestingBodyTest, AStackStandsAmongRestingBodiesThatComeAndGo) {
    floor();
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < 12; ++i) crowd.push_back(&soldier("S" + std::to_string(i), {float(i), 0, 5}));
    std::vector<RigidBody*> stack;
    for (int i = 0; i < 3; ++i) {
        SceneObject& b = box("Box" + std::to_string(i), {0, 0.5f + i, 0}, {1, 1, 1});
        stack.push_back(&b.addComponent<RigidBody>());
    }
    frames(50);
    for (int i : {0, 4, 11}) w.destroyImmediate(*crowd[size_t(i)]);
    frames(20);
    stack[1]->setKinematic(true);
    frames(25);
    EXPECT_NEAR(stack[2]->transform().position().y, 2.5f, 0.05f); // held by the kinematic box
    stack[1]->setKinematic(false);
    soldier("Late", {3, 0, -3});
    frames(50);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = stack[size_t(i)]->transform().position();
        EXPECT_NEAR(p.y, 0.5f + i, 0.05f);
        EXPECT_NEAR(p.x, 0, 0.02f);
        EXPECT_NEAR(glm::length(stack[size_t(i)]->velocity()), 0, 0.05f);
    }
    EXPECT_EQ(moving(), 3);
}

} // namespace
} // namespace platform::test
