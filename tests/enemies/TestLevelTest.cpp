// The patrol of the level "Test" against Green, with both placed directly: where its line of
// fire lands on the real soldier and what that does to his health.
#include "app/GameTypes.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "squad/enemies/EnemyAI.h"
#include "squad/enemies/EnemyPatrolAI.h"
#include "squad/health/PlayerHealth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 60.0f;

class TestLevel : public ::testing::Test {
protected:
    TestLevel() {
        std::string dir = ::testing::TempDir() + "testlevelXXXXXX";
        if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        dataDir = dir;
        EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        o.dataDir = dataDir;
        engine = std::make_unique<Engine>(o, [](Registry& r) { squad::registerGameTypes(r); });
        engine->loadScene("Test");
        frames(3);
    }
    ~TestLevel() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    World& w() { return engine->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(kDt);
    }
    SceneObject& object(const char* name) {
        SceneObject* o = w().find(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
    // Green standing by the headquarters' west wall, the patrol stopped at its east point:
    // about 15 m apart, inside its attack distance, nothing in between.
    void placeGreenAndPatrol() {
        // The checkpoint guard would have Green in his sights there too.
        w().destroy(object("Marine_Troop_rifle_Static"));
        object("Third Person Control (Green)").transform().setPosition({7.5f, 0.02f, 6.6f});
        object("Marine_Troop_rifle_Patrol").transform().setPosition({2, 0, 20.5f});
        PhysicsWorld::of(w()).sync();
    }
    // What the patrol's line of fire meets now (its ray as the script casts it).
    SceneObject* lineOfFire() {
        Transform& t = object("Marine_Troop_rifle_Patrol").transform();
        RaycastHit hit;
        if (!PhysicsWorld::of(w()).raycast(t.position() + Vec3(0, game::EnemyAI::kRayHeight, 0), t.forward(), hit))
            return nullptr;
        return hit.object;
    }

    std::string dataDir;
    std::unique_ptr<Engine> engine;
};

// The soldiers' movement capsules are a little wider than the models' own "PlayerSoldier"
// capsules at the enemies' firing height and stand round them; enemy rays must pass through
// them, so the level keeps them on the ignore-raycast layer.
TEST_F(TestLevel, PatrolFifteenMetresAwayHitsAndDrainsGreen) {
    // Until content/scenes/Test.json puts them there itself.
    for (const char* name : {"Third Person Control (Green)", "Third Person Control (Brown)"}) {
        SceneObject* ctl = w().findAny(name);
        ASSERT_NE(ctl, nullptr) << name;
        auto* cc = ctl->getComponent<CharacterController>();
        ASSERT_NE(cc, nullptr) << name;
        cc->setLayer(kIgnoreRaycastLayer);
    }
    placeGreenAndPatrol();
    frames(60); // activation, the turn toward Green and the 0.5 s aim
    ASSERT_EQ(lineOfFire(), &object("PlayerSolider"));
    const float before = game::PlayerHealthGreen::myHealth;
    frames(100);
    EXPECT_NEAR(before - game::PlayerHealthGreen::myHealth, 23.0f, 0.05f);
    EXPECT_TRUE(object("Marine_Troop_rifle_Patrol").getComponent<game::EnemyAI>()->muzzleFlash->activeSelf());
}

// As the level stands the movement capsule takes the patrol's fire: an untagged hit, so the
// patrol only aims and Green loses nothing.
TEST_F(TestLevel, MovementCapsuleInTheLineOfFireShieldsGreen) {
    auto* cc = object("Third Person Control (Green)").getComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    cc->setLayer(0);
    placeGreenAndPatrol();
    frames(60);
    ASSERT_EQ(lineOfFire(), &object("Third Person Control (Green)"));
    frames(100);
    EXPECT_EQ(game::PlayerHealthGreen::myHealth, 1000.0f);
}

// The north patrol, still patrolling at the start, with Green put behind it (out of its forward
// ray) at the given distance: the next frame decides by distance alone.
TEST_F(TestLevel, PatrolSwitchesToCombatJustInsideThirtyMetres) {
    SceneObject& patrol = object("Marine_Troop_rifle_Patrol");
    ASSERT_FALSE(patrol.getComponent<game::EnemyAI>()->enabled()) << "starts in patrol";
    struct Case { float distance; bool combat; };
    for (Case c : {Case{30.0f, false}, Case{29.9f, true}}) {
        SCOPED_TRACE(c.distance);
        Transform& control = object("Third Person Control (Green)").transform();
        Transform& model = object("PlayerSolider").transform();
        const Vec3 offset = model.position() - control.position();
        Transform& p = patrol.transform();
        const float dy = model.position().y - p.position().y;
        Vec3 back = -p.forward();
        back.y = 0;
        back = glm::normalize(back);
        // Straight behind it, the patrol's 2.5 cm walk in that frame only takes it further away.
        const float flat = std::sqrt(c.distance * c.distance - dy * dy);
        control.setPosition(p.position() + back * flat + Vec3(0, dy, 0) - offset);
        PhysicsWorld::of(w()).sync();
        EXPECT_NEAR(glm::distance(model.position(), p.position()), c.distance, 1e-3f);
        frames(1);
        EXPECT_EQ(patrol.getComponent<game::EnemyAI>()->enabled(), c.combat);
        EXPECT_EQ(patrol.getComponent<game::EnemyPatrolAI>()->enabled(), !c.combat);
    }
}

} // namespace
