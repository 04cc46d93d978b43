/*
 * Drives the on-screen joystick, its background ring and the touch pad with simulated fingers, and
 * checks layout, drag range, dead zone and which control owns a finger. Each test builds a world
 * of a chosen screen size, steps one frame so that the scripts lay themselves out, then alternates
 * between moving a finger and stepping a frame. Expected positions follow from the thumb's size,
 * which scales with the screen height. The scripts keep static state, which is reset whenever a
 * world is built.
 */
#include "platform/gui/GuiTypes.h"
#include "platform/gui/ScreenImage.h"
#include "squad/controls/ControlScripts.h"
#include "squad/controls/Joystick.h"
#include "squad/controls/JoystickBG.h"
#include "squad/controls/TouchPad.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

// A screen with a joystick (its ring under it) and, optionally, a touch pad.
struct Stick : ::testing::Test {
    Registry reg;
    std::unique_ptr<World> w;
    Joystick* js = nullptr;
    ScreenImage* thumb = nullptr;
    ScreenImage* ring = nullptr;

    // May be called again within a test: the new world replaces the old one, and js, thumb and
    // ring then point into the new one. Pointers kept from before the call are dead.
    void make(int width, int height, const std::function<void(Joystick&)>& setup = {}, bool withRing = true) {
        registerGuiTypes(reg);
        registerControlScripts(reg);
        w = std::make_unique<World>(reg);
        w->screen() = {width, height};
        Joystick::enumeratedJoysticks = false;
        // The list is static, so entries from an earlier world would otherwise carry over into
        // this one.
        Joystick::joysticks.clear();
        TouchPad::enumeratedJoysticks = false;
        JoystickBG::adjust = true;
        auto& o = w->createObject("Joystick");
        thumb = &o.addComponent<ScreenImage>();
        auto j = std::make_unique<Joystick>();
        // The setup runs before the script is attached, so the values are already in place when
        // the script starts.
        if (setup) setup(*j);
        js = j.get();
        o.attach(std::move(j));
        if (withRing) {
            auto& r = w->createObject("JoystickBG", &o);
            ring = &r.addComponent<ScreenImage>();
            r.addComponent<JoystickBG>();
        }
    }
    void frame() { w->step(1.0f / 60); }
    void finger(int id, bool down, Vec2 p) { w->input().setFinger(id, down, p); }
};

TEST_F(Stick, LayoutFollowsTheScreenHeight) {
    struct Case {
        int height;
        float side, corner;
    };
    // Side and corner are proportional to the height: 640 gives 200 and 20, half of that gives 100
    // and 10. The width stays at 960 in both cases.
    for (const Case& c : {Case{640, 200, 20}, Case{320, 100, 10}}) {
        SCOPED_TRACE(c.height);
        make(960, c.height);
        frame();
        EXPECT_FLOAT_EQ(thumb->pixelInset.width, c.side);
        EXPECT_FLOAT_EQ(thumb->pixelInset.x, c.corner);
        EXPECT_FLOAT_EQ(thumb->pixelInset.y, c.corner);
        EXPECT_EQ(js->position, Vec2(0, 0));
    }
}

TEST_F(Stick, RingCentresOnTheThumb) {
    // At a height of 320 the thumb is 100 wide. A ring of 150 is 50 wider and so starts 25 pixels
    // further left and lower, which puts both centres on the same point.
    make(480, 320);
    ring->pixelInset = {};
    w->findAny("JoystickBG")->getComponent<JoystickBG>()->bgHeight = 150;
    JoystickBG::adjust = true;
    frame();
    frame(); // a physics step re-centres it
    EXPECT_FLOAT_EQ(ring->pixelInset.width, 150);
    EXPECT_FLOAT_EQ(ring->pixelInset.x, thumb->pixelInset.x - 25);
    EXPECT_FLOAT_EQ(ring->pixelInset.y, thumb->pixelInset.y - 25);
}

TEST_F(Stick, DragIsBoundedToHalfAThumbAndLiftResets) {
    make(960, 640); // thumb 200 at (20, 20), centre (120, 120)
    frame();
    finger(0, true, {120, 120});
    frame();
    EXPECT_EQ(js->lastFingerId, 0);
    // 50 pixels from the centre over half a thumb of 100 pixels reads 0.5.
    finger(0, true, {170, 120});
    frame();
    EXPECT_NEAR(js->position.x, 0.5f, 1e-5);
    EXPECT_NEAR(js->position.y, 0.0f, 1e-5);
    finger(0, true, {900, 600}); // far beyond: the square box gives (1, 1)
    frame();
    EXPECT_NEAR(js->position.x, 1.0f, 1e-5);
    EXPECT_NEAR(js->position.y, 1.0f, 1e-5);
    // Lifting clears the reading, returns the finger id to -1, which stands for no finger, and
    // puts the thumb back in its corner at 20.
    finger(0, false, {900, 600});
    frame();
    EXPECT_EQ(js->position, Vec2(0, 0));
    EXPECT_EQ(js->lastFingerId, -1);
    EXPECT_FLOAT_EQ(thumb->pixelInset.x, 20);
}

