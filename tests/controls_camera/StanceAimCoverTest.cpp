/*
 * Steps small scenes frame by frame and checks what four control scripts leave behind: a soldier's
 * clips and capsule, an aiming marker and the object facing it, a cover hint with its pointer, and
 * a spinning prop with its marker. Each fixture builds on CameraStanceTest, wires the script's
 * public fields in its constructor or a helper, and keeps raw pointers to objects the world holds.
 * A test changes an input, a flag or a transform, runs frames so that the scripts can react, and
 * then reads the results. The spin angles expected at the end rest on frames of 0.02 s.
 */
#include "CameraStanceFixture.h"

#include "squad/controls/AutoAim.h"
#include "squad/controls/PlayIdleJS.h"
#include "squad/controls/RotateMe.h"
#include "squad/controls/TakeCoverTex.h"

namespace game::test {
namespace {

// Only a name, a length and a wrap mode: the tests ask which clip is playing, not how it poses. It
// loops so that reaching its end does not stop it, however many frames a test runs.
std::shared_ptr<const KeyframeClip> clip(const std::string& name) {
    auto c = std::make_shared<KeyframeClip>();
    c->name = name;
    c->length = 1;
    c->wrapMode = WrapMode::Loop;
    return c;
}

// The turn between two rotations in degrees, twice the arc cosine of their dot product. The
// absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps a
// product rounded to just above 1 from giving NaN. A product of 0.7071 gives 2 * 45 = 90 degrees.
float angleBetweenRotations(Quat a, Quat b) {
    return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))) * kRad2Deg;
}

// ---------------------------------------------------------------- PlayIdleJS

class PlayIdleJSTest : public CameraStanceTest {
protected:
    // Borrowed pointers: the world holds the object and its components, so a Model must not be
    // used after clearScene().
    struct Model {
        SceneObject* obj;
        ClipPlayer* clips;
        CapsuleCollider* capsule;
    };
    // The parent decides who is in charge: with a control object the soldier is under control,
    // with null it is loose. The name matters too, as it decides which crouch flag counts.
    Model model(const std::string& name, SceneObject* control) {
        SceneObject& o = w.createObject(name, control);
        auto& clips = o.addComponent<ClipPlayer>();
        for (const char* n : {"Idle", "Crouch", "Run"})
            clips.addClip(clip(n));
        auto& capsule = o.addComponent<CapsuleCollider>();
        // Offsets other than zero on x and z let expectCapsule see that only the height of the
        // centre is changed.
        capsule.setCenter({0.1f, 1, 0.2f});
        auto& s = o.addComponent<PlayIdleJS>();
        s.idleAnim.name = "Idle";
        s.crouchAnim.name = "Crouch";
        return {&o, &clips, &capsule};
    }
    static void expectCapsule(const Model& m, float height, float centreY, const std::string& what) {
        EXPECT_FLOAT_EQ(m.capsule->height(), height) << what;
        EXPECT_FLOAT_EQ(m.capsule->center().y, centreY) << what;
        EXPECT_FLOAT_EQ(m.capsule->center().x, 0.1f) << what;
        EXPECT_FLOAT_EQ(m.capsule->center().z, 0.2f) << what;
    }
};

TEST_F(PlayIdleJSTest, CapsuleFollowsTheCrouchClipAndTheSoldierNotUnderControlStandsIdle) {
    SceneObject& greenControl = w.createObject("Third Person Control (Green)");
    Model green = model("PlayerSolider", &greenControl);
    Model brown = model("BootCampSoldier", nullptr);
    // Five units off in z keeps Brown's capsule out of the way of the rays cast at z = 0.2.
    brown.obj->transform().setPosition({0, 0, 5});
    FireButton::crouchPressedGreen = true;
    green.clips->play("Crouch");
    brown.clips->play("Run");
    frames(2);
    // Crouched, the capsule's top is at 0.75 + 0.8 = 1.55 m; standing, it is at 1.07 + 0.965 =
    // 2.035 m. The ray at 1.75 m lies between the two and so tells them apart.
    expectCapsule(green, 1.6f, 0.75f, "Green crouching");
    EXPECT_TRUE(green.clips->isPlaying("Crouch")) << "the soldier under control is left to its controller";
    EXPECT_TRUE(brown.clips->isPlaying("Idle"));
    EXPECT_FALSE(brown.clips->isPlaying("Run")) << "idle stops the other clips";
    expectCapsule(brown, 1.93f, 1.07f, "Brown standing");

    // The physics world sees the crouched shape: a ray at 1.75 m passes over Green.
    EXPECT_FALSE(phys.raycast({-5, 1.75f, 0.2f}, kRight, 10));
    // The crouch flag is still set, so the return to full height comes from the clip alone.
    green.clips->play("Run");
    frames(1);
    expectCapsule(green, 1.93f, 1.07f, "Green up again");
    EXPECT_TRUE(phys.raycast({-5, 1.75f, 0.2f}, kRight, 10));
}

