// Screen images and text: anchor plus inset, hit tests, and their layer below the GUI.
#include "GuiTestSupport.h"

#include "platform/gui/ScreenImage.h"
#include "platform/gui/ScreenText.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace gui_test;

namespace {

// Tests where screen images and texts land, what they hit and how they are listed for drawing, on
// a 640 by 480 screen. The fixture's members are built in order, since the world takes the
// registry and the gui takes the world. The placement test asks each component directly and never
// steps the world, while the drawing test must step one frame before the gui's screen list holds
// anything to read.
struct Screen : ::testing::Test {
    Registry reg;
    World w{reg};
    Gui gui{w};
    Screen() {
        w.addService(gui);
        w.screen() = {640, 480};
    }
    ScreenImage& image(Vec3 pos, Rect inset) {
        SceneObject& o = w.createObject("img");
        o.transform().setPosition(pos);
        auto& i = o.addComponent<ScreenImage>();
        i.pixelInset = inset;
        return i;
    }
};

TEST_F(Screen, AnchorAndInsetPlaceTheImageAndItsHitTest) {
    // The drawn rect is anchor times screen size plus inset, y up: 0.5 * 640 - 50 = 270 and 0.5 *
    // 480 - 25 = 215. Left and bottom edges hit, right and top do not, so x = 220 misses an image
    // covering 20 to 220. With y 100 and height -30 the band runs from 70 to 100: 80 hits, 101
    // misses.
    struct Case {
        Vec3 anchor;
        Rect inset;
        Rect drawnBottomLeft;
        Vec2 point;
        bool hit;
    } cases[] = {
        // Joystick thumb after its layout: anchor folded in, inset absolute.
        {{0, 0, 5}, {20, 20, 200, 200}, {20, 20, 200, 200}, {20, 20}, true},     // bottom-left edge inside
        {{0, 0, 5}, {20, 20, 200, 200}, {20, 20, 200, 200}, {220, 100}, false},  // right edge outside
        {{0, 0, 5}, {20, 20, 200, 200}, {20, 20, 200, 200}, {100, 220}, false},  // top edge outside
        // Anchored at the centre, inset relative to it.
        {{0.5f, 0.5f, 0}, {-50, -25, 100, 50}, {270, 215, 100, 50}, {320, 240}, true},
        {{0.5f, 0.5f, 0}, {-50, -25, 100, 50}, {270, 215, 100, 50}, {269, 240}, false},
        // Anchored at the top right.
        {{1, 1, 0}, {-64, -64, 64, 64}, {576, 416, 64, 64}, {639, 479}, true},
        // A negative height covers the band below its y.
        {{0, 0, 0}, {10, 100, 40, -30}, {10, 100, 40, -30}, {20, 80}, true},
        {{0, 0, 0}, {10, 100, 40, -30}, {10, 100, 40, -30}, {20, 101}, false},
    };
    for (const Case& c : cases) {
        ScreenImage& i = image(c.anchor, c.inset);
        EXPECT_EQ(i.screenRect(), c.drawnBottomLeft);
        EXPECT_EQ(i.hitTest(c.point), c.hit) << "point " << c.point.x << ", " << c.point.y;
    }
    ScreenImage& i = image({0.5f, 0.5f, 3}, {-50, -25, 100, 50});
    EXPECT_EQ(i.guiRect(), (Rect{270, 215, 100, 50})) << "y flipped: 480 - 215 - 50";
    i.setAnchor({0, 0});
    EXPECT_EQ(i.transform().position(), (Vec3{0, 0, 3})) << "the depth stays";
    EXPECT_EQ(i.screenRect(), (Rect{-50, -25, 100, 50}));
}

TEST_F(Screen, DrawnBelowTheGuiInDepthOrderWithTintAndText) {
    auto& top = image({0, 0, 2}, {0, 0, 10, 10});
    top.texture = {"textures/top.png"};
    top.color = {1, 1, 1, 0.15f};
    auto& bottom = image({0, 0, -1}, {0, 0, 10, 10});
    bottom.texture = {"textures/bottom.png"};
    auto& hidden = image({0, 0, 0}, {0, 0, 10, 10});
    // Its depth 0 would put it between the bottom image and the text; the list of three shows that
    // a disabled image adds no entry.
    hidden.setEnabled(false);
    SceneObject& t = w.createObject("popup");
    t.transform().setPosition({0.25f, 0.75f, 1});
    auto& text = t.addComponent<ScreenText>();
    text.text = "+20";
    text.fontSize = 38;
    text.anchor = TextAlignment::MiddleCenter;
    w.step(1 / 60.f);
    const GuiDrawList& l = gui.screenList();
    ASSERT_EQ(l.size(), 3u);
    // The list runs from low depth to high, -1, 1, 2, although the top image was created first.
    EXPECT_EQ(l[0].texture.path, "textures/bottom.png");
    EXPECT_EQ(l[1].text, "+20");
    // The text's anchor is flipped to y down: 0.25 * 640 = 160 and (1 - 0.75) * 480 = 120. It has
    // no inset, so the rect is a bare point.
    EXPECT_EQ(l[1].rect, (Rect{160, 120, 0, 0}));
    EXPECT_EQ(l[1].fontSize, 38);
    EXPECT_EQ(l[2].texture.path, "textures/top.png");
    EXPECT_EQ(l[2].color.a, 0.15f);
    EXPECT_EQ(gui.toJson()["screen"].size(), 3u);
}

} // namespace