TEST_F(Stick, FingersTakeTheStickByTouchingTheThumb) {
    make(960, 640);
    frame();
    finger(0, true, {600, 300}); // elsewhere: nothing
    frame();
    EXPECT_EQ(js->lastFingerId, -1);
    finger(0, true, {110, 110}); // slides onto the thumb: taken
    frame();
    EXPECT_EQ(js->lastFingerId, 0);
    finger(1, true, {120, 120}); // a second finger on the thumb takes it over
    frame();
    EXPECT_EQ(js->lastFingerId, 1);
    finger(0, false, {110, 110}); // lifting the first no longer resets
    frame();
    EXPECT_EQ(js->lastFingerId, 1);
}

TEST_F(Stick, DeadZone) {
    struct Case {
        bool normalize;
        float offset; // of the finger from the centre, in pixels of a 100-pixel half thumb
        float expected;
    };
    // Without normalize the reading passes through from the edge of the zone on: 19 pixels give 0,
    // 20 give 0.2. With it the rest is stretched to the full range, (x - 0.2) / 0.8, so 20 gives
    // 0, 60 gives 0.5 and 100 gives 1.
    const Case cases[] = {{false, 19, 0}, {false, 20, 0.2f}, {true, 20, 0}, {true, 100, 1}, {true, 60, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        make(960, 640, [&](Joystick& j) {
            j.deadZone = {0.2f, 0.2f};
            j.normalize = c.normalize;
        });
        frame();
        // The finger first lands on the centre to take the stick, and only then moves by the
        // offset.
        finger(0, true, {120, 120});
        frame();
        finger(0, true, {120 + c.offset, 120});
        frame();
        EXPECT_NEAR(js->position.x, c.expected, 1e-5);
        EXPECT_EQ(js->position.y, 0);
        finger(0, false, {0, 0});
        frame();
    }
}

TEST_F(Stick, TouchPadModeReadsTheZone) {
    make(960, 640, [](Joystick& j) {
        j.touchPad = true;
        j.touchZone = {300, 0, 400, 640};
    });
    frame();
    finger(0, true, {500, 300});
    frame();
    EXPECT_FLOAT_EQ(thumb->color.a, 0.15f);
    // The zone is 400 wide and 500 is both its middle and the point first touched, so 100 pixels
    // out of a half width of 200 read 0.5.
    finger(0, true, {600, 300});
    frame();
    EXPECT_NEAR(js->position.x, 0.5f, 1e-5);
    finger(0, true, {699, 300});
    frame();
    // 250 pixels would be 1.25 and is cut to 1. Leaving the zone doesn't let go of the finger;
    // only lifting it does.
    finger(0, true, {750, 300}); // outside the zone, still held
    frame();
    EXPECT_NEAR(js->position.x, 1.0f, 1e-5);
    finger(0, false, {750, 300});
    frame();
    frame();
    EXPECT_FLOAT_EQ(thumb->color.a, 0.025f);
}

TEST_F(Stick, ThePadTakesAFingerFromTheJoystick) {
    make(960, 640);
    auto& padObj = w->createObject("TouchPad");
    auto& padImage = padObj.addComponent<ScreenImage>();
    padImage.texture = TextureRef{"textures/hud/touch_pad.png"};
    auto pad = std::make_unique<TouchPad>();
    pad->touchPad = true;
    padObj.attach(std::move(pad));
    frame();
    // The joystick must own the finger first, or the test would not show that it is taken away.
    finger(0, true, {120, 120});
    frame();
    ASSERT_EQ(js->lastFingerId, 0);
    finger(0, true, {480, 300}); // crosses into the pad's zone (0.25..0.75 of the width)
    frame();
    // The finger is still down, yet the joystick resets as if it had been lifted, since one finger
    // may steer only one control.
    EXPECT_EQ(js->lastFingerId, -1);
    EXPECT_EQ(js->position, Vec2(0, 0));
    EXPECT_FLOAT_EQ(padImage.color.a, 0.15f);
}

} // namespace
