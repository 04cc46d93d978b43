// The sniper kit: the gun's count and scope, the bullet's flight and sweeps, the look.
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiLabel.h"
#include "platform/gui/UiRect.h"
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
#include "platform/settings/PlayerOptions.h"
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// Counts the hits its collider takes.
struct CountingReceiver : HitReceiver {
    int hits = 0;
    Vec3 lastPoint{0};
    bool bulletShown = false; // the bullet's object was still active when the hit came
    void onHit(const RaycastHit& hit, RifleBullet& b) override {
        ++hits;
        lastPoint = hit.point;
        bulletShown = b.object().activeInHierarchy();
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

TEST(Gun, ABulletThatLandedWaitsForTheNextShotAndFliesItAfresh) {
    Range r;
    int made = 0;
    r.w.templateFactory = [&](World& w, const std::string&, Vec3, Quat) {
        ++made;
        SceneObject& o = w.createObject("Bullet");
        o.addComponent<RifleBullet>();
        return &o;
    };
    r.rifle.bulletTemplate = {"round"};
    r.rifle.muzzleSpeed = 200;
    SceneObject& wall = r.wall({0, 0, 50}, {10, 10, 1});
    auto& rec = wall.addComponent<CountingReceiver>();
    Gun::totalBullets = 5;
    r.run(0.1f);
    r.gun.Fire();
    RifleBullet* first = r.gun.lastBullet();
    ASSERT_TRUE(first);
    r.run(0.5f);
    EXPECT_EQ(rec.hits, 1);
    EXPECT_TRUE(rec.bulletShown) << "what it strikes sees the bullet as it flew";
    EXPECT_TRUE(first->hitSomething);
    EXPECT_EQ(r.gun.lastBullet(), nullptr) << "landed: no bullet in flight";
    EXPECT_FALSE(first->object().activeSelf());

    r.run(0.6f); // the bolt is worked
    r.gun.Fire();
    ASSERT_EQ(r.gun.lastBullet(), first);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(first->object().activeSelf());
    EXPECT_FALSE(first->hitSomething) << "nothing of the last flight is left";
    EXPECT_TRUE(first->hitObject.empty());
    r.run(0.5f);
    EXPECT_EQ(rec.hits, 2);
    EXPECT_EQ(r.gun.lastBullet(), nullptr);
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

namespace {
// A touch screen of 1920 x 1080 with the GUI service, so the look can see the HUD's buttons.
struct LookRange : Range {
    Gui gui{w};
    FirstPersonLook& look;
    SceneObject& head;
    LookRange() : look(player.addComponent<FirstPersonLook>()), head(*cam.object().parent()->findChild("Eye")) {
        w.addService(gui);
        registerGuiTypes(reg);
        look.head = Ref<SceneObject>(head);
        look.minimumY = -30;
        look.maximumY = 20;
        // A button in the lower right corner (top-left origin: 1620..1820 x 780..980).
        SceneObject& b = w.createObject("Fire");
        auto& r = b.addComponent<UiRect>();
        r.anchor = TextAlignment::LowerRight;
        r.offset = {-100, -100};
        r.size = {200 * 720.0f / 1080, 200 * 720.0f / 1080};
        b.addComponent<UiButton>();
        w.step(1.0 / 60);
    }
    ~LookRange() { w.removeService(gui); }
    void drag(int finger, Vec2 from, Vec2 by, int steps = 10, bool mouse = false) {
        w.input().setFinger(finger, true, from, mouse);
        w.step(1.0 / 60);
        for (int i = 1; i <= steps; ++i) {
            w.input().setFinger(finger, true, from + by * (float(i) / steps), mouse);
            w.step(1.0 / 60);
        }
        w.input().setFinger(finger, false, from + by, mouse);
        w.step(1.0 / 60);
    }
};
} // namespace

TEST(FirstPersonLook, FingersOffTheButtonsTurnTheViewWithinThePitchLimits) {
    LookRange r;
    // 1080 px of drag at sensitivity 4 and the open view turns 100 degrees.
    r.drag(0, {400, 500}, {540, 0});
    EXPECT_NEAR(r.look.yaw, 50, 0.5f);
    EXPECT_NEAR(r.player.transform().eulerAngles().y, 50, 0.5f);
    r.drag(0, {400, 300}, {0, 1080});
    EXPECT_NEAR(r.look.pitch, 20, 1e-3); // limited
    EXPECT_GT(r.head.transform().forward().y, 0.3f);
    r.drag(0, {400, 900}, {0, -1080});
    EXPECT_NEAR(r.look.pitch, -30, 1e-3);
    // A finger that went down on the fire button does not turn, even sliding off it.
    const float yaw = r.look.yaw;
    r.drag(1, {1720, 200}, {-800, 0});
    EXPECT_NEAR(r.look.yaw, yaw, 1e-3);
    // Scoped to 5 degrees the same drag turns twelve times less.
    r.gun.ZoomIn();
    r.drag(0, {400, 500}, {540, 0});
    EXPECT_NEAR(r.look.yaw - yaw, 50.0f / 12, 0.1f);
}

TEST(Gun, MouseClickFiresRightButtonTogglesWheelZoomsAndQSwitches) {
    LookRange r;
    Gun::totalBullets = 5;
    auto& heavy = r.w.createObject("Heavy", &r.player).addComponent<Rifle>();
    r.gun.rifles.push_back(Ref<Rifle>(heavy));
    r.w.step(1.0 / 60);
    // A click fires; a drag with the mouse turns instead.
    r.drag(0, {600, 500}, {0, 0}, 2, true);
    EXPECT_EQ(Gun::totalBullets, 4);
    r.w.step(1.5);
    r.drag(0, {600, 500}, {300, 0}, 5, true);
    EXPECT_EQ(Gun::totalBullets, 4);
    // A click on a HUD button is the button's.
    r.drag(0, {1720, 200}, {0, 0}, 2, true);
    EXPECT_EQ(Gun::totalBullets, 4);

    r.w.input().setMouseButton(MouseButton::Right, true);
    r.w.step(1.0 / 60);
    r.w.input().setMouseButton(MouseButton::Right, false);
    r.w.step(1.0 / 60);
    EXPECT_TRUE(r.gun.zoomed);
    EXPECT_NEAR(r.cam.fieldOfView, 5, 1e-3);
    r.w.input().addScroll(-5); // half way back
    r.w.step(1.0 / 60);
    EXPECT_NEAR(r.gun.zoomScale, 0.5f, 1e-4);
    EXPECT_NEAR(r.cam.fieldOfView, scopeFieldOfView(60, 5, 0.5f), 1e-3);
    r.w.input().addScroll(-7); // all the way: the scope comes off
    r.w.step(1.0 / 60);
    EXPECT_FALSE(r.gun.zoomed);
    EXPECT_NEAR(r.cam.fieldOfView, 60, 1e-3);
    r.w.input().addScroll(2); // and on again at a fifth of the zoom
    r.w.step(1.0 / 60);
    EXPECT_TRUE(r.gun.zoomed);
    EXPECT_NEAR(r.gun.zoomScale, 0.2f, 1e-4);

    r.w.input().setKey(Key::Q, true);
    r.w.step(1.0 / 60);
    r.w.input().setKey(Key::Q, false);
    r.w.step(1.0 / 60);
    EXPECT_EQ(r.gun.rifle(), &heavy);
    EXPECT_FALSE(r.rifle.object().activeSelf());
    EXPECT_TRUE(heavy.object().activeSelf());
}

TEST(Gun, HeldBreathSteadiesTheScopeForALimitedTime) {
    LookRange r;
    r.rifle.swayAmount = 1;
    r.gun.breathTime = 2;
    r.gun.ZoomIn();
    float wander = 0;
    for (int i = 0; i < 120; ++i) {
        r.w.step(1.0 / 60);
        wander = std::max(wander, glm::length(r.gun.swayOffset()));
    }
    EXPECT_GT(wander, 0.5f);
    r.w.input().setKey(Key::LeftShift, true);
    float held = 0;
    for (int i = 0; i < 110; ++i) {
        r.w.step(1.0 / 60);
        EXPECT_TRUE(r.gun.holdingBreath);
        held = std::max(held, glm::length(r.gun.swayOffset()));
    }
    EXPECT_LT(held, wander * 0.05f);
    r.w.step(0.2); // out of breath: the wander is back though the key is still held
    r.w.step(1.0 / 60);
    EXPECT_FALSE(r.gun.holdingBreath);
    EXPECT_EQ(r.gun.breath, 0);
    r.w.input().setKey(Key::LeftShift, false);
    r.w.step(1.0);
    EXPECT_NEAR(r.gun.breath, 0.5f, 0.02f); // it comes back at half a second a second
}

namespace {

struct TempFolder {
    std::string path;
    TempFolder() {
        char t[] = "/tmp/squad-look-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// The yaw a drag of `pixels` to the right gives, with the player's stored look options.
float yawOfDrag(float lookSensitivity, float scopedSensitivity, bool zoom, float pixels = 200) {
    TempFolder dir;
    Range r;
    Settings settings(r.w, dir.path);
    PlayerOptions options(r.w, settings);
    r.w.addService(options);
    options.setLookSensitivity(lookSensitivity);
    options.setScopedSensitivity(scopedSensitivity);
    r.w.screen().width = 1920, r.w.screen().height = 1080;
    r.w.input().setScreen(1920, 1080);
    auto& look = r.player.addComponent<FirstPersonLook>();
    r.run(0.05f);
    if (zoom) r.gun.ZoomIn();
    r.w.input().setFinger(0, true, {900, 500});
    r.run(1.0f / 60);
    r.w.input().setFinger(0, true, {900 + pixels, 500});
    r.run(1.0f / 60);
    r.w.input().setFinger(0, false, {900 + pixels, 500});
    r.run(1.0f / 60);
    const float yaw = look.yaw;
    r.w.removeService(options);
    return yaw;
}

} // namespace

TEST(FirstPersonLook, ThePlayersSensitivityScalesTheTurnAndTheScopedOneOnlyWhileZoomed) {
    const float open = yawOfDrag(1, 1, false);
    ASSERT_GT(std::abs(open), 0.5f);
    EXPECT_NEAR(yawOfDrag(2, 1, false), 2 * open, 1e-3);
    EXPECT_NEAR(yawOfDrag(1, 0.5f, false), open, 1e-4); // the scoped setting waits for the scope
    const float scoped = yawOfDrag(1, 1, true);
    EXPECT_NEAR(yawOfDrag(1, 0.5f, true), 0.5f * scoped, 1e-4);
    EXPECT_NEAR(yawOfDrag(2, 0.5f, true), scoped, 1e-4);
}
