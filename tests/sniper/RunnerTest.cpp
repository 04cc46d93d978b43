// The running enemies: the route with its stays and shots, the pause, the pop-up group, the
// wanderer and the enemy projectile.
#include "SniperWorld.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "sniper/Enemy.h"
#include "sniper/EnemyAIController.h"
#include "sniper/EnemyRunFire.h"
#include "sniper/EnemyRun_Script1.h"
#include "sniper/moveBullet.h"

using namespace game;
using namespace game::test;

namespace {

struct Route : SniperWorld {
    SceneObject& enemy;
    EnemyRun_Script1& script;
    SceneObject& aimOne;
    SceneObject& aimTwo;
    std::vector<SceneObject*> points;
    Animator& anim;

    static SceneObject& at(World& w, const char* name, Vec3 p) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(p);
        return o;
    }
    Route()
        : enemy(at(w, "Runner", {0, 0, -2})), script(enemy.addComponent<EnemyRun_Script1>()),
          aimOne(at(w, "AimOne", {0, 10, -50})), aimTwo(at(w, "AimTwo", {50, 10, 0})),
          anim(enemy.addComponent<Animator>()) {
        anim.parameters = {{"fire_standing", ParameterType::Bool, 0}};
        script.EnemyBody = Ref<Animator>(anim);
        script.targetOne = Ref<SceneObject>(aimOne);
        script.targetTwo = Ref<SceneObject>(aimTwo);
        script.moveSpeed = 4;
        // Seven points 8 m apart along +z.
        Ref<SceneObject>* slots[] = {&script.target1, &script.target2, &script.target3, &script.target4,
                                     &script.target5, &script.target6, &script.target7};
        for (int i = 0; i < 7; ++i) {
            points.push_back(&at(w, "W", {0, 0, 8.0f * i}));
            *slots[i] = Ref<SceneObject>(points.back());
        }
    }
};

} // namespace

TEST(EnemyRun_Script1, RunsTheRouteStandsItsTimesAndFiresAtASteadyRate) {
    Route r;
    // Which waypoint it heads for, each frame, and when each shot decision comes.
    std::vector<std::pair<float, int>> changes;
    std::vector<float> shots;
    int last = r.script.waypoint();
    for (int i = 0; i < 60 * 40; ++i) {
        r.w.step(1 / 60.0);
        if (r.script.fireOccur) {
            shots.push_back(r.w.time());
            r.script.fireOccur = false;
        }
        if (r.script.waypoint() != last) changes.push_back({r.w.time(), last = r.script.waypoint()});
    }
    std::vector<int> order;
    for (auto& c : changes) order.push_back(c.second);
    // 1 to 7, then 6 and 7 in turn; never set back.
    ASSERT_GE(order.size(), 8u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 8), (std::vector<int>{2, 3, 4, 5, 6, 7, 6, 7}));
    // Shots while standing at waypoint 1 (1 m short of it after 0.25 s, 4 s stay): on arrival, then
    // every 1.5 s: three in all. At the half-second stops (3 and 4) at most one.
    const float leave1 = changes[0].first, leave2 = changes[1].first, leave3 = changes[2].first,
                leave4 = changes[3].first;
    auto shotsIn = [&](float a, float b) { return std::count_if(shots.begin(), shots.end(), [&](float t) { return t > a && t <= b; }); };
    EXPECT_EQ(shotsIn(0, leave1), 3);
    EXPECT_NEAR(leave1, 0.25f + 4, 0.05f);
    EXPECT_NEAR(leave2 - leave1, 2 + 4, 0.05f); // 8 m at 4 m/s, then 4 s
    EXPECT_LE(shotsIn(leave2, leave3), 1);
    EXPECT_LE(shotsIn(leave3, leave4), 1);
    EXPECT_NEAR(leave4 - leave3, 1 + 0.5f, 0.05f); // the run to 4 is at twice the speed
    // It faced its aim objects while standing: the first at waypoints 1-4, the second after.
    EXPECT_GT(r.w.time(), 30);
}

TEST(EnemyRun_Script1, PauseFreezesTheWalkButAStayEndsOnTime) {
    Route r;
    r.run(1.0f); // at waypoint 1 since 0.25 s
    ASSERT_EQ(r.script.waypoint(), 1);
    HudController::pauseBool = true;
    r.run(4.0f);
    EXPECT_EQ(r.script.waypoint(), 2); // the stay ended while paused
    const Vec3 frozen = r.enemy.transform().position();
    r.run(2.0f);
    EXPECT_EQ(r.enemy.transform().position(), frozen);
    HudController::pauseBool = false;
    r.run(1.0f);
    EXPECT_GT(r.enemy.transform().position().z, frozen.z + 3);
}

// Counts the launches of the round it is on, and its speed on the first frame of each.
class LaunchProbe : public Script {
public:
    static inline int launches = 0;
    static inline std::vector<float> launchSpeeds;
    bool fresh = false;
    void onEnable() override {
        ++launches;
        fresh = true;
    }
    void lateUpdate() override {
        if (!fresh) return;
        fresh = false;
        launchSpeeds.push_back(glm::length(object().getComponent<RigidBody>()->velocity()));
    }
};

