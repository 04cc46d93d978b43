// Targets: damage and death on Status, the head and body receivers, the help box's presets.
#include "SniperWorld.h"
#include "platform/gui/Gui.h"
#include "platform/kits/BulletCamera.h"
#include "sniper/EnemyRun_Script1.h"
#include "sniper/Hit_Body.h"
#include "sniper/Hit_Head.h"
#include "sniper/HowTo.h"

using namespace game;
using namespace game::test;

namespace {

// A bullet from 50 m in front, level, straight at a point.
RifleBullet& shoot(SniperWorld& s, Vec3 at, int damage = 34) {
    auto& b = s.w.createObject("Bullet").addComponent<RifleBullet>();
    b.damage = damage;
    b.hitForce = 300;
    // Without gravity the path stays level over the 50 m, so the bullet arrives at the very height
    // it was aimed at.
    b.gravityScale = 0;
    b.launch(at - Vec3(0, 0, 50), {0, 0, 1});
    return b;
}

} // namespace

TEST(Status, DamageInjuresOrKillsAndCountsEachHit) {
    // A target starts with 100 hp and the log line shows hp divided by 100, so a hit of 34 leaves
    // 66 and logs 0.66. Hp may go below zero: 102 leaves -2.
    struct Case {
        std::vector<int> hits;
        int hp;
        bool injured, die, removed;
        const char* log;
    } cases[] = {
        {{50}, 50, true, false, false, "2 hit:0.5"},
        {{34}, 66, true, false, false, "2 hit:0.66"}, // alive: injured, not the death pose
        {{102}, -2, false, true, true, "2 hit:-0.02"},
        {{60, 60}, -20, true, true, true, "2 hit:-0.2"},
        {{100, 34}, 0, false, true, true, "2 hit:0"}, // the second hit finds it dead: no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        SniperWorld s;
        auto t = s.target("T");
        // One entry here and the index 0 passed to ApplyDamage make each killing case a removing
        // one as well.
        t.status.deadbody = {Ref<SceneObject>(t.root)};
        s.run(0.05f);
        for (int d : c.hits) t.status.ApplyDamage(d, {0, 0, 300}, 0);
        EXPECT_EQ(t.status.hp, c.hp);
        EXPECT_EQ(t.anim.getBool("injured"), c.injured);
        EXPECT_EQ(t.anim.getBool("die"), c.die);
        EXPECT_EQ(s.logCount(c.log), 1u);
        // Only {100, 34} hits a target that is already dead, and that hit must not count. In {60,
        // 60} the first hit leaves 40 hp, so the second still lands on a live target and both
        // count.
        const int counted = c.hp == 0 ? 1 : int(c.hits.size());
        EXPECT_EQ(t.status.bodyShot, counted);
        EXPECT_EQ(s.hits.text, "0" + std::to_string(counted));
        Ref<SceneObject> alive(&t.root);
        // The two runs bracket the delay before a body goes: it must still be there 4.9 s after
        // the hit and be gone by 5.1 s.
        s.run(4.9f);
        EXPECT_TRUE(alive.raw());
        s.run(0.2f);
        EXPECT_EQ(!alive.raw(), c.removed);
    }
}

TEST(Status, AHitEndsTheRunAndStandsTheTargetUpOnTheGround) {
    SniperWorld s;
    auto t = s.target("T", {4, 3, 7});
    t.root.transform().setEulerAngles({20, 70, 10});
    // The hit removes this component, so the reference must not be used once damage has been
    // applied; the test asks the object for it instead.
    auto& run = t.root.addComponent<EnemyRun_Script1>();
    s.run(0.05f);
    t.status.ApplyDamage(10, {}, 0);
    s.run(0.05f);
    EXPECT_EQ(t.root.getComponent<EnemyRun_Script1>(), nullptr);
    (void)run;
    const Vec3 p = t.root.transform().position(), e = t.root.transform().eulerAngles();
    // Only the height is replaced, 3 by the ground's 0.26, while x and z stay. Likewise pitch and
    // roll go to zero and the heading of 70 degrees is kept.
    EXPECT_NEAR(p.y, 0.26f, 1e-5);
    EXPECT_NEAR(p.x, 4, 1e-5);
    EXPECT_NEAR(p.z, 7, 1e-5);
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(e.y, 70, 1e-2);
}