TEST_F(PlayIdleJSTest, OnlyTheSoldiersOwnCrouchFlagKeepsItCrouchingWithoutControl) {
    // A loose soldier is put into Idle only while its own flag is clear. In the four loose rows
    // for Green and Brown the other flag has the opposite value, so reading the wrong one would
    // turn the result round.
    struct Case {
        const char* what;
        const char* name;
        bool underControl, crouchGreen, crouchBrown;
        bool idle;
    } cases[] = {
        {"Green loose, not crouching", "PlayerSolider", false, false, true, true},
        {"Green loose, crouching", "PlayerSolider", false, true, false, false},
        {"Brown loose, not crouching", "BootCampSoldier", false, true, false, true},
        {"Brown left crouching when control passed on", "BootCampSoldier", false, false, true, false},
        {"Green under control is not forced", "PlayerSolider", true, false, false, false},
        {"another model is not forced", "Rifleman", false, false, false, false},
    };
    for (const Case& c : cases) {
        w.clearScene();
        SceneObject& control = w.createObject("Control");
        Model m = model(c.name, c.underControl ? &control : nullptr);
        FireButton::crouchPressedGreen = c.crouchGreen;
        FireButton::crouchPressedBrown = c.crouchBrown;
        m.clips->play("Crouch");
        frames(2);
        EXPECT_EQ(m.clips->isPlaying("Idle"), c.idle) << c.what;
        EXPECT_EQ(m.clips->isPlaying("Crouch"), !c.idle) << c.what;
        // The capsule goes by the clip in every row, even for the Rifleman, which keeps Crouch and
        // so gets 1.6 and 0.75.
        expectCapsule(m, c.idle ? 1.93f : 1.6f, c.idle ? 1.07f : 0.75f, c.what);
    }
}

TEST_F(PlayIdleJSTest, SwitchingAwayFromACrouchingBrownKeepsTheCrouch) {
    SceneObject& brownControl = w.createObject("Third Person Control (Brown)");
    Model brown = model("BootCampSoldier", &brownControl);
    FireButton::crouchPressedBrown = true;
    brown.clips->play("Crouch");
    frames(1);
    brown.obj->setParent(nullptr); // Green takes over
    frames(10);
    EXPECT_TRUE(brown.clips->isPlaying("Crouch"));
    expectCapsule(brown, 1.6f, 0.75f, "still crouched");
    // Clearing the flag is enough to bring Idle, so the flag must still be looked at after control
    // has gone.
    FireButton::crouchPressedBrown = false;
    frames(2);
    EXPECT_TRUE(brown.clips->isPlaying("Idle"));
}

// ---------------------------------------------------------------- AutoAim

class AutoAimTest : public CameraStanceTest {
protected:
    AutoAimTest() {
        mainCamera({0, 1, -10});
        wall = &box("Wall", {0, 1, 0}, {10, 8, 1});
        wall->transform().setEulerAngles({0, 0, 30}); // a roll keeps the face at z = -0.5
        marker = &w.createObject("AimMarker");
        aimPoint = &w.createObject("AimPoint", marker);
        // Under the marker's 30 degree roll this local offset becomes 0.25 sideways and 0.433 up,
        // so the aimer faces a point clearly apart from the marker itself.
        aimPoint->transform().setLocalPosition({0, 0.5f, 0});
        aimer = &w.createObject("Aimer");
        aimer->transform().setPosition({3, 1, -5});
        auto& a = aimer->addComponent<AutoAim>();
        a.moveThis = marker;
        a.tar = aimPoint;
    }
    // Pixel y counts upwards: 400 is below the middle at 540, and the marker then lands below the
    // camera's height of 1.
    void pointAt(Vec2 px) {
        w.input().setMouse(px, false);
        frames(1);
    }
    SceneObject *wall, *marker, *aimPoint, *aimer;
};

