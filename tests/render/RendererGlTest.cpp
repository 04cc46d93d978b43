// Drawing through the offscreen context: draw-call batching, the missing-texture checker and
// a picture compared with a committed reference. Skipped where no GL can be had.
#include "RenderFixture.h"
#include "platform/render/Billboard.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleEffect.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace platform::testing {
namespace {

class RendererGlTest : public RenderFixture {};

TEST_F(RendererGlTest, TwoHundredMeshesInAFewMaterialsTakeAFewDrawCalls) {
    needGl();
    camera->transform().setPosition({0, 12, -30});
    camera->transform().setEulerAngles({20, 0, 0});
    const char* meshes[] = {"box", "sphere", "cylinder", "capsule"};
    const Color colors[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.9f, 0.8f, 0.3f, 1}, {0.4f, 0.7f, 0.3f, 1},
                            {0.6f, 0.6f, 0.6f, 1}};
    // Scene order mixes them up on purpose: sorting has to bring equal ones together.
    for (int i = 0; i < 200; ++i)
        addMesh("M" + std::to_string(i), meshes[i % 4], {(i % 20) * 2.0f - 19, 0, (i / 20) * 2.0f}, colors[i % 5]);
    frames();
    // 4 meshes x 5 colours = 20 distinct pairs, plus the sky.
    EXPECT_EQ(renderer->stats().instances, 200);
    EXPECT_EQ(renderer->stats().drawCalls, 21);

    // Transparent ones are drawn one by one, far to near; they do not break the opaque batches.
    for (int i = 0; i < 5; ++i) {
        MeshRenderer& glass = addMesh("Glass" + std::to_string(i), "box", {0, 2, i * 3.0f}, {0.5f, 0.8f, 1, 0.4f});
        glass.material.transparent = true;
    }
    frames();
    EXPECT_EQ(renderer->stats().drawCalls, 26);
}

TEST_F(RendererGlTest, MissingTextureIsLoggedOnceAndShowsTheChecker) {
    needGl();
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = addMesh("Poster" + std::to_string(i), "quad", {i - 1.0f, 0, 3});
        r.material.texture.path = "textures/nowhere.png";
        r.material.unlit = true;
    }
    frames(3);
    EXPECT_EQ(world->log().count("cannot load \"textures/nowhere.png\""), 1u);
    int w = 0, h = 0;
    EXPECT_NE(renderer->texture("textures/nowhere.png", &w, &h), 0u);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(world->log().count("nowhere.png"), 1u) << "the GUI's request hits the cache too";

    // The quads in the middle of the view show magenta and black, nothing else.
    std::string path = RENDER_OUTPUT_DIR "/missing_texture.png";
    ASSERT_TRUE(renderer->screenshot(path));
    Image img;
    ASSERT_TRUE(Image::load(path, img));
    int magenta = 0, black = 0;
    for (int y = 70; y < 110; ++y)
        for (int x = 120; x < 200; ++x) {
            const uint8_t* p = img.pixel(x, y);
            if (p[0] > 200 && p[1] < 40 && p[2] > 200) ++magenta;
            else if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++black;
        }
    EXPECT_GT(magenta, 800);
    EXPECT_GT(black, 800);
}

TEST_F(RendererGlTest, NoGlNoPicturesButNoCrash) {
    // Never started: render does nothing, screenshots and textures report, visibility runs.
    MeshRenderer& box = addMesh("Crate", "box", {0, 0, 5});
    frames();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    EXPECT_FALSE(renderer->screenshot(RENDER_OUTPUT_DIR "/never.png"));
    EXPECT_EQ(renderer->texture("textures/any.png"), 0u);
    EXPECT_EQ(world->log().count("no GL context"), 1u);
}

