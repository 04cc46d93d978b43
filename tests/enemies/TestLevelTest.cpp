// The patrol of the level "Test" against Green, with both placed directly: where its line of
// fire lands on the real soldier and what that does to his health.
#include "LevelFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 60.0f;

class TestLevel : public enemytest::LevelFixture {
protected:
    TestLevel() : LevelFixture("Test") { frames(3); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(kDt);
    }
    SceneObject& object(const char* name) {
        SceneObject* o = w().find(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
};

// The soldiers' movement capsules are a little wider than the models' own "PlayerSoldier"
// capsules at the enemies' firing height and stand round them; enemy rays must pass through
// them (an untagged hit and the rifleman only aims), so the level keeps them on the
// ignore-raycast layer.
TEST_F(TestLevel, MovementCapsulesStayOutOfTheLineOfFire) {
    for (const char* name : {"Third Person Control (Green)", "Third Person Control (Brown)"}) {
        SceneObject* ctl = w().findAny(name);
        ASSERT_NE(ctl, nullptr) << name;
        auto* cc = ctl->getComponent<CharacterController>();
        ASSERT_NE(cc, nullptr) << name;
        EXPECT_EQ(cc->layer(), kIgnoreRaycastLayer) << name;
    }
}

} // namespace