TEST_F(AutoAimTest, MarkerFollowsThePointerAndTheObjectFacesIt) {
    pointAt({960, 540});
    EXPECT_NEAR(glm::distance(marker->transform().position(), Vec3(0, 1, -0.5f)), 0, 1e-3f);
    EXPECT_LT(angleBetweenRotations(marker->transform().rotation(), wall->transform().rotation()), 0.01f);
    const Vec3 toTar = glm::normalize(aimPoint->transform().position() - aimer->transform().position());
    // A product above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(aimer->transform().forward(), toTar), 0.9999f);

    pointAt({1300, 400});
    const Vec3 p = marker->transform().position();
    EXPECT_GT(p.x, 1);
    EXPECT_LT(p.y, 1);
    EXPECT_NEAR(p.z, -0.5f, 1e-3f);
    const Vec3 toTar2 = glm::normalize(aimPoint->transform().position() - aimer->transform().position());
    EXPECT_GT(glm::dot(aimer->transform().forward(), toTar2), 0.9999f);
}

TEST_F(AutoAimTest, PointerOverTheSkyChangesNothing) {
    pointAt({960, 540});
    const Vec3 markerPos = marker->transform().position();
    const Quat facing = aimer->transform().rotation();
    pointAt({960, 1075});
    EXPECT_EQ(marker->transform().position(), markerPos);
    EXPECT_EQ(aimer->transform().rotation(), facing);
    EXPECT_EQ(w.log().count("MissingReference"), 0u);
}

// ---------------------------------------------------------------- TakeCoverTex

class TakeCoverTexTest : public CameraStanceTest {
protected:
    TakeCoverTexTest() {
        cam = &mainCamera({0, 1, 0});
        drum = &w.createObject("CoverDrum");
        drum->transform().setPosition({0, 0, 20});
        SceneObject& hintObj = w.createObject("CoverHint");
        hint = &hintObj.addComponent<ScreenImage>();
        // Hint and pointer start switched off, so a test that finds them on knows the script did
        // it.
        hint->setEnabled(false);
        pointer = &w.createObject("PointerDown");
        pointer->setActive(false);
        soldier = &w.createObject("PlayerSolider");
        cover = &soldier->addComponent<TakeCoverTex>();
        cover->target = drum;
        cover->popUp = hint;
        cover->turnPointerOn = pointer;
        cover->player = soldier;
        cover->oneDrum = drum;
    }
    void standAt(Vec3 p) {
        soldier->transform().setPosition(p);
        frames(1);
    }
    SceneObject *cam, *drum, *pointer, *soldier;
    ScreenImage* hint;
    TakeCoverTex* cover;
};

TEST_F(TakeCoverTexTest, HintAppearsAboveTheCoverPointWithinTenUnitsAndStaysWhereItWasPut) {
    // The drum is at z = 20, so this is exactly 10 units away, and z = 10.1 below is 9.9: the
    // range leaves out its own limit.
    standAt({0, 0, 10});
    EXPECT_FALSE(hint->enabled()) << "10 units is not within range";
    // The hint belongs 2.5 above the drum's origin. In viewport terms x and y are shares of the
    // view and z is the depth, so a drum straight ahead gives x = 0.5 and z = 20, with y above 0.5
    // because 2.5 is higher than the camera.
    const Vec3 above = cam->getComponent<Camera>()->worldToViewportPoint({0, 2.5f, 20});
    EXPECT_NEAR(glm::distance(cover->wantedPos, above), 0, 1e-5f) << "worked out every frame";

    standAt({0, 0, 10.1f});
    ASSERT_TRUE(hint->enabled());
    const Vec3 shownAt = hint->transform().position();
    EXPECT_NEAR(glm::distance(shownAt, above), 0, 1e-5f);
    EXPECT_FLOAT_EQ(shownAt.x, 0.5f);
    EXPECT_GT(shownAt.y, 0.5f);
    EXPECT_FLOAT_EQ(shownAt.z, 20);

    // Walking off while the view moves: the hint stays on, where it was last put.
    cam->transform().setPosition({4, 1, 0});
    standAt({0, 0, -5});
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(hint->transform().position(), shownAt);
    // From x = 4 the drum lies left of the middle, so wantedPos has moved on while the hint has
    // not.
    EXPECT_LT(cover->wantedPos.x, 0.5f);
}