// Brightness (r + g + b) of the last picture at the pixel where `cam` sees a world point.
int brightnessAt(Renderer& r, const Camera& cam, Vec3 world, const char* name) {
    const std::string path = std::string(RENDER_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(r.screenshot(path));
    Image img;
    EXPECT_TRUE(Image::load(path, img));
    const Vec3 p = cam.worldToScreenPoint(world);
    const uint8_t* px = img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return px[0] + px[1] + px[2];
}

TEST_F(RendererGlTest, ACrateOnTheGroundCastsASoftShadowThatTouchesItAndNothingElse) {
    needGl();
    // The sun comes down at 60 degrees heading +z: the crate's shadow lies on the ground just
    // beyond it, about 0.58 m long. The camera looks back at that side from above.
    SceneObject& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({60, 0, 0});
    sun.addComponent<Light>();
    settings.sky.enabled = false;
    MeshRenderer& ground = addMesh("Ground", "plane", {0, 0, 5}, {0.5f, 0.55f, 0.4f, 1});
    ground.transform().setLocalScale({3, 1, 3});
    addMesh("Crate", "box", {0, 0.5f, 5}, {0.8f, 0.6f, 0.4f, 1});
    MeshRenderer& glass = addMesh("Glass", "box", {2, 0.5f, 3}, {0.5f, 0.8f, 1, 0.3f});
    glass.material.transparent = true;
    MeshRenderer& marker = addMesh("Marker", "sphere", {-2, 0.5f, 3});
    marker.castShadows = false;
    camera->transform().setPosition({0, 4, 10});
    camera->transform().setEulerAngles({36, 180, 0});

    struct Spot {
        Vec3 at;
        bool shaded;
        const char* what;
    };
    const Spot spots[] = {
        {{0, 0, 5.62f}, true, "right behind the crate: the shadow starts where the crate stands"},
        {{0, 0, 5.85f}, true, "in the middle of the shadow"},
        {{0.9f, 0, 5.8f}, false, "beside the shadow"},
        {{0, 0, 7.5f}, false, "well beyond it"},
        {{2, 0, 4.3f}, false, "behind the glass, which casts nothing"},
        {{-2, 0, 3.6f}, false, "behind the marker, which is told not to cast"},
        {{0, 1.0f, 5.2f}, false, "the crate's own lit top: no acne"},
    };
    frames();
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 2) << "the ground and the crate, one draw each";
    int on[std::size(spots)];
    for (size_t i = 0; i < std::size(spots); ++i) on[i] = brightnessAt(*renderer, *camera, spots[i].at, "shadow_on.png");

    // The same frame without shadows, from the quality switch and from the level's settings.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "quality switch" : "level settings");
        RenderQuality q = renderer->quality();
        q.shadows = way != 0;
        renderer->setQuality(q);
        settings.shadows.enabled = way == 0;
        frames();
        EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
        for (size_t i = 0; i < std::size(spots); ++i) {
            SCOPED_TRACE(spots[i].what);
            const int off = brightnessAt(*renderer, *camera, spots[i].at, "shadow_off.png");
            if (spots[i].shaded) {
                EXPECT_LT(on[i], off * 3 / 4);
            } else {
                EXPECT_NEAR(on[i], off, 6);
            }
        }
    }
}

TEST_F(RendererGlTest, PicturesAreMultisampledAndCanBeAskedNotToBe) {
    needGl();
    // A white unlit box turned on black: its slanting edges are all there is to smooth.
    settings.sky.enabled = false;
    camera->backgroundColor = {0, 0, 0, 1};
    MeshRenderer& box = addMesh("Box", "box", {0, 0, 4});
    box.material.unlit = true;
    box.transform().setEulerAngles({0, 0, 20});
    auto partial = [&](const char* name) {
        const std::string path = std::string(RENDER_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(renderer->screenshot(path));
        Image img;
        EXPECT_TRUE(Image::load(path, img));
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.pixel(x, y)[0] > 30 && img.pixel(x, y)[0] < 225) ++n;
        return n;
    };
    frames();
    if (renderer->stats().samples == 0) GTEST_SKIP() << "this GL has no multisampling";
    EXPECT_EQ(renderer->stats().samples, 4);
    EXPECT_GT(partial("msaa_on.png"), 60) << "edge pixels between black and white";

    RenderQuality q = renderer->quality();
    q.msaaSamples = 0;
    renderer->setQuality(q);
    frames();
    EXPECT_EQ(renderer->stats().samples, 0);
    EXPECT_EQ(partial("msaa_off.png"), 0);
}