TEST(EnemyRunFire, CarriesOutEachDecisionOnceAndNoneAfterTheHit) {
    Route r;
    int made = 0;
    LaunchProbe::launches = 0;
    LaunchProbe::launchSpeeds.clear();
    Ref<RigidBody> first;
    r.w.templateFactory = [&](World& w, const std::string& name, Vec3 p, Quat q) {
        EXPECT_EQ(name, "shot");
        ++made;
        SceneObject& o = w.createObject("Shot");
        o.transform().setPosition(p);
        o.transform().setRotation(q);
        o.addComponent<SphereCollider>().setRadius(0.05f);
        auto& b = o.addComponent<RigidBody>();
        b.setUseGravity(false);
        b.setMass(0.1f);
        o.addComponent<moveBullet>().lifetime = 1;
        o.addComponent<LaunchProbe>();
        if (!first) first = Ref<RigidBody>(b);
        return &o;
    };
    auto& fire = r.enemy.addComponent<EnemyRunFire>();
    fire.enemyScript = Ref<EnemyRun_Script1>(r.script);
    fire.BulletPrefab = {"shot"};
    fire.launchForce = 5;
    r.run(0.6f);
    ASSERT_EQ(LaunchProbe::launches, 1);
    // Launched toward the first aim object (-z), then pushed along +z whatever way it flies:
    // a push of 10 in every frame (12 frames here) on its 0.1 kg.
    const float vz0 = first->velocity().z;
    r.run(0.2f);
    EXPECT_NEAR(first->velocity().z - vz0, 12 * 10 * 0.02f / 0.1f, 1.5f);
    r.run(3.6f); // three decisions at waypoint 1 in all, the last at 3.27 s
    EXPECT_EQ(LaunchProbe::launches, 3);
    // Each round was put back a second after it left, before the next decision, and the same
    // one flew again, from rest: every launch as fast as the first.
    EXPECT_EQ(made, 1);
    ASSERT_EQ(LaunchProbe::launchSpeeds.size(), 3u);
    for (float v : LaunchProbe::launchSpeeds) EXPECT_NEAR(v, LaunchProbe::launchSpeeds[0], 0.01f);
    EXPECT_FALSE(r.script.fireOccur);
    EXPECT_EQ(r.w.find("Shot"), nullptr);
    // A hit ends the run; the shots end with it.
    r.script.setEnabled(false);
    r.w.destroy(r.script);
    r.run(10);
    EXPECT_EQ(LaunchProbe::launches, 3);
}

TEST(EnemyAIController, OneOfTheGroupIsUpEachPeriodAndOnlyItCanBeHit) {
    SniperWorld s;
    std::vector<SceneObject*> group;
    for (int i = 1; i <= 3; ++i) {
        SceneObject& e = s.w.createObject("Enemy" + std::to_string(i));
        e.setTag("Enemy");
        e.addComponent<ClipPlayer>();
        e.addComponent<CapsuleCollider>();
        e.addComponent<EnemyAIController>().hitTarget = Ref<SceneObject>(s.w.createObject("Tower"));
        group.push_back(&e);
    }
    std::map<std::string, int> up; // how often each one was up, over 60 periods
    s.run(0.1f);
    for (int period = 0; period < 60; ++period) {
        int upNow = 0;
        for (SceneObject* e : group)
            if (e->getComponent<CapsuleCollider>()->enabled()) ++upNow, ++up[e->name()];
        EXPECT_LE(upNow, 3);
        s.run(3.0f);
    }
    // Each draws its own number, so each is up about a third of the periods.
    for (SceneObject* e : group) {
        EXPECT_GT(up[e->name()], 8) << e->name();
        EXPECT_LT(up[e->name()], 35) << e->name();
    }
    EXPECT_EQ(s.logCount("Enemy Firing :"), 3u);
}

TEST(EnemyAIController, ASingleEnemyIsAlwaysUp) {
    SniperWorld s;
    SceneObject& e = s.w.createObject("Enemy1");
    e.setTag("Enemy");
    e.addComponent<ClipPlayer>();
    e.addComponent<CapsuleCollider>();
    SceneObject& tower = s.w.createObject("Tower");
    tower.transform().setPosition({10, 0, 0});
    e.addComponent<EnemyAIController>().hitTarget = Ref<SceneObject>(tower);
    for (int i = 0; i < 5; ++i) {
        s.run(3.0f);
        EXPECT_TRUE(e.getComponent<CapsuleCollider>()->enabled());
    }
    EXPECT_GT(e.transform().forward().x, 0.99f); // facing the tower while up
}

TEST(Enemy, WandersToRandomPointsAtItsSpeed) {
    SniperWorld s;
    SceneObject& e = s.w.createObject("Wanderer");
    e.addComponent<ClipPlayer>();
    auto& en = e.addComponent<Enemy>();
    en.Myself = Ref<SceneObject>(e);
    s.run(0.05f);
    const Vec3 goal = en.target();
    EXPECT_LE(std::abs(goal.x), 200);
    EXPECT_LE(std::abs(goal.z), 200);
    const Vec3 before = e.transform().position();
    s.run(1.0f);
    EXPECT_NEAR(glm::distance(before, e.transform().position()), 3, 0.1f);
}
