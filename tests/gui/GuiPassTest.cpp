// The immediate-mode pass: press semantics, call order by depth, colour and transform, windows.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace platform;
using namespace gui_test;

namespace {

// Members are built in declaration order, so the registry exists before the world and the world
// before the Gui that refers to it, and they go away in reverse. The constructor registers gui as
// a service; every test gets a fresh set.
struct GuiPass : ::testing::Test {
    Registry reg;
    World w{reg};
    Gui gui{w};
    GuiPass() { w.addService(gui); }
    // The returned reference lets a test assign draw after the object exists. Those lambdas
    // capture locals of the test body by reference, so frames may run only while that body is
    // still executing.
    GuiProbe& probe(const char* name, int depth = 0) {
        auto& p = w.createObject(name).addComponent<GuiProbe>();
        p.guiDepth = depth;
        return p;
    }
    void frame() { w.step(1 / 60.f); }
};

// Covers x 100 to 300 and y 100 to 180 in top-left coordinates, so (150, 120) is inside and (500,
// 500) is outside.
const Rect kButton{100, 100, 200, 80};

TEST_F(GuiPass, TapEndingInsideIsOnePressInThePassItEnds) {
    std::vector<int> presses; // frame of each press
    bool heldLook = false;
    probe("hud").draw = [&](Gui& g) {
        if (g.button(kButton, "Fire")) presses.push_back(static_cast<int>(w.frameCount()));
        // The button's entry is the last one in the list only until something else is drawn, so
        // its look has to be read here, straight after the call.
        heldLook = g.drawList().back().pressed;
    };
    finger(w, 0, true, {150, 120});
    frame(); // began
    EXPECT_TRUE(heldLook);
    finger(w, 0, true, {160, 130});
    frame(); // held and moved, still inside
    EXPECT_TRUE(presses.empty());
    finger(w, 0, false, {160, 130});
    frame(); // ended inside
    ASSERT_EQ(presses.size(), 1u);
    // The frame number is noted inside the pass and compared after the step, which pins the press
    // to the very frame in which the finger lifted, not the one after.
    EXPECT_EQ(presses[0], w.frameCount());
    EXPECT_FALSE(heldLook);
    // Two idle frames show that a finished tap is not reported again.
    frame();
    frame();
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(GuiPass, DragsThatLeaveOrArriveAreNotPresses) {
    int presses = 0;
    probe("hud").draw = [&](Gui& g) { presses += g.button(kButton, "Fire"); };
    struct Case {
        Vec2 down, up;
    } cases[] = {
        {{150, 120}, {500, 500}}, // began inside, ended outside: cancelled
        {{500, 500}, {150, 120}}, // began outside, ended inside
    };
    // Each round goes down, moves while held, lifts, then idles for a frame, so a press reported
    // late would still be counted and the next round starts without a touch.
    for (const Case& c : cases) {
        finger(w, 0, true, c.down);
        frame();
        finger(w, 0, true, c.up);
        frame();
        finger(w, 0, false, c.up);
        frame();
        frame();
    }
    EXPECT_EQ(presses, 0);
    // Raw input has y pointing up: 1080 - 120 = 960 is GUI y 120 on a screen 1080 high, the point
    // finger() would give for (150, 120).
    w.input().setFinger(0, true, {150, 1080 - 120.f});
    frame();
    // The touch is still over the button when it is cancelled, so position alone cannot be what
    // rules out the press.
    w.input().cancelFinger(0);
    frame();
    EXPECT_EQ(presses, 0) << "a cancelled touch is no press";
}

TEST_F(GuiPass, OnlyTheFirstButtonDrawnUnderATapTakesIt) {
    int first = 0, second = 0, elsewhere = 0;
    probe("hud").draw = [&](Gui& g) {
        first += g.button(kButton, "A");
        second += g.button(kButton, "B"); // same place, drawn later: below
        elsewhere += g.button({400, 400, 50, 50}, "C");
    };
    finger(w, 0, true, {150, 120});
    finger(w, 1, true, {410, 410});
    frame();
    finger(w, 0, false, {150, 120});
    finger(w, 1, false, {410, 410});
    frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(elsewhere, 1) << "another finger on another button is its own tap";
}

TEST_F(GuiPass, LowerDepthIsCalledFirstTakesTapsAndIsPaintedLast) {
    std::string calls;
    int backPresses = 0, frontPresses = 0;
    // Creation order is back, tieA, tieB, front, while the depths are 5, 0, 0, -1. The expected
    // call order therefore shows both rules: lower depth first, and equal depths in order of
    // creation.
    auto& back = probe("back", 5);
    auto& tieA = probe("tieA", 0);
    auto& tieB = probe("tieB", 0);
    auto& front = probe("front", -1); // created last, but on top
    back.draw = [&](Gui& g) {
        calls += "back ";
        backPresses += g.button(kButton, "back");
    };
    tieA.draw = [&](Gui& g) {
        calls += "tieA ";
        g.label({0, 0, 10, 10}, "a");
    };
    tieB.draw = [&](Gui& g) {
        calls += "tieB ";
        g.label({0, 0, 10, 10}, "b");
    };
    front.draw = [&](Gui& g) {
        calls += "front ";
        frontPresses += g.button(kButton, "front");
    };
    finger(w, 0, true, {150, 120});
    frame();
    // Checked after exactly one frame, because calls keeps growing with each pass.
    EXPECT_EQ(calls, "front tieA tieB back ");
    finger(w, 0, false, {150, 120});
    frame();
    EXPECT_EQ(frontPresses, 1);
    EXPECT_EQ(backPresses, 0);

    std::string painted;
    // The list holds entries in call order (front, a, b, back); painting walks it from the end, so
    // whatever was drawn first lands on top.
    gui.drawList().forEachBackToFront([&](const GuiDrawEntry& e) { painted += e.text + " "; });
    EXPECT_EQ(painted, "back b a front ");
    EXPECT_EQ(gui.drawList()[0].depth, -1);

    // A depth set during a pass orders the next pass.
    back.draw = [&](Gui& g) {
        calls += "back ";
        g.setDepth(-10);
    };
    calls.clear();
    frame();
    // The pass just run still used depth 5 for back, as the new depth was set from within it. Its
    // calls are dropped so that only the reordered pass is checked.
    calls.clear();
    frame();
    EXPECT_EQ(calls.substr(0, 5), "back ");
}

TEST_F(GuiPass, OnlyStartedEnabledScriptsOnActiveObjectsDraw) {
    int calls = 0;
    auto& p = probe("hud");
    p.draw = [&](Gui&) { ++calls; };
    frame();
    p.setEnabled(false);
    frame();
    // Enabled again before the object is deactivated, so in the third frame the inactive object is
    // the only reason left not to draw. The count stays at 1 from the first frame.
    p.setEnabled(true);
    p.object().setActive(false);
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(GuiPass, ColourAndTransformApplyToWhatIsDrawnAfterThemAndResetPerScript) {
    probe("fade").draw = [&](Gui& g) {
        g.drawTexture({0, 0, 10, 10}, {"textures/a.png"});
        // Starting from the current colour and changing only alpha keeps red, green and blue at 1,
        // as the check on the second entry expects.
        Color c = g.color();
        c.a = 0.25f;
        g.setColor(c);
        g.setMatrix(glm::scale(Mat4(1), Vec3(2, 3, 1)));
        g.drawTexture({10, 20, 30, -40}, {"textures/b.png"});
        g.label({10, 20, 30, 40}, "x");
    };
    bool otherPressed = false;
    probe("other", 1).draw = [&](Gui& g) {
        g.drawTexture({1, 2, 3, 4}, {"textures/c.png"});
        g.drawTexture({5, 6, 7, 8}, TextureRef{}); // unset: skipped
        otherPressed = g.button({50, 50, 10, 10}, "scaled?");
    };
    frame();
    const GuiDrawList& l = gui.drawList();
    // Three entries from the first script and two from the second: the unset texture adds none, so
    // index 3 is c.png and index 4 the button.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].color.a, 1.0f);
    EXPECT_EQ(l[1].color, (Color{1, 1, 1, 0.25f}));
    // Position and size are both scaled, x by 2 and y by 3: (10, 20, 30, -40) becomes (20, 60, 60,
    // -120).
    EXPECT_EQ(l[1].rect, (Rect{20, 60, 60, -120})) << "negative heights stay negative";
    EXPECT_EQ(l[2].fontSize, Gui::kDefaultFontSize * 3) << "text scales with the transform";
    EXPECT_EQ(l[3].color.a, 1.0f) << "the next script starts with the default colour";
    EXPECT_EQ(l[3].rect, (Rect{1, 2, 3, 4})) << "and no transform";
}

TEST_F(GuiPass, TransformAppliesToHitTests) {
    int presses = 0;
    probe("hud").draw = [&](Gui& g) {
        g.setMatrix(glm::scale(Mat4(1), Vec3(2, 2, 1)));
        presses += g.button({100, 100, 50, 50}, "x"); // on screen (200, 200, 100, 100)
    };
    // (120, 120) lies in the rectangle as passed but outside the scaled one, and (250, 250) the
    // other way round. One press in total means that the hit test uses the transformed rectangle.
    for (Vec2 p : {Vec2(120, 120), Vec2(250, 250)}) {
        finger(w, 0, true, p);
        frame();
        finger(w, 0, false, p);
        frame();
    }
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiPass, WindowsDrawRelativeAndCanBeDragged) {
    Rect where{100, 100, 200, 100};
    bool innerPress = false;
    // The window's position lives in the caller: window() takes the old rectangle and returns the
    // new one, which has to be stored for a drag to last into the next frame.
    probe("fps").draw = [&](Gui& g) {
        where = g.window(
            0, where,
            [&](int) {
                g.label({0, 0, 200, 100}, "60 FPS");
                g.dragWindow();
            },
            "");
    };
    auto& other = probe("other", 1);
    other.draw = [&](Gui& g) { innerPress = innerPress || g.button({100, 100, 300, 300}, "under"); };
    frame();
    ASSERT_EQ(gui.drawList()[1].rect, (Rect{100, 100, 200, 100}));
    finger(w, 0, true, {150, 150});
    frame();
    finger(w, 0, true, {180, 130});
    frame();
    // The finger moved by (30, -20), which takes the window from (100, 100) to (130, 80).
    EXPECT_EQ(where, (Rect{130, 80, 200, 100}));
    EXPECT_EQ(gui.drawList()[1].rect, (Rect{130, 80, 200, 100})) << "contents follow the window";
    finger(w, 0, false, {190, 130});
    frame();
    // Movement in the frame that lifts the finger still counts: 10 more to the right gives 130 +
    // 10 = 140.
    EXPECT_EQ(where.x, 140);
    finger(w, 0, true, {500, 500}); // outside: no drag
    frame();
    finger(w, 0, true, {520, 520});
    frame();
    EXPECT_EQ(where.x, 140);
    // The drag began at (150, 150) and ended at (190, 130), both within the button underneath, so
    // it would have been a press had the window not claimed the finger.
    EXPECT_FALSE(innerPress) << "the dragging finger belongs to the window";
}

TEST_F(GuiPass, MouseActsAsAFingerWithoutTouches) {
    int presses = 0;
    probe("menu").draw = [&](Gui& g) { presses += g.button(kButton, "Play"); };
    w.input().setMouse({150, 1080 - 120.f}, true);
    frame();
    w.input().setMouse({150, 1080 - 120.f}, false);
    frame();
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiPass, AFailingOnGuiIsLoggedAndTheRestDraw) {
    // Depth 0 runs before the depth 1 script, so the exception is thrown while the other script is
    // still waiting for its call.
    probe("broken").draw = [](Gui&) { throw MissingReference("crossHair"); };
    int later = 0;
    probe("fine", 1).draw = [&](Gui&) { ++later; };
    frame();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(w.log().count("MissingReference: crossHair"), 1u);
}

TEST_F(GuiPass, DumpListsEveryLayer) {
    probe("hud").draw = [](Gui& g) {
        g.drawTexture({1, 2, 3, 4}, {"textures/hud/crosshair.png"});
        g.button({0, 0, 5, 5}, "Go");
    };
    frame();
    const Json j = gui.toJson();
    ASSERT_EQ(j["immediate"].size(), 2u);
    EXPECT_EQ(j["immediate"][0]["kind"], "texture");
    EXPECT_EQ(j["immediate"][0]["texture"], "textures/hud/crosshair.png");
    EXPECT_EQ(j["immediate"][1]["text"], "Go");
    EXPECT_EQ(j["immediate"][1]["style"], "button");
    EXPECT_EQ(j["immediate"][1]["pressed"], false);
    // No screen image or widget was created, yet both keys must hold an array, here and in any
    // dump.
    EXPECT_TRUE(j["screen"].is_array());
    EXPECT_TRUE(j["widgets"].is_array());
}

} // namespace
