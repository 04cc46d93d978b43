// The sniper kit: the gun's count and scope, the bullet's flight and sweeps, the look.
#include "platform/core/World.h"
#include "platform/gui/UiLabel.h"
#include "platform/kits/FirstPersonLook.h"
#include "platform/kits/Gun.h"
#include "platform/kits/HitReceiver.h"
#include "platform/kits/KitTypes.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Rifle.h"
#include "platform/kits/RifleBullet.h"
#include "platform/kits/ScopeMath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counts the hits its collider takes.
struct CountingReceiver : HitReceiver {
    int hits = 0;
    Vec3 lastPoint{0};
    void onHit(const RaycastHit& hit, RifleBullet&) override {
        ++hits;
        lastPoint = hit.point;
    }
};

struct Range {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    SceneObject& player;
    Camera& cam;
    Gun& gun;
    Rifle& rifle;
    UiLabel& label;

    static SceneObject& makePlayer(World& w) {
        SceneObject& p = w.createObject("Player");
        p.setTag("Player");
        return p;
    }
    static Camera& makeEye(World& w, SceneObject& player) {
        SceneObject& e = w.createObject("Eye", &player);
        e.setTag("MainCamera");
        return e.addComponent<Camera>();
    }
    Range()
        : player(makePlayer(w)), cam(makeEye(w, player)), gun(player.addComponent<Gun>()),
          rifle(w.createObject("Rifle", &player).addComponent<Rifle>()),
          label(w.createObject("Bullets").addComponent<UiLabel>()) {
        registerPhysicsTypes(reg);
        registerKitTypes(reg);
        w.addService(phys);
        gun.rifles.push_back(Ref<Rifle>(rifle));
        gun.bulletLbl = Ref<UiLabel>(label);
        gun.camera = Ref<Camera>(cam);
        rifle.fireInterval = 1;
    }
    ~Range() { Gun::fireAllowed = nullptr; }
    SceneObject& wall(Vec3 at, Vec3 size) {
        SceneObject& o = w.createObject("Wall");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    void run(float seconds, double dt = 1.0 / 60) {
        for (int i = 0, n = int(std::lround(seconds / dt)); i < n; ++i) w.step(dt);
    }
};

} // namespace

TEST(Gun, EachShotTakesOneBulletAndTheCountNeverGoesBelowZero) {
    Range r;
    Gun::totalBullets = 2;
    r.run(0.1f);
    EXPECT_EQ(r.label.text, "02");
    r.gun.Fire();
    EXPECT_EQ(Gun::totalBullets, 1);
    EXPECT_EQ(r.label.text, "01");
    r.gun.Fire(); // the bolt is still being worked
    EXPECT_EQ(Gun::totalBullets, 1);
    r.run(1.1f);
    r.gun.Fire();
    EXPECT_EQ(Gun::totalBullets, 0);
    r.run(1.1f);
    r.gun.Fire(); // none left: no shot
    EXPECT_EQ(Gun::totalBullets, 0);
    EXPECT_EQ(r.gun.shotsFired, 2);
    EXPECT_EQ(r.label.text, "00");
}

TEST(Gun, HoldsFireWhileTheMissionSaysSo) {
    Range r;
    Gun::totalBullets = 5;
    static bool allowed = false;
    Gun::fireAllowed = [] { return allowed; };
    r.run(0.1f);
    r.gun.Fire();
    EXPECT_EQ(Gun::totalBullets, 5);
    allowed = true;
    r.gun.Fire();
    EXPECT_EQ(Gun::totalBullets, 4);
}