TEST_F(TakeCoverTexTest, PointerShownExactlyWhileThePlayerIsWithinSevenUnitsOfTheDrum) {
    struct Case {
        float distance;
        bool active;
    } cases[] = {{6.9f, true}, {7.0f, false}, {0, true}, {12, false}, {6.99f, true}};
    // One soldier goes through all the distances in turn, so the pointer has to go off again as
    // well as on.
    for (const Case& c : cases) {
        standAt(Vec3(0, 0, 20) + Vec3(c.distance, 0, 0));
        EXPECT_EQ(pointer->activeSelf(), c.active) << c.distance << " units";
    }
}

TEST_F(TakeCoverTexTest, WithoutAPointerOnlyTheHintWorks) {
    cover->turnPointerOn.reset();
    cover->oneDrum.reset(); // not needed without a pointer
    // 5 units away is inside both ranges, so the pointer would be due if there were one.
    standAt({0, 0, 15});
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(w.log().count("MissingReference"), 0u);
}

// ---------------------------------------------------------------- RotateMe

class RotateMeTest : public CameraStanceTest {
protected:
    RotateMeTest() {
        // Builds a bare object in place of a template's content and notes it in copies, so a test
        // can count what was asked for.
        w.templateFactory = [this](World& world, const std::string& name, Vec3 pos, Quat rot) {
            SceneObject& o = world.createObject("copy of " + name);
            o.transform().setPosition(pos);
            o.transform().setRotation(rot);
            copies.push_back(&o);
            return &o;
        };
        spot = &w.createObject("CoverSpot");
        spot->transform().setPosition({1, 0, 2});
        spot->transform().setEulerAngles({0, 90, 0});
        spinner = &w.createObject("CoverSpinner");
        // Turning -90 degrees about x points local z straight up, which tells a spin about local z
        // from one about world z.
        spinner->transform().setEulerAngles({-90, 0, 0});
        rotate = &spinner->addComponent<RotateMe>();
        rotate->takeCover.name = "cover_marker";
        rotate->instantiatePoint = spot;
    }
    std::vector<SceneObject*> copies;
    SceneObject *spot, *spinner;
    RotateMe* rotate;
};

TEST_F(RotateMeTest, PlacesOneMarkerAtTheSpotAndSpins125DegreesASecondAboutLocalZ) {
    const Quat start = spinner->transform().rotation();
    frames(50); // 1 s
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->name(), "copy of cover_marker");
    EXPECT_EQ(copies[0]->transform().position(), spot->transform().position());
    EXPECT_LT(angleBetweenRotations(copies[0]->transform().rotation(), spot->transform().rotation()), 0.01f);

    // Multiplying on the right turns about the spinner's own axis. 50 frames of 2.5 degrees make
    // 125, so the first frame must already count.
    const Quat want = start * angleAxis(125, kForward);
    EXPECT_LT(angleBetweenRotations(spinner->transform().rotation(), want), 0.05f);
    EXPECT_GT(glm::dot(spinner->transform().forward(), kUp), 0.9999f) << "the spin axis stays put";
}

TEST_F(RotateMeTest, WithoutAMarkerItStillSpins) {
    rotate->takeCover.name.clear();
    const Quat start = spinner->transform().rotation();
    frames(10);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(w.log().count("MissingReference: takeCover in RotateMe.start"), 1u);
    EXPECT_LT(angleBetweenRotations(spinner->transform().rotation(), start * angleAxis(25, kForward)), 0.05f);
}

} // namespace
} // namespace game::test
