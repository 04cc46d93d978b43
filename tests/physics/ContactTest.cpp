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