TEST(Gun, ZoomSetsTheViewButtonsAndLookSensitivity) {
    Range r;
    auto& look = r.player.addComponent<FirstPersonLook>();
    look.sensitivityX = 9, look.sensitivityY = 7;
    SceneObject& in = r.w.createObject("ZoomIn");
    SceneObject& out = r.w.createObject("ZoomOut");
    SceneObject& overlay = r.w.createObject("Scope");
    r.gun.ZoomInButton = Ref<SceneObject>(in);
    r.gun.ZoomOutButton = Ref<SceneObject>(out);
    r.gun.ZoomOuter = Ref<SceneObject>(overlay);
    r.run(0.05f);
    EXPECT_FALSE(overlay.activeSelf());
    r.gun.ZoomIn();
    EXPECT_TRUE(r.gun.zoomed);
    EXPECT_NEAR(r.cam.fieldOfView, 5, 1e-3);
    EXPECT_FALSE(in.activeSelf());
    EXPECT_TRUE(out.activeSelf() && overlay.activeSelf());
    EXPECT_EQ(look.sensitivityX, 4);
    EXPECT_EQ(look.sensitivityY, 4);
    r.gun.ZoomOut();
    EXPECT_FALSE(r.gun.zoomed);
    EXPECT_NEAR(r.cam.fieldOfView, 60, 1e-3);
    EXPECT_TRUE(in.activeSelf());
    EXPECT_FALSE(out.activeSelf() || overlay.activeSelf());
}

TEST(ScopeMath, FieldOfViewRunsFromOpenToZoomedByEqualMagnificationSteps) {
    EXPECT_NEAR(scopeFieldOfView(60, 5, 0), 60, 1e-3);
    EXPECT_NEAR(scopeFieldOfView(60, 5, 1), 5, 1e-3);
    EXPECT_NEAR(scopeFieldOfView(60, 5, 2), 5, 1e-3); // clamped
    auto mag = [](float s) { return 1 / std::tan(scopeFieldOfView(60, 5, s) * 0.5f * kDeg2Rad); };
    EXPECT_NEAR(mag(0.5f) / mag(0), mag(1) / mag(0.5f), 1e-3);
    EXPECT_NEAR(mag(0.25f) / mag(0), mag(0.5f) / mag(0.25f), 1e-3);
}

TEST(RifleBullet, FollowsTheFallingCurveAndEndsAfterItsLifetime) {
    Range r;
    auto& b = r.w.createObject("Bullet").addComponent<RifleBullet>();
    b.speed = 100;
    b.lifetime = 1;
    r.run(0.02f);
    b.launch({0, 10, 0}, {0, 0, 1});
    r.run(0.5f);
    // At most one fixed step ahead of the frame's time, on the curve: z = v t, y = y0 - g t^2 / 2.
    const Vec3 p = b.transform().position();
    const float t = p.z / 100;
    EXPECT_NEAR(t, 0.5f, 0.021f);
    EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f * t * t, 1e-3);
    EXPECT_LT(b.transform().forward().y, 0); // nose down along the flight
    Ref<RifleBullet> alive(&b);
    r.run(0.6f);
    EXPECT_FALSE(alive.raw());
}

// A 2 cm wall 300 m away in the path of a 900 m/s bullet: one fixed step covers 18 m, so a
// test of the bullet's positions alone would jump it. The same wall at any frame rate.
TEST(RifleBullet, ThinWallStopsItAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 240.0, 7.0}) {
        SCOPED_TRACE(fps);
        Range r;
        SceneObject& wall = r.wall({0, 0, 300}, {10, 10, 0.02f});
        auto& rec = wall.addComponent<CountingReceiver>();
        auto& b = r.w.createObject("Bullet").addComponent<RifleBullet>();
        b.speed = 900;
        b.gravityScale = 0;
        r.run(0.05f, 1 / fps);
        b.launch({0, 0, 0}, {0, 0, 1});
        r.run(1.0f, 1 / fps);
        EXPECT_EQ(rec.hits, 1);
        EXPECT_NEAR(rec.lastPoint.z, 299.99f, 1e-2);
    }
}

