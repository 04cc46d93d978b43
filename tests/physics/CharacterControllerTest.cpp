#include "PhysicsFixture.h"

namespace platform::test {
namespace {

constexpr float kDt = 0.02f;
constexpr float kGravityStep = -9.81f * kDt;

class CharacterControllerTest : public PhysicsFixture {
protected:
    // Feet at `feet`; the capsule (radius 0.5, height 2) stands on the object's position.
    CharacterController& player(Vec3 feet) {
        SceneObject& o = w.createObject("Player");
        o.setTag("Player");
        o.transform().setPosition(feet);
        auto& cc = o.addComponent<CharacterController>();
        cc.setCenter({0, 1, 0});
        return cc;
    }
    static Vec3 feet(const CharacterController& cc) { return cc.transform().position(); }
    // Lets the player settle on the ground.
    void settle(CharacterController& cc, int n = 20) {
        for (int i = 0; i < n; ++i) cc.move({0, kGravityStep, 0});
    }
};

TEST_F(CharacterControllerTest, StandsOnTheFloorAtSkinHeightWithoutSinking) {
    floor();
    auto& cc = player({0, 3, 0});
    float lowest = INFINITY, highest = -INFINITY;
    for (int i = 0; i < 400; ++i) {
        w.step(kDt);
        cc.move({i > 200 ? 0.05f : 0.0f, kGravityStep, 0}); // stand, then walk
        if (i >= 100) lowest = std::min(lowest, feet(cc).y), highest = std::max(highest, feet(cc).y);
    }
    EXPECT_NEAR(lowest, cc.skinWidth, 1e-3f);
    EXPECT_NEAR(highest, cc.skinWidth, 1e-3f);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_EQ(cc.collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(feet(cc).x, 0.05f * 199, 1e-3f);
    EXPECT_NEAR(cc.velocity().x, 0.05f / kDt, 1e-2f);

    // A fall far faster than the capsule is tall does not tunnel through the floor.
    cc.transform().setPosition({0, 30, 0});
    cc.move({0, -50, 0});
    EXPECT_NEAR(feet(cc).y, cc.skinWidth, 1e-3f);
    EXPECT_TRUE(cc.isGrounded());

    // simpleMove falls under the world's gravity and lands too.
    cc.transform().setPosition({0, 2, 0});
    EXPECT_FALSE(cc.simpleMove({0, 0, 0}));
    for (int i = 0; i < 100; ++i) w.step(kDt), cc.simpleMove({1, 0, 0});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(feet(cc).y, cc.skinWidth, 1e-3f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
    floor();
    box("Wall", {2, 1, 0}, {1, 2, 40}); // face at x = 1.5
    auto& cc = player({0, 0.1f, 0});
    settle(cc);
    for (int i = 0; i < 30; ++i) cc.move({0.1f, kGravityStep, 0.1f});
    EXPECT_LE(feet(cc).x, 1.0f);
    EXPECT_GE(feet(cc).x, 1.0f - cc.skinWidth - 1e-3f);
    EXPECT_NEAR(feet(cc).z, 3.0f, 1e-3f); // no speed lost along the wall
    EXPECT_TRUE(any(cc.collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsStepsLowerThanItsStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.35f, false}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        floor();
        SceneObject& step = box("Step", {3, c.height / 2, 0}, {4, c.height, 10}); // front face at x = 1
        auto& cc = player({0, 0.1f, 0});
        ASSERT_FLOAT_EQ(cc.stepOffset, 0.3f);
        settle(cc);
        for (int i = 0; i < 60; ++i) cc.move({0.05f, kGravityStep, 0});
        if (c.climbs) {
            EXPECT_NEAR(feet(cc).x, 3.0f, 1e-3f);
            EXPECT_NEAR(feet(cc).y, c.height + cc.skinWidth, 1e-3f);
        } else {
            EXPECT_LT(feet(cc).x, 0.6f); // stopped at the edge
            EXPECT_NEAR(feet(cc).y, cc.skinWidth, 1e-3f);
        }
        EXPECT_TRUE(cc.isGrounded());
        w.destroy(step);
        w.destroy(cc.object());
        w.destroy(*w.find("Floor"));
        w.step(kDt);
    }
}

TEST_F(CharacterControllerTest, SlopesSteeperThanTheLimitAreWalls) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        floor();
        // A big box tilted about z whose top face rises from the floor at x = 1.
        SceneObject& ramp = w.createObject("Ramp");
        const Quat q = angleAxis(c.degrees, {0, 0, 1});
        ramp.transform().setRotation(q);
        ramp.transform().setPosition(Vec3(1, 0, 0) - q * Vec3(0, 5, 0));
        ramp.addComponent<BoxCollider>().setSize({10, 10, 10});
        auto& cc = player({0, 0.1f, 0});
        settle(cc);
        for (int i = 0; i < 80; ++i) cc.move({0.05f, kGravityStep, 0});
        if (c.climbs) EXPECT_GT(feet(cc).y, 1.0f);
        else EXPECT_LT(feet(cc).y, cc.skinWidth + 1e-3f);
        w.destroy(ramp);
        w.destroy(cc.object());
        w.destroy(*w.find("Floor"));
        w.step(kDt);
    }
}

TEST_F(CharacterControllerTest, NeverEndsInsideStaticGeometry) {
    floor();
    box("Crate", {0, 0.5f, 0}, {2, 1, 2}); // top at 1
    auto& cc = player({0.5f, 0.4f, 0});    // put into the crate by the game
    cc.move({0, kGravityStep, 0});
    EXPECT_GE(feet(cc).y, 1.0f - 1e-3f);
    std::vector<Collider*> inside;
    const ColliderShape s = cc.worldShape();
    phys.overlapSphere(s.center - Vec3(0, s.halfHeight, 0), s.radius - 1e-3f, inside);
    std::erase(inside, &cc);
    EXPECT_TRUE(inside.empty());

    // Growing taller about its centre pushes the capsule up out of the crate it stands on.
    settle(cc);
    cc.setHeight(2.8f);
    cc.move({0, kGravityStep, 0});
    const ColliderShape grown = cc.worldShape();
    EXPECT_GE(grown.center.y - grown.halfHeight - grown.radius, 1.0f - 1e-3f);
}

TEST_F(CharacterControllerTest, IsAColliderForRaysAndDoesNothingWhenSwitchedOff) {
    floor();
    auto& cc = player({0, 0.1f, 0});
    settle(cc);
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cc);
    EXPECT_EQ(hit.tag(), "Player");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    cc.setEnabled(false);
    const Vec3 before = feet(cc);
    EXPECT_EQ(cc.move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(feet(cc), before);
    EXPECT_FALSE(phys.raycast({0, 1, -5}, {0, 0, 1}, hit, 10, kAllLayers));
}

TEST_F(CharacterControllerTest, IgnoresTheCollidersOfItsOwnModel) {
    floor();
    auto& cc = player({0, 0.1f, 0});
    SceneObject& model = w.createObject("PlayerSolider", &cc.object());
    model.setTag("PlayerSoldier");
    auto& body = model.addComponent<CapsuleCollider>();
    body.setCenter({0, 1, 0});
    settle(cc);
    for (int i = 0; i < 10; ++i) cc.move({0.1f, kGravityStep, 0});
    EXPECT_NEAR(feet(cc).x, 1.0f, 1e-3f);
    // The model went along: rays find its capsule (or the controller's, the same shape) there.
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({1, 1, -5}, {0, 0, 1}, hit, kUnlimited, kAllLayers));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

} // namespace
} // namespace platform::test
