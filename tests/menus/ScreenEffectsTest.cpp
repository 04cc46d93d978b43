// The switch fade and the frame-rate counter, seen through the GUI draw list.
#include "menus/FPS.h"
#include "menus/FadeInOut.h"
#include "tests/menus/MenuTestWorld.h"

namespace {

using namespace menus_test;
using game::FadeInOut;
using game::FPS;

// Opacity of the fade picture in the last pass; -1 when it was not drawn.
float fadeOpacity(Gui& gui) {
    for (const GuiDrawEntry& e : gui.drawList())
        if (e.texture.path == "textures/hud/fade.png") return e.color.a;
    return -1;
}

struct FadeFixture : ::testing::Test {
    MenuTestWorld t;
    SceneObject& fader = t.object("Fader");
    FadeFixture() {
        fader.setActive(false); // off before the fade is added: no switch-off pending from it
        auto& f = fader.addComponent<FadeInOut>();
        f.fadeOutTexture.path = "textures/hud/fade.png";
        t.frames(1);
    }
};

TEST_F(FadeFixture, EachActivationShowsAtMostPointEightAndSwitchesOffAfterOnePointThreeSeconds) {
    fader.setActive(true);
    t.frames(1);
    EXPECT_FLOAT_EQ(fadeOpacity(t.gui()), 0.8f) << "starts at full opacity, limited to 0.8";
    float last = 0.8f;
    for (int i = 1; i < 64; ++i) {
        t.frames(1);
        const float a = fadeOpacity(t.gui());
        ASSERT_LE(a, 0.8f);
        ASSERT_LE(a, last) << "fading in means growing transparent";
        last = a;
    }
    EXPECT_NEAR(last, 0.8f - 0.3f * 0.02f * 63, 1e-4);
    EXPECT_TRUE(fader.activeSelf());
    t.frames(1); // 65 frames of 0.02 s after the activation
    EXPECT_FALSE(fader.activeSelf());
}

TEST_F(FadeFixture, ActivatingWhileFadingDoesNotRestartIt) {
    fader.setActive(true);
    t.frames(30);
    const float midway = fadeOpacity(t.gui());
    fader.setActive(true); // already on: no new fade, no new switch-off
    t.frames(1);
    EXPECT_LT(fadeOpacity(t.gui()), midway);
    t.frames(34);
    EXPECT_FALSE(fader.activeSelf()) << "off 1.3 s after the activation that enabled it";
    t.frames(40);
    EXPECT_FALSE(fader.activeSelf());

    fader.setActive(true);
    t.frames(1);
    EXPECT_FLOAT_EQ(fadeOpacity(t.gui()), 0.8f) << "a fresh fade once it was off";
}

TEST(FPSCounter, ColourAndDecimalsAtTheLimits) {
    struct Case {
        float rate;
        int decimals;
        const char* text;
        Color color;
    };
    const Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, red{1, 0, 0, 1};
    const Case cases[] = {
        {30, 1, "30.0", green},         {10, 1, "10.0", yellow},   {20, 1, "20.0", red},
        {29.99f, 0, "30", red},         {10.01f, 2, "10.01", red}, {0, 1, "0.0", yellow},
        {20, 12, "20.0000000000", red}, {20, -3, "20", red},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FPS::formatRate(c.rate, c.decimals), c.text) << c.rate << " with " << c.decimals;
        EXPECT_EQ(FPS::rateColor(c.rate), c.color) << c.rate;
    }
}

// The counter's label in the last pass.
const GuiDrawEntry* fpsLabel(Gui& gui) {
    for (const GuiDrawEntry& e : gui.drawList())
        if (e.kind == GuiDrawKind::Label && e.text.find(" FPS") != std::string::npos) return &e;
    return nullptr;
}

TEST(FPSCounter, ShowsTheAverageRateOfEachPeriodInAWindow) {
    MenuTestWorld t;
    t.dt = 0.05f; // 20 frames a second
    auto& fps = t.object("FPS").addComponent<FPS>();
    fps.nbDecimal = 12;
    t.frames(1);
    ASSERT_NE(fpsLabel(t.gui()), nullptr);
    EXPECT_EQ(fpsLabel(t.gui())->text, "0.0000000000 FPS") << "nothing measured before the first period";
    t.frames(20); // the first period also counts its start frame; the second is ten frames of 20
    const GuiDrawEntry* label = fpsLabel(t.gui());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "20.0000000000 FPS");
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(label->rect, (Rect{10, 10, 75, 50})) << "the label fills the window at startRect";

    fps.updateColor = false;
    t.frames(1);
    EXPECT_EQ(fpsLabel(t.gui())->color, (Color{1, 1, 1, 1}));
}

TEST(FPSCounter, APauseDoesNotSpoilTheCount) {
    MenuTestWorld t;
    t.dt = 0.1f;
    t.object("FPS").addComponent<FPS>();
    t.frames(3);
    t.world().setTimeScale(0);
    t.frames(5);
    t.world().setTimeScale(1);
    t.frames(3); // the period that held the pause ends here
    ASSERT_NE(fpsLabel(t.gui()), nullptr);
    // Paused frames have no length and add nothing (0 / 0 would show "nan").
    EXPECT_EQ(fpsLabel(t.gui())->text, "10.0 FPS");
}

TEST(FPSCounter, DraggingMovesTheWindow) {
    MenuTestWorld t;
    auto& fps = t.object("FPS").addComponent<FPS>();
    t.frames(2);
    auto finger = [&](bool down, Vec2 topLeft) {
        t.world().input().setFinger(0, down, {topLeft.x, 1080 - topLeft.y});
        t.frames(1);
    };
    finger(true, {30, 30});
    finger(true, {130, 80});
    finger(false, {130, 80});
    EXPECT_EQ(fps.startRect, (Rect{110, 60, 75, 50}));

    fps.allowDrag = false;
    finger(true, {130, 80});
    finger(true, {300, 300});
    finger(false, {300, 300});
    EXPECT_EQ(fps.startRect, (Rect{110, 60, 75, 50}));
}

} // namespace