TEST(Status, DeathIndexDecidesWhetherTheBodyIsRemoved) {
    // index -> removed, for a deadbody list of two entries and of one.
    struct Case {
        // A body is removed when the index names an entry, that is 0 <= index < entries. With two
        // entries 0 and 1 remove and 2 does not; an empty list or an index of -1 leaves the body
        // lying.
        int entries, index;
        bool removed;
    } cases[] = {{2, 0, true}, {2, 1, true}, {2, 2, false}, {1, 0, true}, {1, 1, false}, {0, 0, false}, {2, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, index " << c.index);
        SniperWorld s;
        auto t = s.target("T");
        // The entries all refer to the same root, so the outcome depends on whether the index is
        // in range and not on which entry it picks.
        for (int i = 0; i < c.entries; ++i) t.status.deadbody.emplace_back(&t.root);
        s.run(0.05f);
        t.status.ApplyDamage(200, {}, c.index);
        Ref<SceneObject> alive(&t.root);
        s.run(5.2f);
        EXPECT_EQ(!alive.raw(), c.removed);
    }
}

TEST(HitReceivers, HeadTakesThreeTimesTheDamageAndCountsLiveHeadsOnly) {
    SniperWorld s;
    auto a = s.target("A");
    auto b = s.target("B", {3, 0.26f, 0});
    for (auto* t : {&a, &b}) t->head.addComponent<Hit_Head>().headLabl = Ref<UiLabel>(s.heads);
    SceneObject& plain = s.w.createObject("Dummy");
    plain.transform().setPosition({-3, 1.7f, 0});
    plain.addComponent<SphereCollider>().setRadius(0.15f);
    plain.addComponent<Hit_Head>().headLabl = Ref<UiLabel>(s.heads);
    s.run(0.05f);
    EXPECT_EQ(a.head.getComponent<Hit_Head>()->impactLifetime, 10);

    // The head triples the damage: 34 * 3 = 102 takes the target from 100 to -2, a kill with one
    // bullet. The push is the bullet's hitForce of 300 along its flight direction.
    shoot(s, a.head.transform().position(), 34);
    s.run(0.5f);
    EXPECT_EQ(a.status.hp, -2);
    EXPECT_EQ(a.status.lastPush, Vec3(0, 0, 300));
    EXPECT_EQ(HudController::TotalHeadShots, 1);
    EXPECT_EQ(s.heads.text, "01");
    // A head without a Status still counts; a dead head does not.
    shoot(s, plain.transform().position());
    // This target died from the first shot, so of these two bullets only the one at the dummy
    // raises the total, from 1 to 2.
    shoot(s, a.head.transform().position());
    s.run(0.5f);
    EXPECT_EQ(HudController::TotalHeadShots, 2);
    EXPECT_EQ(a.status.bodyShot, 1);
    // 10 * 3 = 30 leaves 70 hp: a head hit need not kill to count as a head shot.
    shoot(s, b.head.transform().position(), 10);
    s.run(0.5f);
    EXPECT_EQ(b.status.hp, 70);
    EXPECT_EQ(HudController::TotalHeadShots, 3);
    EXPECT_EQ(s.heads.text, "03");
    EXPECT_EQ(s.hits.text, "01"); // the label shows the count of the target hit last
}

TEST(HitReceivers, BodyPassesTheBulletsDamageWithARandomDeathIndex) {
    // Over many kills with one deadbody entry, only index 0 removes: about half the bodies stay.
    SniperWorld s;
    std::vector<Ref<SceneObject>> roots;
    for (int i = 0; i < 40; ++i) {
        // The targets stand 2 m apart and their body spheres have a radius of 0.3 m, so each
        // bullet meets its own target. The head sphere begins at 1.55 m, above the shot at 1.1 m.
        auto t = s.target("T" + std::to_string(i), {i * 2.0f, 0.26f, 0});
        t.status.deadbody = {Ref<SceneObject>(t.root)};
        SceneObject& body = s.w.createObject("Body", &t.root);
        body.transform().setLocalPosition({0, 1.1f, 0});
        body.addComponent<SphereCollider>().setRadius(0.3f);
        body.addComponent<Hit_Body>();
        roots.emplace_back(&t.root);
    }
    s.run(0.05f);
    for (auto& r : roots) shoot(s, r->transform().position() + Vec3(0, 1.1f, 0), 100);
    s.run(0.5f);
    for (auto& r : roots) EXPECT_EQ(r->getComponent<Status>()->hp, 0);
    s.run(5.5f);
    const auto left = std::count_if(roots.begin(), roots.end(), [](auto& r) { return r.raw() != nullptr; });
    // With even odds 40 bodies leave 20 on average, with a standard deviation of about 3.2.
    // Accepting 9 to 31 is some 3.5 deviations either way, so a chance failure is rare while a
    // fixed index would still be caught.
    EXPECT_GT(left, 8);
    EXPECT_LT(left, 32);
}

TEST(HowTo, FCyclesThePresetsAndWrapsToRandom) {
    SniperWorld s;
    Gui gui(s.w);
    s.w.addService(gui);
    auto& cam = s.w.createObject("BulletCam").addComponent<BulletCamera>();
    cam.presets.resize(2);
    auto& howTo = s.w.createObject("Help").addComponent<HowTo>();
    s.run(0.05f);
    std::vector<std::string> names;
    std::vector<int> indices;
    for (int i = 0; i < 4; ++i) {
        // The key goes down for one frame and up for the next, so each round of the loop is a
        // fresh press.
        s.w.input().setKey(Key::F, true);
        s.run(1 / 60.0f);
        s.w.input().setKey(Key::F, false);
        s.run(1 / 60.0f);
        names.push_back(howTo.presetName());
        indices.push_back(cam.presetIndex);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Preset 0", "Preset 1", "Random Presets", "Preset 0"}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, -1, 0}));
    // The Gui is declared after the world and is destroyed first, so it has to be taken out of the
    // services before the test ends.
    s.w.removeService(gui);
}
