// Pop-up text, colour pulse, rotors, timed destruction, the height clamp and the scrolling texture.
#include "menus/MGE_destroyThisTimed.h"
#include "menus/Popup_Text.h"
#include "menus/RendrerFade.h"
#include "menus/destoryTime.h"
#include "menus/fixPosition.h"
#include "menus/rotateMountain.h"
#include "menus/slowlyRotateMe.h"
#include "platform/gui/ScreenText.h"
#include "platform/render/MeshRenderer.h"
#include "tests/menus/MenuTestWorld.h"

namespace {

using namespace menus_test;
using namespace game;

TEST(PopupText, FontFromTheScreenHeightRisesAndGoesAfterItsLife) {
    struct Case {
        int height;
        int fontSize;
    };
    // The expected sizes are 0.08 of the screen height with the fraction dropped: 1080 gives 86.4
    // and so 86, 720 gives 57.6 and so 57, and a height of 1 gives 0.
    for (Case c : {Case{1080, 86}, Case{720, 57}, Case{1, 0}}) {
        MenuTestWorld t(1920, c.height);
        SceneObject& o = t.object("Popup");
        o.transform().setPosition({0.5f, 0.5f, 0});
        auto& text = o.addComponent<ScreenText>();
        o.addComponent<Popup_Text>();
        // The Ref turns false once the object is destroyed. The plain references o and text must
        // not be used after that point.
        Ref<SceneObject> ref(o);
        t.frames(1);
        EXPECT_EQ(text.fontSize, c.fontSize) << c.height;
        // The text starts in the first frame, at 0.02 s, so its 1.5 s end at about 1.52 s. The two
        // times checked, 1.48 and 1.56, lie just on either side.
        t.until(1.48f);
        ASSERT_TRUE(ref);
        EXPECT_NEAR(o.transform().position().y, 0.5f + 0.02f * 1.48f, 1e-4) << "rises 0.02 a second";
        t.until(1.56f);
        EXPECT_FALSE(ref) << "gone 1.5 s after it started";
    }
}

TEST(PopupText, WithoutScreenTextItSaysSoAndStillGoes) {
    MenuTestWorld t;
    SceneObject& o = t.object("Popup");
    o.addComponent<Popup_Text>();
    Ref<SceneObject> ref(o);
    t.until(1.6f);
    // About 80 frames have run, but the missing component is reported from start, hence once.
    EXPECT_EQ(t.logCount("MissingReference: ScreenText in Popup_Text.start on \"Popup\""), 1u);
    EXPECT_FALSE(ref);
}

TEST(RendrerFadeTest, PingPongsBetweenTheTwoColours) {
    MenuTestWorld t;
    // Half a second is exact in binary, so the summed game time meets the times in the table
    // without rounding.
    t.dt = 0.5f;
    SceneObject& o = t.object("Beacon");
    auto& mesh = o.addComponent<MeshRenderer>();
    auto& fade = o.addComponent<RendrerFade>();
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, pink{1, 0.5f, 0.5f, 1};
    // Called by hand because a frame would already have moved game time on from 0.
    fade.update(); // game time 0
    EXPECT_EQ(mesh.material.color, white);
    struct Case {
        float time;
        Color color;
    };
    // A full cycle takes two seconds: white at 0, halfway at 0.5, red at 1, halfway again at 1.5
    // and white at 2. The times must rise, since until() can only run forward.
    for (Case c :
         {Case{0.5f, pink}, Case{1, red}, Case{1.5f, pink}, Case{2, white}, Case{3, red}, Case{4, white}}) {
        t.until(c.time);
        const Color m = mesh.material.color;
        // Red is 1 in both colours, so only green and blue show how far the blend has come.
        EXPECT_NEAR(m.g, c.color.g, 1e-5) << "at " << c.time;
        EXPECT_NEAR(m.b, c.color.b, 1e-5) << "at " << c.time;
    }
}

TEST(RendrerFadeTest, WithoutRendererEachFrameSaysSo) {
    MenuTestWorld t;
    t.object("Bare").addComponent<RendrerFade>();
    t.object("Hills").addComponent<rotateMountain>();
    t.frames(3);
    EXPECT_EQ(t.logCount("MissingReference: MeshRenderer in RendrerFade.update on \"Bare\""), 3u);
    EXPECT_EQ(t.logCount("MissingReference: MeshRenderer in rotateMountain.update on \"Hills\""), 3u);
}

TEST(RotateMountain, ScrollsTheTextureWithGameTime) {
    MenuTestWorld t;
    SceneObject& o = t.object("Hills");
    auto& mesh = o.addComponent<MeshRenderer>();
    o.addComponent<rotateMountain>().scrollSpeed = 0.25f;
    t.until(2);
    // 0.25 a second for 2 seconds gives an offset of 0.5.
    EXPECT_NEAR(mesh.material.textureOffset.x, 0.5f, 1e-5);
    EXPECT_EQ(mesh.material.textureOffset.y, 0);
}

TEST(SlowlyRotateMe, TurnsAboutItsOwnAxes) {
    struct Case {
        const char* what;
        bool fan, cube, back;
        // The direction that stays still is the axis of the turn. The marker turns about its own
        // up axis, 2 degrees in 0.1 s or 20 a second; the fans turn about their own forward axis,
        // 120 degrees in 0.1 s or 1200 a second.
        float forwardTurn, upTurn; // degrees after 0.1 s
    };
    const Case cases[] = {
        {"marker", false, true, false, 2, 0},     {"upper fan", true, false, false, 0, 120},
        {"back fan", false, false, true, 0, 120}, {"marker wins over fan", true, true, false, 2, 0},
        {"nothing", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        MenuTestWorld t;
        t.dt = 0.1f;
        SceneObject& o = t.object("Rotor");
        o.transform().setEulerAngles({30, 40, 0}); // tilted, so own axes differ from the world's
        auto& r = o.addComponent<slowlyRotateMe>();
        r.iAmHeliUpperFan = c.fan, r.iAmPlayerCube = c.cube, r.iAmHeliBackfan = c.back;
        const Vec3 f0 = o.transform().forward(), u0 = o.transform().up();
        t.frames(1);
        EXPECT_NEAR(angleBetween(f0, o.transform().forward()), c.forwardTurn, 0.05f) << c.what;
        EXPECT_NEAR(angleBetween(u0, o.transform().up()), c.upTurn, 0.05f) << c.what;
    }
}

TEST(FixPosition, KeepsTheHeightOnly) {
    MenuTestWorld t;
    SceneObject& parent = t.object("Parent");
    // The raised parent makes local and world height differ: 0.52 in the world is -4.48 relative
    // to this parent, so a clamp on the local height would fail the check.
    parent.transform().setPosition({0, 5, 0});
    SceneObject& o = t.world().createObject("Held", &parent);
    o.transform().setPosition({3, 7, -2});
    o.addComponent<fixPosition>();
    t.frames(1);
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(3, 0.52f, -2)), 0, 1e-5) << "in world space";
}

