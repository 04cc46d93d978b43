#include "PhysicsFixture.h"

#include <stdexcept>

namespace platform::test {
namespace {

struct Recorder : Script {
    std::vector<std::string> events;
    bool fail = false;
    void onCollisionEnter(const Contact& c) override {
        events.push_back("collide " + c.otherObject->name());
        if (fail) throw std::runtime_error("hook failed");
    }
    void onTriggerEnter(const Contact& c) override { events.push_back("enter " + c.otherObject->name()); }
    void onTriggerExit(const Contact& c) override { events.push_back("exit " + c.otherObject->name()); }
};

using Events = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
protected:
    SceneObject& ball(Vec3 pos) {
        SceneObject& o = w.createObject("Ball");
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>();
        o.addComponent<RigidBody>();
        return o;
    }
};

TEST_F(ContactTest, CollisionEnterOncePerFirstTouchOnBothObjects) {
    SceneObject& fl = floor();
    auto& floorLog = fl.addComponent<Recorder>();
    SceneObject& b = ball({0, 2, 0});
    auto& ballLog = b.addComponent<Recorder>();
    auto& second = b.addComponent<Recorder>();
    ballLog.fail = true; // a failing hook is logged; the others still run
    frames(100);         // falls, lands, rests
    EXPECT_EQ(ballLog.events, Events{"collide Floor"});
    EXPECT_EQ(second.events, Events{"collide Floor"});
    EXPECT_EQ(floorLog.events, Events{"collide Ball"});
    EXPECT_EQ(w.log().count("hook failed in Component.onCollisionEnter on \"Ball\""), 1u);

    // Apart, then together again: a second first touch.
    b.transform().setPosition({0, 3, 0});
    frames(100);
    EXPECT_EQ(floorLog.events, (Events{"collide Ball", "collide Ball"}));
}

TEST_F(ContactTest, TriggersReportEnterAndExit) {
    floor();
    SceneObject& zone = box("Zone", {0, 3, 0}, {4, 1, 4});
    zone.getComponent<Collider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<Recorder>();
    SceneObject& b = ball({0, 6, 0});
    auto& ballLog = b.addComponent<Recorder>();
    frames(150); // falls through the zone onto the floor
    EXPECT_EQ(zoneLog.events, (Events{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.events, (Events{"enter Zone", "exit Zone", "collide Floor"}));
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
}

// Kinematic bodies and static colliders never push one another, so they report no collision
// (and a crowd of them costs no contact tests); triggers still see them come and go, also a
// collider made a trigger while the body already stands in it.
TEST_F(ContactTest, KinematicBodiesTouchOnlyWhatCanRespond) {
    SceneObject& fl = floor();
    auto& floorLog = fl.addComponent<Recorder>();
    auto kinematic = [&](const char* name, Vec3 at) -> Recorder& {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<CapsuleCollider>().setRadius(0.4f);
        o.addComponent<RigidBody>().setKinematic(true);
        return o.addComponent<Recorder>();
    };
    Recorder& a = kinematic("A", {0, 0.5f, 0}); // sunk into the floor and into B
    Recorder& b = kinematic("B", {0.5f, 0.5f, 0});
    SceneObject& post = box("Post", {0.5f, 0.5f, 0.5f}, {0.5f, 2, 0.5f}); // in B too
    auto& postLog = post.addComponent<Recorder>();
    SceneObject& zone = box("Zone", {-3, 0.5f, 0}, {1, 1, 1});
    zone.getComponent<Collider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<Recorder>();
    frames(10);
    EXPECT_TRUE(floorLog.events.empty());
    EXPECT_TRUE(postLog.events.empty());
    EXPECT_TRUE(b.events.empty());

    a.transform().setPosition({-3, 0.5f, 0});
    frames(5);
    EXPECT_EQ(a.events, Events{"enter Zone"});
    EXPECT_EQ(zoneLog.events, Events{"enter A"});
    post.getComponent<Collider>()->setTrigger(true);
    frames(5);
    EXPECT_EQ(b.events, Events{"enter Post"});
    EXPECT_EQ(postLog.events, Events{"enter B"});

    // A dynamic ball still lands on the floor and on the kinematic body.
    SceneObject& ball1 = ball({6, 3, 0});
    SceneObject& stand = w.createObject("Stand");
    stand.transform().setPosition({6, 1, 0});
    stand.addComponent<BoxCollider>().setSize({1, 0.2f, 1});
    stand.addComponent<RigidBody>().setKinematic(true);
    frames(100);
    EXPECT_NEAR(ball1.transform().position().y, 1.6f, 0.05f);
    EXPECT_EQ(floorLog.events, Events{});
}

TEST_F(ContactTest, SwitchedOffCollidersTouchNothing) {
    SceneObject& fl = floor();
    auto& floorLog = fl.addComponent<Recorder>();
    fl.getComponent<Collider>()->setEnabled(false);
    SceneObject& b = ball({0, 2, 0});
    frames(50);
    EXPECT_TRUE(floorLog.events.empty());
    EXPECT_LT(b.transform().position().y, -1); // fell through
    // Switched back on, the floor is there again (and the ball, below it, stays below).
    fl.getComponent<Collider>()->setEnabled(true);
    b.transform().setPosition({0, 2, 0});
    b.getComponent<RigidBody>()->setVelocity({0, 0, 0});
    frames(100);
    EXPECT_EQ(floorLog.events, Events{"collide Ball"});
}

TEST_F(ContactTest, ControllerMovesReportTriggers) {
    floor();
    SceneObject& zone = box("Pickup", {3, 1, 0}, {1, 2, 1});
    zone.getComponent<Collider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<Recorder>();
    SceneObject& p = w.createObject("Player");
    auto& cc = p.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    auto& playerLog = p.addComponent<Recorder>();
    for (int i = 0; i < 60; ++i) {
        cc.move({0.1f, -0.2f, 0}); // walks through the pickup
        if (i == 25) {
            EXPECT_EQ(zoneLog.events, Events{"enter Player"});
        }
    }
    EXPECT_EQ(zoneLog.events, (Events{"enter Player", "exit Player"}));
    EXPECT_EQ(playerLog.events, (Events{"enter Pickup", "exit Pickup"}));
    EXPECT_NEAR(p.transform().position().x, 6, 1e-3f); // triggers do not block
}

} // namespace
} // namespace platform::test