TEST(RifleBullet, HitsWhatItsFallingPathMeetsNotWhatTheSightLineMeets) {
    // Aimed level at a target 400 m off, a 300 m/s bullet drops 8.7 m: it passes under a bar
    // on the sight line and strikes a board below it.
    Range r;
    SceneObject& bar = r.wall({0, 0, 400}, {4, 1, 1});
    auto& barHits = bar.addComponent<CountingReceiver>();
    SceneObject& board = r.wall({0, -9, 401}, {4, 4, 0.1f});
    auto& boardHits = board.addComponent<CountingReceiver>();
    auto& b = r.w.createObject("Bullet").addComponent<RifleBullet>();
    b.speed = 300;
    b.lifetime = 3;
    r.run(0.02f);
    b.launch({0, 0, 0}, {0, 0, 1});
    RaycastHit predicted;
    float flight = 0;
    ASSERT_TRUE(b.predict(predicted, flight));
    EXPECT_EQ(predicted.object, &board);
    r.run(2.0f);
    EXPECT_EQ(barHits.hits, 0);
    EXPECT_EQ(boardHits.hits, 1);
    const float t = 400.95f / 300;
    EXPECT_NEAR(boardHits.lastPoint.y, -0.5f * 9.81f * t * t, 0.02f);
    EXPECT_NEAR(flight, t, 1e-3);
}

TEST(Ragdoll, TakesTheTargetsPoseFallsInOnePieceAndGoesWithTheTarget) {
    Range r;
    r.wall({0, -0.5f, 0}, {40, 1, 40}); // the ground
    SceneObject& target = r.w.createObject("Target");
    target.transform().setPosition({0, 0, 5});
    SceneObject& torso = r.w.createObject("Torso", &target);
    torso.transform().setLocalPosition({0, 1.3f, 0});
    SceneObject& leg = r.w.createObject("Leg", &target);
    leg.transform().setLocalPosition({0, 0.5f, 0});
    torso.transform().setLocalEulerAngles({0, 30, 0});
    auto& doll = target.addComponent<Ragdoll>();
    doll.ragdollTemplate = {"doll"};
    // The ragdoll: flat bones, the leg hanging from the torso at the hip (0.9 m up).
    r.w.templateFactory = [](World& w, const std::string&, Vec3 p, Quat q) {
        SceneObject& root = w.createObject("Doll");
        root.transform().setPosition(p);
        root.transform().setRotation(q);
        SceneObject& t = w.createObject("Torso", &root);
        t.addComponent<BoxCollider>().setSize({0.4f, 0.6f, 0.25f});
        auto& tb = t.addComponent<RigidBody>();
        tb.setMass(30);
        SceneObject& l = w.createObject("Leg", &root);
        l.addComponent<BoxCollider>().setSize({0.15f, 0.8f, 0.15f});
        l.addComponent<RigidBody>().setMass(10);
        auto& j = l.addComponent<Joint>();
        j.connectedBody = Ref<RigidBody>(tb);
        j.anchor = {0, 0.4f, 0};
        return &root;
    };
    r.run(0.1f);
    SceneObject* made = doll.replace({4000, 0, 0}, torso.transform().position());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(doll.replace({}, {}), made); // once only
    EXPECT_FALSE(target.activeInHierarchy());
    SceneObject* t = made->findChild("Torso");
    SceneObject* l = made->findChild("Leg");
    ASSERT_TRUE(t && l);
    EXPECT_LT(glm::distance(t->transform().position(), Vec3(0, 1.3f, 5)), 1e-4f);
    EXPECT_NEAR(t->transform().eulerAngles().y, 30, 1e-2);

    r.run(2.0f);
    EXPECT_TRUE(l->getComponent<Joint>()->holding());
    EXPECT_GT(t->transform().position().x, 0.3f);  // pushed along the hit
    EXPECT_LT(t->transform().position().y, 1.0f);  // and fallen
    // The hip, 0.4 m below the torso's middle and at the top of the leg, is still one point.
    const Vec3 hipOnLeg = l->transform().transformPoint({0, 0.4f, 0});
    const Vec3 hipOnTorso = t->transform().transformPoint({0, -0.4f, 0});
    EXPECT_LT(glm::distance(hipOnLeg, hipOnTorso), 0.02f);
    Ref<SceneObject> alive(made);
    r.w.destroy(target);
    r.run(0.05f);
    EXPECT_FALSE(alive.raw());
}
