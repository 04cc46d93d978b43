#include "PhysicsFixture.h"

namespace platform::test {
namespace {

class RigidBodyTest : public PhysicsFixture {
protected:
    RigidBody& ball(Vec3 pos, float radius = 0.5f) {
        SceneObject& o = w.createObject("Ball");
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().setRadius(radius);
        return o.addComponent<RigidBody>();
    }
};

TEST_F(RigidBodyTest, FallsAtTheFixedStepAndComesToRestOnTheFloor) {
    floor();
    RigidBody& b = ball({0, 5, 0});
    frames(25);
    // Bullet integrates velocity first: after n steps the drop is g dt^2 n(n+1)/2.
    EXPECT_NEAR(b.transform().position().y, 5 - 9.81f * 0.02f * 0.02f * 25 * 26 / 2, 1e-3f);
    EXPECT_NEAR(b.velocity().y, -9.81f * 0.5f, 1e-3f);
    frames(150);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(b.velocity()), 0, 0.05f);

    // Gravity is the world's; without useGravity the body floats.
    phys.setGravity({0, 0, 0});
    b.transform().setPosition({0, 3, 0});
    b.setVelocity({0, 0, 0});
    frames(10);
    EXPECT_NEAR(b.transform().position().y, 3, 1e-4f);
    phys.setGravity({0, -9.81f, 0});
    b.setUseGravity(false);
    frames(10);
    EXPECT_NEAR(b.transform().position().y, 3, 1e-4f);
}

TEST_F(RigidBodyTest, ForcesImpulsesAndDrag) {
    RigidBody& b = ball({0, 0, 0});
    b.setUseGravity(false);
    b.setMass(2);
    b.addForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(b.velocity().x, 2, 1e-5f);
    b.addForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_NEAR(b.velocity().z, 3, 1e-5f);
    b.setVelocity({0, 0, 0});
    // A continuous force lasts one step; pushing every step for a second gives F t / m.
    for (int i = 0; i < 50; ++i) {
        b.addForce({0, 10, 0});
        frames(1);
    }
    EXPECT_NEAR(b.velocity().y, 5, 1e-3f);
    frames(10); // and stops when no longer pushed
    EXPECT_NEAR(b.velocity().y, 5, 1e-3f);

    b.setDrag(5);
    frames(10);
    EXPECT_NEAR(b.velocity().y, 5 * std::pow(1 - 5 * 0.02f, 10.0f), 1e-2f);
}

TEST_F(RigidBodyTest, FrozenAxesDoNotMoveUnderImpulses) {
    using C = RigidBodyConstraints;
    struct Case {
        uint32_t freeze;
        Vec3 moves; // 1 where the body may move
    };
    for (const Case c : {Case{C::FreezePositionX | C::FreezePositionZ, {0, 1, 0}},
                         Case{C::FreezePositionY, {1, 0, 1}}, Case{C::FreezePosition, {0, 0, 0}}}) {
        SCOPED_TRACE(c.freeze);
        RigidBody& b = ball({0, 10, 0});
        b.setUseGravity(false);
        b.setConstraints({c.freeze | C::FreezeRotation});
        const Quat q0 = b.transform().rotation();
        for (int i = 0; i < 5; ++i) {
            b.addForce({3, -2, 1}, ForceMode::Impulse);
            b.addTorque({5, 5, 5}, ForceMode::Impulse);
            frames(2);
        }
        b.setVelocity({1, 1, 1});
        frames(2);
        const Vec3 p = b.transform().position() - Vec3(0, 10, 0);
        for (int axis = 0; axis < 3; ++axis) {
            if (c.moves[axis] == 0) EXPECT_EQ(p[axis], 0) << "axis " << axis;
            else EXPECT_NE(p[axis], 0) << "axis " << axis;
        }
        EXPECT_NEAR(glm::abs(glm::dot(b.transform().rotation(), q0)), 1, 1e-6f);
        w.destroy(b.object());
        frames(1);
    }
}

TEST_F(RigidBodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    floor();
    SceneObject& pusher = box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    RigidBody& k = pusher.addComponent<RigidBody>();
    k.setKinematic(true);
    SceneObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.addComponent<RigidBody>();
    frames(10);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-6f); // no gravity for kinematic bodies
    for (int i = 0; i < 50; ++i) {
        pusher.transform().translate({0.04f, 0, 0}, true);
        frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0, 1e-5f);
    EXPECT_GT(crate.transform().position().x, 0.9f);
    // Rays see the kinematic body where the game put it.
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 0.5f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object, &pusher);

    // Moving a dynamic body from a script puts it there (it keeps its speed).
    crate.transform().setPosition({10, 3, 10});
    frames(1);
    EXPECT_NEAR(crate.transform().position().x, 10, 0.1f);
    EXPECT_LT(crate.transform().position().y, 3);
}

// A body whose object is rescaled and moved in one go: the collider's shape is rebuilt while
// the body still holds the old one; the body must be rebound before it is placed.
TEST_F(RigidBodyTest, RescaledAndMovedBodyIsRebuiltBeforeItIsPlaced) {
    SceneObject& o = w.createObject("Mover");
    o.addComponent<SphereCollider>().setRadius(0.5f);
    o.addComponent<RigidBody>().setKinematic(true);
    frames(1);
    for (int i = 1; i <= 5; ++i) {
        o.transform().setLocalScale(Vec3(1 + 0.25f * i));
        o.transform().setPosition({float(i), 0, 0});
        RaycastHit hit;
        ASSERT_TRUE(phys.raycast({float(i), 10, 0}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, 0.5f * (1 + 0.25f * i), 1e-3);
    }
}

// A 5 cm ball at 600 m/s covers 12 m a step: it jumps a 10 cm wall unless it is swept.
TEST_F(RigidBodyTest, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
    for (bool swept : {false, true}) {
        SCOPED_TRACE(swept);
        SceneObject& wall = box("Wall", {0, 0, 30}, {10, 10, 0.1f});
        SceneObject& ball = w.createObject("Ball");
        ball.addComponent<SphereCollider>().setRadius(0.05f);
        auto& b = ball.addComponent<RigidBody>();
        b.setUseGravity(false);
        b.setMass(0.1f);
        b.setContinuousCollision(swept);
        b.setVelocity({0, 0, 600});
        frames(10);
        EXPECT_EQ(ball.transform().position().z < 30, swept);
        w.destroy(wall);
        w.destroy(ball);
        frames(1);
    }
}

} // namespace
} // namespace platform::test