// Pictures made here and read back through the texture cache like any content file.
std::string writeTestTextures() {
    const std::string dir = RENDER_OUTPUT_DIR;
    Image tiles;
    tiles.width = tiles.height = 32;
    tiles.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool seam = x % 16 == 0 || y % 16 == 0;
            uint8_t v = seam ? 90 : static_cast<uint8_t>(200 + ((x * 7 + y * 3) % 40));
            uint8_t* p = &tiles.rgba[static_cast<size_t>(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    tiles.writePng(dir + "/tiles.png");
    Image::softDot().writePng(dir + "/glow.png");
    return dir;
}

// The reference scene: ground, a few shapes in light and fog, sky, smoke, sparks, a textured
// crate and a glowing billboard.
void buildScene(World& w, Camera& cam, RenderSettings& s) {
    s.ambientLight = {0.3f, 0.32f, 0.38f, 1};
    s.fog = {true, {0.72f, 0.76f, 0.82f, 1}, 10, 45};
    s.sky = {true, {0.25f, 0.45f, 0.8f, 1}, {0.72f, 0.76f, 0.82f, 1}};
    cam.transform().setPosition({0, 3, -9});
    cam.transform().setEulerAngles({12, 0, 0});
    cam.fieldOfView = 55;

    SceneObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50, -35, 0});
    sun.addComponent<Light>().intensity = 1.0f;

    auto mesh = [&](const char* name, const char* shape, Vec3 pos, Vec3 scale, Color c) -> MeshRenderer& {
        MeshRenderer& r = w.createObject(name).addComponent<MeshRenderer>();
        r.mesh.path = shape;
        r.material.color = c;
        r.transform().setPosition(pos);
        r.transform().setLocalScale(scale);
        return r;
    };
    mesh("Ground", "plane", {0, 0, 15}, {6, 1, 6}, {0.45f, 0.5f, 0.35f, 1});
    MeshRenderer& crate = mesh("Crate", "box", {-2.5f, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.95f, 0.55f, 0.35f, 1});
    crate.transform().setEulerAngles({0, 30, 0});
    crate.material.texture.path = "tiles.png";
    crate.material.textureScale = {2, 2};
    mesh("Ball", "sphere", {0.5f, 1, 2}, {2, 2, 2}, {0.25f, 0.45f, 0.85f, 1});
    mesh("Pillar", "cylinder", {3, 1.5f, 4}, {1, 1.5f, 1}, {0.85f, 0.8f, 0.6f, 1});
    mesh("Far tower", "box", {-6, 4, 30}, {4, 8, 4}, {0.6f, 0.6f, 0.65f, 1});
    MeshRenderer& glass = mesh("Glass", "box", {1.5f, 0.6f, -3}, {1.2f, 1.2f, 0.2f}, {0.4f, 0.9f, 0.8f, 0.45f});
    glass.material.transparent = true;
    MeshRenderer& lamp = mesh("Lamp", "sphere", {-1, 2.8f, 3}, {0.4f, 0.4f, 0.4f}, {1, 0.9f, 0.5f, 1});
    lamp.material.unlit = true;

    SceneObject& smoke = w.createObject("Smoke");
    smoke.transform().setPosition({3, 3.2f, 4});
    smoke.transform().setEulerAngles({-90, 0, 0}); // forward points up
    smoke.addComponent<ParticleEffect>().kind = "smoke";
    SceneObject& sparks = w.createObject("Sparks");
    sparks.transform().setPosition({-2.5f, 1.6f, -0.6f});
    sparks.transform().setEulerAngles({-60, 0, 0});
    auto& sp = sparks.addComponent<ParticleEffect>();
    sp.kind = "sparks";
    sp.loop = true;
    sp.duration = 0.2f;
    SceneObject& flare = w.createObject("Flare");
    flare.transform().setPosition({-1, 2.8f, 3});
    auto& bb = flare.addComponent<Billboard>();
    bb.color = {1, 0.8f, 0.4f, 0.6f};
    bb.size = {1.6f, 1.6f};
    bb.additive = true;
    bb.texture.path = "glow.png";
}

TEST(RenderScaleTest, TheSceneIsDrawnAtTheScaledSizeOfTheScreen) {
    struct Case {
        int W, H;
        float scale;
        int w, h;
    } cases[] = {
        {1920, 1080, 0.5f, 960, 540}, {1280, 720, 0.75f, 960, 540}, {1920, 1080, 1.0f, 1920, 1080},
        {1280, 720, 0.3f, 640, 360},  // never below half
        {1280, 720, 1.5f, 1280, 720}, // never above the screen
        {1280, 720, std::nanf(""), 1280, 720},
        {1, 1, 0.5f, 1, 1}, // never nothing
        {321, 181, 0.5f, 161, 91}, // rounded
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Renderer::sceneSize(c.W, c.H, c.scale, w, h);
        EXPECT_EQ(w, c.w) << c.W << " x " << c.H << " at " << c.scale;
        EXPECT_EQ(h, c.h) << c.W << " x " << c.H << " at " << c.scale;
    }
}

