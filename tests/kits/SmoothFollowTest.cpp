/*
 * Checks that a camera eases to its place behind and above a target, keeps up with it, changes
 * targets and stays put when switched off or left without one. Each test moves the target, steps
 * the world at 60 Hz and compares the camera with a place worked out from the target's pose.
 */
#include "platform/kits/SmoothFollow.h"
#include "platform/core/World.h"
#include "platform/kits/KitTypes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
struct FollowScene {
    // Declaration order matters: the world is built from the registry, and the references below
    // are filled from the world.
    Registry reg;
    World w{reg};
    SceneObject& target;
    SceneObject& cam;
    SmoothFollow& follow;
    FollowScene()
        : target(w.createObject("Soldier")), cam(w.createObject("Camera")),
          follow(cam.addComponent<SmoothFollow>()) {
        registerKitTypes(reg);
        follow.target = Ref<SceneObject>(target);
        follow.distance = 6;
        follow.height = 3;
    }
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i)
            w.step(1 / 60.0f);
    }
    // The camera's resting place for a target: `distance` back along its forward direction, then
    // `height` straight up.
    Vec3 behind(const SceneObject& t) const {
        return t.transform().position() - t.transform().forward() * follow.distance +
               Vec3(0, follow.height, 0);
    }
};

void expectNear(Vec3 got, Vec3 want, float tol) {
    EXPECT_LT(glm::distance(got, want), tol)
        << got.x << ", " << got.y << ", " << got.z << " vs " << want.x << ", " << want.y << ", " << want.z;
}
} // namespace

TEST(SmoothFollow, SettlesBehindAndAboveItsTargetLookingAtIt) {
    FollowScene s;
    s.target.transform().setPosition({5, 1, 5});
    s.target.transform().setEulerAngles({0, 90, 0}); // facing +x: behind is -x
    s.cam.transform().setPosition({20, 0, 20});
    s.seconds(0.1f);
    EXPECT_GT(glm::distance(s.cam.transform().position(), s.behind(s.target)), 1.0f); // eased, not snapped
    s.seconds(5);
    // Facing +x from (5, 1, 5): 6 back gives x = -1 and 3 up gives y = 4. The way back to the
    // target is then (6, -3, 0).
    expectNear(s.cam.transform().position(), {-1, 4, 5}, 0.01f);
    expectNear(s.cam.transform().forward(), glm::normalize(Vec3(6, -3, 0)), 1e-3f);
}

TEST(SmoothFollow, KeepsUpWithAMovingTargetAndTakesANewOne) {
    FollowScene s;
    for (int i = 0; i < 60 * 4; ++i) {
        s.target.transform().translate({0, 0, 2 / 60.0f}, true); // walks north at 2 m/s
        s.w.step(1 / 60.0f);
    }
    // Right behind (same heading), at the set distance across.
    Vec3 d = s.target.transform().position() - s.cam.transform().position();
    EXPECT_NEAR(d.x, 0, 0.01f);
    // Height is left out, so this is the set distance of 6 even while the target moves on.
    EXPECT_NEAR(std::hypot(d.x, d.z), 6, 0.01f);

    SceneObject& heli = s.w.createObject("Heli");
    heli.transform().setPosition({40, 10, 0});
    s.follow.setTarget(&heli);
    s.seconds(6);
    // The new target is not turned, so it faces +z and the camera belongs at (40, 13, -6).
    expectNear(s.cam.transform().position(), s.behind(heli), 0.01f);

    // Switched off, it leaves the camera alone; a destroyed target is no error.
    s.follow.setEnabled(false);
    // A jump this far would drag the camera along if it were still following.
    heli.transform().setPosition({0, 0, 0});
    const Vec3 held = s.cam.transform().position();
    s.seconds(1);
    EXPECT_EQ(s.cam.transform().position(), held);
    s.w.destroy(heli);
    s.w.step(1 / 60.0f); // gone at the end of this frame
    s.follow.setEnabled(true);
    s.seconds(1);
    // The follow is on again but its target is gone, so the camera must hold exactly still, and
    // the log checks below want no complaint about it.
    EXPECT_EQ(s.cam.transform().position(), held);
    EXPECT_EQ(s.w.log().count("Error"), 0u);
    EXPECT_EQ(s.w.log().count("Missing"), 0u);
}