// Game time at which a timed-destruction object goes, with an optional contact at `hitAt`.
template <class T> float goneAt(float destroyTime, float hitAt = -1) {
    MenuTestWorld t;
    SceneObject& o = t.object("Debris");
    auto& s = o.addComponent<T>();
    s.destroyTime = destroyTime;
    Ref<SceneObject> ref(o);
    // The limit of 10 s ends the loop when the object never goes. The result is then about 10,
    // which no expected time comes near.
    while (ref && t.world().time() < 10) {
        // The small margin absorbs rounding in the summed frame times, so a contact at 1.02 is not
        // put off by a frame. Setting hitAt to -1 afterwards delivers it only once.
        if (hitAt >= 0 && t.world().time() + 1e-4f >= hitAt) {
            // The branch is dropped at compile time for other types, so T needs no
            // onCollisionEnter unless it is destoryTime.
            if constexpr (std::is_same_v<T, destoryTime>) s.onCollisionEnter(Contact{});
            hitAt = -1;
        }
        t.frames(1);
    }
    return t.world().time();
}

TEST(TimedDestruction, GoesAfterItsTimeOrHalfASecondAfterAHit) {
    // Started in the first frame (0.02 s); gone at the end of the frame its time is reached.
    EXPECT_NEAR(goneAt<MGE_destroyThisTimed>(5), 5.02f, 1e-3);
    EXPECT_NEAR(goneAt<destoryTime>(5), 5.02f, 1e-3);
    EXPECT_NEAR(goneAt<MGE_destroyThisTimed>(0.3f), 0.32f, 1e-3);
    EXPECT_NEAR(goneAt<destoryTime>(5, 1.02f), 1.52f, 1e-3) << "hit 1 s after start, gone 1.5 s after start";
    // The hit alone would remove it at 0.3 + 0.5 = 0.8 s, but its own time ends at 0.02 + 0.6 =
    // 0.62 s. A hit can bring the end forward and does not put it off.
    EXPECT_NEAR(goneAt<destoryTime>(0.6f, 0.3f), 0.62f, 1e-3) << "its own time comes first";
}

} // namespace