TEST_F(RendererGlTest, AtHalfRenderScaleTheSceneIsStretchedAndTheOverlayStaysSharp) {
    needGl();
    world->screen() = {640, 360};
    settings.sky.enabled = false;
    camera->backgroundColor = {0, 0, 0, 1};
    // A white unlit box in the middle, with a second camera over the right quarter of the screen
    // looking at nothing (its own share of the smaller target, cleared grey).
    MeshRenderer& box = addMesh("Box", "box", {0, 0, 4});
    box.material.unlit = true;
    SceneObject& sideObj = world->createObject("Side Camera");
    Camera& side = sideObj.addComponent<Camera>();
    side.viewport = {0.75f, 0, 0.25f, 1};
    side.depth = 1;
    side.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    sideObj.transform().setPosition({0, 100, 0});
    // The overlay: a one-pixel white column at x = 101, as the GUI would draw a thin line.
    int overlayW = 0, overlayH = 0;
    renderer->drawOverlay = [&](int w, int h) {
        overlayW = w, overlayH = h;
        glEnable(GL_SCISSOR_TEST);
        glScissor(101, 0, 1, h);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    auto picture = [&](const char* name) {
        const std::string path = std::string(RENDER_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(renderer->screenshot(path));
        Image img;
        EXPECT_TRUE(Image::load(path, img));
        return img;
    };
    float scale = 0.5f;
    renderer->renderScale = [&] { return scale; };
    for (int samples : {4, 0}) {
        RenderQuality q = renderer->quality();
        q.msaaSamples = samples;
        renderer->setQuality(q);
        frames();
        EXPECT_EQ(renderer->stats().sceneWidth, 320);
        EXPECT_EQ(renderer->stats().sceneHeight, 180);
        EXPECT_EQ(overlayW, 640) << "the overlay is drawn at screen size";
        EXPECT_EQ(overlayH, 360);
        const Image img = picture("render_scale_half.png");
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 360);
        EXPECT_GT(img.pixel(320, 180)[0], 240) << "the box fills the middle of the whole screen";
        EXPECT_LT(img.pixel(40, 180)[0], 10) << "the background around it";
        EXPECT_NEAR(img.pixel(600, 100)[0], 128, 3) << "the side camera's quarter, stretched with the rest";
        EXPECT_LT(img.pixel(440, 180)[0], 10) << "and only its quarter";
        // The column is one screen pixel wide: drawn after the stretch, not stretched itself.
        for (int y : {20, 180, 340}) {
            EXPECT_EQ(img.pixel(101, y)[0], 255);
            EXPECT_LT(img.pixel(100, y)[0], 10);
            EXPECT_LT(img.pixel(102, y)[0], 10);
        }
    }
    // Back at full scale the cameras draw at screen size again.
    scale = 1.0f;
    frames();
    EXPECT_EQ(renderer->stats().sceneWidth, 640);
    EXPECT_EQ(renderer->stats().sceneHeight, 360);
    const Image full = picture("render_scale_full.png");
    EXPECT_GT(full.pixel(320, 180)[0], 240);
    EXPECT_NEAR(full.pixel(600, 100)[0], 128, 3);
}

TEST_F(RendererGlTest, PictureMatchesTheReference) {
    needGl();
    world->random().seed(1);
    renderer->setContentDir(writeTestTextures());
    buildScene(*world, *camera, settings);
    frames(60); // a second: smoke and sparks under way
    EXPECT_EQ(world->log().lines().size(), 0u) << world->log().lines()[0].text;
    const std::string name = "scene_320x180.png";
    const std::string actualPath = std::string(RENDER_OUTPUT_DIR) + "/actual_" + name;
    const std::string refPath = std::string(RENDER_REFERENCE_DIR) + "/" + name;
    ASSERT_TRUE(renderer->screenshot(actualPath));
    if (std::getenv("RENDER_UPDATE_REFERENCE")) {
        std::filesystem::copy_file(actualPath, refPath, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written: " << refPath;
    }
    Image actual, ref;
    ASSERT_TRUE(Image::load(actualPath, actual));
    ASSERT_TRUE(Image::load(refPath, ref)) << "missing " << refPath << " (RENDER_UPDATE_REFERENCE=1 writes it)";
    ASSERT_EQ(actual.width, ref.width);
    ASSERT_EQ(actual.height, ref.height);

    // Per channel within 24 of 255; a few edge pixels may differ between Mesa versions.
    constexpr int kTolerance = 24;
    Image diff = actual;
    int off = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const uint8_t *a = actual.pixel(x, y), *b = ref.pixel(x, y);
            int worst = 0;
            for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(a[ch] - b[ch]));
            uint8_t* d = &diff.rgba[(static_cast<size_t>(y) * ref.width + x) * 4];
            d[0] = static_cast<uint8_t>(std::min(255, worst * 4));
            d[1] = d[2] = worst > kTolerance ? 0 : d[0];
            d[3] = 255;
            if (worst > kTolerance) ++off;
        }
    const int allowed = ref.width * ref.height / 500; // 0.2 %
    if (off > allowed) {
        diff.writePng(std::string(RENDER_OUTPUT_DIR) + "/diff_" + name);
        FAIL() << off << " pixels differ by more than " << kTolerance << "; see " << actualPath << " and "
               << RENDER_OUTPUT_DIR << "/diff_" << name;
    }
}

} // namespace
} // namespace platform::testing
