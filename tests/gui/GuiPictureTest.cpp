// Picture test: a HUD-like pass (screen image, textures with tint and alpha, a Chinese label,
// a default-skin button, a missing texture and a slider widget) drawn offscreen and compared
// with a committed reference. SQUAD_UPDATE_PICTURES=1 rewrites the reference.
#include "GuiTestSupport.h"
#include "OffscreenGl.h"

#include "platform/gui/GuiRenderer.h"
#include "platform/gui/ScreenImage.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace platform;
using namespace gui_test;

namespace {

// Shared by the framebuffer, the world's screen and the reference picture; changing it means
// rewriting the reference.
constexpr int kW = 320, kH = 180;

// A round badge with a gradient, written as a PNG so the stb loader path is exercised.
std::string writeBadge(const std::filesystem::path& dir) {
    // The folder is returned as the texture root, so the file has to sit in textures/ to match the
    // path "textures/badge.png" used below.
    std::filesystem::create_directories(dir / "textures");
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Adding 0.5 measures from the pixel's centre, which keeps the badge symmetric.
            // Dividing by the radius below makes d equal 1 at the rim.
            const float dx = (static_cast<float>(x) + 0.5f - n / 2.0f), dy = (static_cast<float>(y) + 0.5f - n / 2.0f);
            const float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
            // Both gradients stay within a byte: at x = 31 red is 40 + 193 = 233, and at y = 31
            // green is 200 - 116 = 84.
            p[0] = static_cast<uint8_t>(40 + 200 * x / n);
            p[1] = static_cast<uint8_t>(200 - 120 * y / n);
            p[2] = 60;
            // Opaque up to 0.8 of the radius, a translucent ring from there to the rim, and clear
            // corners, so blending shows in the picture.
            p[3] = d < 1 ? (d > 0.8f ? 160 : 255) : 0;
        }
    writePng((dir / "textures" / "badge.png").string(), n, n, px);
    return dir.string();
}

TEST(GuiPicture, HudPassMatchesTheReference) {
    // Declared first so that it is destroyed last: the destructor of textures deletes GL textures
    // and needs this context to be current.
    OffscreenGl gl(kW, kH);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GLES: " << gl.error();

    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("gui_pic_" + std::to_string(::getpid()));
    PngTextures textures(writeBadge(dir));

    Registry reg;
    World w(reg);
    w.screen() = {kW, kH};
    Gui gui(w);
    w.addService(gui);

    SceneObject& stick = w.createObject("Joystick");
    stick.transform().setPosition({0, 0, 1});
    auto& img = stick.addComponent<ScreenImage>();
    img.texture = {"textures/badge.png"};
    img.pixelInset = {8, 8, 56, 56};
    img.color = {1, 1, 1, 0.6f};

    GuiStyle title;
    title.name = "title";
    title.fontSize = 30;
    title.alignment = TextAlignment::MiddleCenter;
    title.textColor = {1, 0.25f, 0.2f, 1};
    title.normalColor = {0, 0, 0, 0.5f};
    w.createObject("hud").addComponent<GuiProbe>().draw = [&](Gui& g) {
        g.drawTexture({8, 8, 48, 48}, {"textures/badge.png"});
        g.setColor({0.4f, 0.6f, 1, 0.5f});
        // Overlaps the first badge in x 40 to 56 and y 24 to 56, so the tint is also blended over
        // another texture.
        g.drawTexture({40, 24, 48, 48}, {"textures/badge.png"});
        g.setColor({});
        g.label({100, 10, 212, 56}, "任务失败", title);
        g.label({100, 70, 212, 20}, "Mission failed: 03");
        g.button({212, 120, 96, 36}, "OK");
        g.drawTexture({280, 8, 32, 32}, {"textures/missing.png"});
    };
    SceneObject& s = w.createObject("Music");
    auto& r = s.addComponent<UiRect>();
    r.anchor = TextAlignment::LowerLeft;
    r.offset = {110, -24};
    r.size = {300, 40};
    r.referenceResolution = {kW * 2.0f, kH * 2.0f};
    s.addComponent<UiSlider>().value = 0.6f;

    // One step fills the draw list; the three draws below render that same pass.
    w.step(1 / 60.f);
    GuiRenderer renderer(std::ref(textures), w.log());
    glClearColor(0.18f, 0.2f, 0.22f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.draw(gui, kW, kH);
    renderer.draw(gui, kW, kH); // twice: the missing texture is logged once
    // The two earlier draws have blended translucent parts on top of each other, so the picture to
    // compare starts from a cleared buffer.
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.draw(gui, kW, kH);
    const std::vector<uint8_t> actual = gl.read();
    EXPECT_EQ(w.log().count("missing texture \"textures/missing.png\""), 1u);
    // Textures are loaded when first drawn, so the files can go only after rendering.
    std::filesystem::remove_all(dir);

    const std::string refFile = std::string(GUI_TEST_DATA) + "/gui_hud.png";
    if (std::getenv("SQUAD_UPDATE_PICTURES")) {
        ASSERT_TRUE(writePng(refFile, kW, kH, actual));
        // Skipped rather than passed, since nothing was compared in this mode.
        GTEST_SKIP() << "reference written to " << refFile;
    }
    int rw = 0, rh = 0;
    std::vector<uint8_t> ref;
    ASSERT_TRUE(readPng(refFile, rw, rh, ref)) << "no reference " << refFile;
    // The loop below indexes ref by the size of actual, so both sizes must match before it runs.
    ASSERT_EQ(rw, kW);
    ASSERT_EQ(rh, kH);
    constexpr int kTolerance = 24; // per channel: leaves room for driver rounding, not for a missing glyph
    std::vector<uint8_t> diff(actual.size());
    int bad = 0;
    for (size_t i = 0; i < actual.size(); i += 4) {
        int worst = 0;
        // Takes the largest difference over red, green and blue; alpha is not compared.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(actual[i + c] - ref[i + c]));
        bad += worst > kTolerance;
        // Differences are made four times brighter to be visible: 25, the smallest that counts as
        // bad, shows as 100, and 64 or more as 255.
        const uint8_t v = static_cast<uint8_t>(std::min(255, worst * 4));
        // Tolerated differences come out grey; bad pixels keep only the red channel.
        diff[i] = v, diff[i + 1] = worst > kTolerance ? 0 : v, diff[i + 2] = worst > kTolerance ? 0 : v, diff[i + 3] = 255;
    }
    // A single bad pixel fails the test and writes both pictures for inspection.
    if (bad > 0) {
        const std::string out = std::string(GUI_TEST_OUT) + "/gui_hud";
        writePng(out + "_actual.png", kW, kH, actual);
        writePng(out + "_diff.png", kW, kH, diff);
        ADD_FAILURE() << bad << " pixels differ by more than " << kTolerance << "; see " << out << "_actual.png and "
                      << out << "_diff.png";
    }
}

} // namespace
