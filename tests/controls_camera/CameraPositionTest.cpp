/*
 * Steps a small walled world frame by frame and checks where CameraPosition leaves the camera's
 * local z, what becomes of allowToCheckBacking, and how the soldier model and near clip plane are
 * set. The tests put up walls with the fixture's helpers, call rig() for soldier, camera and
 * script, then run frames() and read z(). The table tests clear the scene and build it again for
 * each row. The zoom and health values are static and outlive a cleared scene, so the table that
 * varies them sets all four in every row.
 */
#include "CameraStanceFixture.h"

#include "squad/controls/CameraPosition.h"

namespace game::test {
namespace {

class CameraPositionTest : public CameraStanceTest {
protected:
    // A soldier at the origin with the camera behind it at local (0, 1.5, z).
    CameraPosition& rig(float z, float yaw = 0) {
        // Must run before z(), and again after clearScene(), because soldier and cam point at
        // objects of the current scene.
        soldier = &w.createObject("Soldier");
        soldier->transform().setEulerAngles({0, yaw, 0});
        cam = &mainCamera(Vec3(0), soldier);
        // Replaces the world position given just above with one relative to the soldier, so a yaw
        // of 180 puts a camera at local z -2 at world z +2.
        cam->transform().setLocalPosition({0, 1.5f, z});
        return cam->addComponent<CameraPosition>();
    }
    // Negative is behind the soldier; a value closer to zero is a nearer camera.
    float z() const { return cam->transform().localPosition().z; }

