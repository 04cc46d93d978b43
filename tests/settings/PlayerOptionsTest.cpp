#include "platform/settings/PlayerOptions.h"
#include "platform/settings/Settings.h"
#include "MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

class PlayerOptionsTest : public ::testing::Test {
protected:
    Registry registry;
    World world{registry};
    testing::MemoryFileSystem files;
    Settings settings{world, "/data", &files};
    PlayerOptions options{world, settings};

    int linesContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : world.log().lines()) n += l.text.find(text) != std::string::npos;
        return n;
    }
    void nextFrame() { world.step(1.0 / 60); }
};

TEST_F(PlayerOptionsTest, NothingStoredIsTheGameAsItPlays) {
    EXPECT_EQ(options.values(), OptionValues{});
    EXPECT_EQ(PlayerOptions::of(world), OptionValues{});
    // A world without the service (a single script's test) reads the same defaults.
    World bare{registry};
    EXPECT_EQ(PlayerOptions::of(bare), OptionValues{});
}

TEST_F(PlayerOptionsTest, GoodStoredValuesAreRead) {
    settings.setInt("Options.LeftHanded", 1);
    settings.setFloat("Options.HudScale", 1.5f);
    settings.setInt("Options.DeadZone", 0); // a whole number stored by hand is still a number
    settings.setInt("Options.JoystickMode", 1);
    settings.setInt("Options.FrameCap", 30);
    settings.setFloat("Options.ControlOpacity", 0.2f);
    nextFrame();
    const OptionValues& v = options.values();
    EXPECT_TRUE(v.leftHanded);
    EXPECT_FLOAT_EQ(v.hudScale, 1.5f);
    EXPECT_FLOAT_EQ(v.deadZone, 0.0f);
    EXPECT_EQ(v.joystickMode, JoystickMode::Floating);
    EXPECT_EQ(v.frameCap, 30);
    EXPECT_FLOAT_EQ(v.controlOpacity, 0.2f);
    EXPECT_EQ(linesContaining("Options:"), 0);
}

TEST_F(PlayerOptionsTest, ABadStoredValueReadsAsItsDefaultAndIsLoggedOnce) {
    struct Case {
        const char* key;
        std::function<void(Settings&)> store;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"Options.HudScale", [](Settings& s) { s.setFloat("Options.HudScale", 1.51f); }},
        {"Options.HudScale", [](Settings& s) { s.setFloat("Options.HudScale", 0.5f); }},
        {"Options.HudScale", [](Settings& s) { s.setString("Options.HudScale", "1.2"); }},
        {"Options.LookSensitivity", [inf](Settings& s) { s.setFloat("Options.LookSensitivity", inf); }},
        {"Options.ScopedSensitivity", [](Settings& s) { s.setFloat("Options.ScopedSensitivity", std::nanf("")); }},
        {"Options.DeadZone", [](Settings& s) { s.setFloat("Options.DeadZone", -0.1f); }},
        {"Options.LeftHanded", [](Settings& s) { s.setInt("Options.LeftHanded", 2); }},
        {"Options.LeftHanded", [](Settings& s) { s.setFloat("Options.LeftHanded", 1.0f); }},
        {"Options.JoystickMode", [](Settings& s) { s.setString("Options.JoystickMode", "floating"); }},
        {"Options.FrameCap", [](Settings& s) { s.setInt("Options.FrameCap", 45); }},
        {"Options.RenderScale", [](Settings& s) { s.setFloat("Options.RenderScale", 0.25f); }},
        {"Options.ControlOpacity", [](Settings& s) { s.setFloat("Options.ControlOpacity", 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        options.resetToDefaults();
        world.log().clear();
        c.store(settings);
        for (int i = 0; i < 3; ++i) {
            nextFrame();
            EXPECT_EQ(options.values(), OptionValues{});
        }
        // The store may refuse a value that is not finite itself; then there is nothing to report.
        if (settings.hasKey(c.key)) {
            EXPECT_EQ(linesContaining(std::string("Options: the stored ") + c.key), 1);
        }
    }
}

TEST_F(PlayerOptionsTest, SettersStoreValuesInRangeAndResetRemovesThem) {
    options.setHudScale(9.0f);
    options.setDeadZone(-1.0f);
    options.setLookSensitivity(std::numeric_limits<float>::quiet_NaN());
    options.setFrameCap(50);
    options.setLeftHanded(true);
    // Read back in the same frame: a menu shows what it just set.
    EXPECT_FLOAT_EQ(options.values().hudScale, 1.5f);
    EXPECT_FLOAT_EQ(options.values().deadZone, 0.0f);
    EXPECT_FLOAT_EQ(options.values().lookSensitivity, 0.25f);
    EXPECT_EQ(options.values().frameCap, 60);
    EXPECT_TRUE(options.values().leftHanded);
    EXPECT_FLOAT_EQ(settings.getFloat("Options.HudScale"), 1.5f);

    options.resetToDefaults();
    EXPECT_EQ(options.values(), OptionValues{});
    EXPECT_FALSE(settings.hasKey("Options.HudScale"));
    EXPECT_FALSE(settings.hasKey("Options.LeftHanded"));
}

TEST(HudPlacement, MirrorsAndScalesAControlWithItsPieces) {
    OptionValues o;
    const Rect frame{48, 37.8f, 463.266f, 124.2f}; // a gauge near the top left of 1920 x 1080
    const Rect fill{180.36f, 137.6f, 307.317f, -17.2f};
    EXPECT_EQ(placeHud(o, fill, frame, 1920, 1080), fill); // the default layout moves nothing

    o.leftHanded = true;
    o.hudScale = 1.5f;
    const Rect f = placeHud(o, frame, 1920, 1080);
    const Rect p = placeHud(o, fill, frame, 1920, 1080);
    // The frame grows about its top-left corner, then sits as far from the right edge.
    EXPECT_NEAR(f.x + f.width, 1920 - 48, 1e-3);
    EXPECT_NEAR(f.y, 37.8f, 1e-4);
    EXPECT_NEAR(f.width, 463.266f * 1.5f, 1e-3);
    // The fill keeps its place on the frame's picture, and its flipped height.
    EXPECT_NEAR(p.x - f.x, (180.36f - 48) * 1.5f, 1e-3);
    EXPECT_NEAR(p.y - f.y, (137.6f - 37.8f) * 1.5f, 1e-3);
    EXPECT_NEAR(p.height, -17.2f * 1.5f, 1e-4);
}

TEST(HudPlacement, DeadZoneIsRoundAndKeepsFullReach) {
    EXPECT_EQ(applyDeadZone({0.3f, 0.4f}, 0.0f), Vec2(0.3f, 0.4f));
    EXPECT_EQ(applyDeadZone({0.1f, 0.1f}, 0.2f), Vec2(0, 0));   // |p| 0.14: inside
    EXPECT_EQ(applyDeadZone({0.0f, -0.2f}, 0.2f), Vec2(0, 0));  // on the edge
    const Vec2 d = applyDeadZone({0.0f, 0.6f}, 0.2f);
    EXPECT_NEAR(d.y, 0.5f, 1e-6);
    const Vec2 full = applyDeadZone({0.6f, 0.8f}, 0.2f);        // |p| 1: still full speed
    EXPECT_NEAR(std::hypot(full.x, full.y), 1.0f, 1e-6);
    EXPECT_NEAR(full.x / full.y, 0.75f, 1e-6);                  // and the same direction
}

} // namespace
} // namespace platform