    SceneObject* soldier = nullptr;
    SceneObject* cam = nullptr;
};

// One frame from a given start; the pillar is a tall 1 x 1 post placed relative to the camera.
TEST_F(CameraPositionTest, OneFrameOfDistanceKeeping) {
    // A step in adds 0.18 to z and a step out takes off 0.15, so -2 becomes -1.82 or -2.15.
    // Offsets go to the centre of a post 1 wide: 2 leaves 1.5 to its face. The limits apply to z
    // before the step, so one step can pass them: -0.58 still goes to -0.40 while -0.55 stays, and
    // -2.78 goes to -2.93 while -2.79 stays.
    struct Case {
        const char* what;
        bool pillar;
        Vec3 offset; // from the camera's world position
        float yaw, startZ;
        bool allow;
        float wantZ;
        bool wantAllow;
    } cases[] = {
        {"wall 1.5 to the right steps in", true, {2, 0, 0}, 0, -2, true, -1.82f, false},
        {"wall 1.5 to the left steps in", true, {-2, 0, 0}, 0, -2, true, -1.82f, false},
        {"wall 1.5 behind steps in", true, {0, 0, -2}, 0, -2, true, -1.82f, false},
        {"post on the world's +x+z diagonal steps in", true, {1.5f, 0, 1.5f}, 0, -2, true, -1.82f, false},
        {"post on the world's +x-z diagonal steps in", true, {1.5f, 0, -1.5f}, 0, -2, true, -1.82f, false},
        {"turned camera, diagonals stay the world's", true, {1.5f, 0, 1.5f}, 180, -2, true, -1.82f, false},
        {"behind follows the camera when it turns", true, {0, 0, 2}, 180, -2, true, -1.82f, false},
        {"a post on the -x+z diagonal is not looked at", true, {-1.5f, 0, 1.5f}, 0, -2, true, -2.15f, true},
        {"a wall at 3 holds the camera still", true, {3.5f, 0, 0}, 0, -2, true, -2, true},
        {"open space backs out", false, {}, 0, -2, true, -2.15f, true},
        {"open space waits while backing is not allowed", false, {}, 0, -2, false, -2, false},
        {"no nearer than the closest place", true, {2, 0, 0}, 0, -0.55f, true, -0.55f, false},
        {"one more step from just beyond the closest place", true, {2, 0, 0}, 0, -0.58f, true, -0.40f, false},
        {"no farther than the farthest place", false, {}, 0, -2.79f, true, -2.79f, true},
        {"one more step from just inside the farthest place", false, {}, 0, -2.78f, true, -2.93f, true},
    };
    for (const Case& c : cases) {
        // A new scene and a new script for each row, so no distance measured in one row carries
        // into the next.
        w.clearScene();
        room(Vec3(0), 20);
        CameraPosition& cp = rig(c.startZ, c.yaw);
        cp.allowToCheckBacking = c.allow;
        // Placed after rig(), when the camera has its final position. Taking off the camera's
        // height of 1.5 centres the post at height 0, so it spans -10 to 10 and crosses the
        // camera's level.
        if (c.pillar) box("Post", cam->transform().position() + c.offset - Vec3(0, 1.5f, 0), {1, 20, 1});
        frames(1);
        EXPECT_NEAR(z(), c.wantZ, 1e-4f) << c.what;
        EXPECT_EQ(cp.allowToCheckBacking, c.wantAllow) << c.what;
    }
}

TEST_F(CameraPositionTest, ARayThatMissesKeepsItsLastDistance) {
    // No east wall: the right ray never hits, so its starting value decides.
    box("WallN", {0, 0, 20.5f}, {82, 20, 1}); // wide enough for the +x+z diagonal
    box("WallS", {0, 0, -20.5f}, {42, 20, 1});
    box("WallW", {-20.5f, 0, 0}, {1, 20, 42});
    CameraPosition& cp = rig(-2);
    cp.allowToCheckBacking = true;
    frames(1);
    EXPECT_FLOAT_EQ(cp.hitDistRight, 0);
    EXPECT_NEAR(z(), -1.82f, 1e-4f) << "an unset distance counts as a close wall";
    EXPECT_FALSE(cp.allowToCheckBacking);

    cp.hitDistRight = 5; // as a scene may set it
    // The first frame cleared this, and the camera backs out only while it is set.
    cp.allowToCheckBacking = true;
    frames(1);
    EXPECT_FLOAT_EQ(cp.hitDistRight, 5);
    // The west wall's centre is at -20.5 and it is 1 thick, so its face is 20 from the camera.
    EXPECT_NEAR(cp.hitDistLeft, 20, 0.01f);
    // One step out from where the first frame ended: -1.82 - 0.15.
    EXPECT_NEAR(z(), -1.97f, 1e-4f);
}

TEST_F(CameraPositionTest, StepsInNearAWallAndBacksOutTenSecondsAfterTheFirstCloseFrame) {
    room(Vec3(0), 20);
    // Runs from z -6.5 to 3.5, so it stays beside the camera all the way from -2.7 to -0.54.
    SceneObject& wall = box("Wall", {2, 0, -1.5f}, {1, 20, 10}); // 1.5 to the right all along
    CameraPosition& cp = rig(-2.7f);

    // In by 0.18 a frame until the closest place is reached.
    for (int k = 1; k <= 12; ++k) {
        frames(1);
        ASSERT_NEAR(z(), -2.7f + 0.18f * k, 1e-4f) << "frame " << k;
    }
    // Twelve steps of 0.18 end at -0.54; these five frames show that it goes no nearer.
    frames(5);
    EXPECT_NEAR(z(), -0.54f, 1e-4f);

    // The wall stays for 6 s, then goes. The first close frame's delayed call still comes
    // 10 s after that frame; the later ones change nothing.
    frames(300 - 17);
    wall.setActive(false);
    // Frame 499 is 9.98 s. The first close frame was frame 1, at 0.02 s, so its call is not due
    // until frame 501.
    frames(499 - 300);
    EXPECT_FALSE(cp.allowToCheckBacking) << "at " << w.time() << " s";
    EXPECT_NEAR(z(), -0.54f, 1e-4f);
    frames(3); // the call due at 10.02 s has run and the camera has started back
    EXPECT_TRUE(cp.allowToCheckBacking);
    EXPECT_LT(z(), -0.54f);

    // More frames than needed. Fourteen steps out reach -2.64, and the fifteenth reaches -2.79,
    // where the camera stops.
    frames(30);
    EXPECT_NEAR(z(), -0.54f - 15 * 0.15f, 1e-4f) << "out by 0.15 a frame, to just past the farthest place";
}

// Adds nothing; it lets the model and clip plane tests use rig() under a name of their own.
class ScopeViewTest : public CameraPositionTest {};

// Untouched means the script leaves the model's active state as it found it, which differs from
// setting it either way.
enum class Shown { Yes, No, Untouched };

TEST_F(ScopeViewTest, ModelHiddenExactlyWhileTheSoldierUnderControlZooms) {
    // The two sides are not mirror images: with Green down the model is shown, with Brown down it
    // is left alone, though the near clip plane is set in both cases.
    struct Case {
        const char* what;
        bool green, brown; // control objects active
        bool zoomGreen, zoomBrown;
        float healthGreen, healthBrown;
        Shown shown;
        bool nearClipSet;
    } cases[] = {
        {"Green walks", true, false, false, false, 1000, 1000, Shown::Yes, true},
        {"Green zooms", true, false, true, false, 1000, 1000, Shown::No, false},
        {"Green zooms but is down", true, false, true, false, 0, 1000, Shown::Yes, true},
        {"Brown's zoom does not count for Green", true, false, false, true, 1000, 1000, Shown::Yes, true},
        {"Brown walks", false, true, false, false, 1000, 1000, Shown::Yes, true},
        {"Brown zooms", false, true, false, true, 1000, 1000, Shown::No, false},
        {"Brown zooms but is down", false, true, false, true, 1000, 0, Shown::Untouched, true},
        {"Brown walks but is down", false, true, false, false, 1000, -5, Shown::Untouched, true},
        {"Green's zoom does not count for Brown", false, true, true, false, 1000, 1000, Shown::Yes, true},
        {"Brown's control is looked at first", true, true, false, true, 1000, 1000, Shown::No, false},
        {"nobody under control", false, false, true, true, 1000, 1000, Shown::Untouched, false},
    };
    for (const Case& c : cases) {
        // Both starting states are needed: one alone could not tell a model that was set from one
        // that was left alone.
        for (bool startShown : {false, true}) {
            w.clearScene();
            room(Vec3(0), 20);
            w.createObject("Third Person Control (Green)").setActive(c.green);
            w.createObject("Third Person Control (Brown)").setActive(c.brown);
            SceneObject& model = w.createObject("PlayerSolider");
            model.setActive(startShown);
            CameraPosition& cp = rig(-2);
            cp.allowToCheckBacking = true;
            cp.showSoldier = &model;
            // Starts away from 0.1, so a row can tell whether the script wrote the near clip
            // plane.
            cam->getComponent<Camera>()->nearClipPlane = 0.3f;
            FireButton::isZoomGreen = c.zoomGreen;
            FireButton::isZoomBrown = c.zoomBrown;
            PlayerHealthGreen::myHealth = c.healthGreen;
            PlayerHealthBrown::myHealth = c.healthBrown;
            frames(1);
            // For Untouched the wanted state is the starting one: a model hidden before must still
            // be hidden.
            const bool want = c.shown == Shown::Yes || (c.shown == Shown::Untouched && startShown);
            EXPECT_EQ(model.activeSelf(), want)
                << c.what << (startShown ? ", model shown before" : ", model hidden before");
            EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->nearClipPlane, c.nearClipSet ? 0.1f : 0.3f)
                << c.what;
            EXPECT_NEAR(z(), -2.15f, 1e-4f) << c.what << ": the distance keeping runs either way";
        }
    }
}

TEST_F(ScopeViewTest, AMissingModelEndsTheFrameWithOneLoggedLine) {
    room(Vec3(0), 20);
    w.createObject("Third Person Control (Green)");
    // showSoldier is left unset on purpose, while the active Green control makes the script need
    // it.
    rig(-2).allowToCheckBacking = true;
    frames(1);
    EXPECT_NEAR(z(), -2.15f, 1e-4f) << "the camera moved before the model was needed";
    // One frame must log this exact line once.
    EXPECT_EQ(w.log().count("MissingReference: showSoldier in CameraPosition.update on \"Main Camera\""), 1u);
}

} // namespace
} // namespace game::test
