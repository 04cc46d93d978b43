// The window under SDL's offscreen video driver: a real GLES 3 context with no display.
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/settings/Settings.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace platform::testing {
namespace {

// Opens a fresh window for each test and turns made-up SDL events into Input frames. mouse and
// finger build an event and pass it to feed, which hands it to the window and starts a frame, so a
// test can check touch phases after one call.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already set in the environment. This has to come
        // before open, since SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // A skip in SetUp also keeps the test body from running, so a machine where no window
        // opens reports a skip, not a failure.
        if (!window.open("squadsniper test", 640, 360)) GTEST_SKIP() << window.error();
        screen = {window.width(), window.height()};
    }

    // Feeds one event and runs the Input's frame logic.
    void feed(const SDL_Event& e) {
        // The event goes in before the frame begins, so that very frame shows it: a press reads as
        // Began at once. One event makes one frame of 16 ms.
        window.handleEvent(e, input, screen);
        input.beginFrame(time += 0.016f);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        feed(e);
    }
    // fx and fy are shares of the window's size, from 0 to 1 with y down, as SDL reports touches.
    void finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx, e.tfinger.y = fy;
        feed(e);
    }

    Window window;
    Input input;
    ScreenInfo screen;
    float time = 0;
};

TEST_F(WindowTest, OpensLandscapeWithAContext) {
    EXPECT_EQ(window.width(), 640);
    EXPECT_EQ(window.height(), 360);
    EXPECT_EQ(screen.width, 640);
    EXPECT_TRUE(screen.landscape());
}

TEST_F(WindowTest, MultisampledAsTheContextAllowsAndPlainWhenAskedNot) {
    // Asked for 4 by default: whatever the driver gave is what the context reports.
    GLint samples = 0;
    // A plain context may report 0 or 1 samples; the window gives 0 for either.
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(window.samples(), samples > 1 ? samples : 0);
    RecordProperty("samples", window.samples());
    EXPECT_TRUE(window.samples() == 0 || window.samples() == 2 || window.samples() == 4) << window.samples();

    ASSERT_TRUE(window.open("squadsniper test", 640, 360, false, 0)) << window.error();
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(window.samples(), 0);
    EXPECT_LE(samples, 1);
}

TEST_F(WindowTest, TheMouseIsFingerZeroInBottomLeftPixels) {
    // SDL counts y from the top and Input from the bottom: 360 - 60 gives 300.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, Vec2(100, 300));
    EXPECT_TRUE(input.pointerDown());

    mouse(SDL_MOUSEMOTION, 120, 60);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, Vec2(20, 0));

    mouse(SDL_MOUSEBUTTONUP, 120, 60);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // The touch stays for one frame as Ended and is gone at the next.
    input.beginFrame(time += 0.016f);
    EXPECT_EQ(input.touchCount(), 0);

    mouse(SDL_MOUSEMOTION, 10, 10); // hovering is no touch
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.pointerPosition(), Vec2(10, 350));
}

TEST_F(WindowTest, RealFingersTakeTheLowestFreeIds) {
    // 0.25 of 640 is 160, and 0.5 of 360 from the top is 180 from the bottom.
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, 0) << "on a touch screen the first finger is 0";
    EXPECT_EQ(input.touches()[0].position, Vec2(160, 180));

    finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
    // Ids 0 and 1 are taken, so the mouse gets 2 here and not its usual 0.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 180); // the mouse while both fingers are down
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.touchById(1)->position, Vec2(480, 270));
    EXPECT_EQ(input.touchById(2)->position, Vec2(320, 180));

    finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
    EXPECT_EQ(input.touchById(0)->phase, TouchPhase::Ended);
    // The ended touch kept id 0 for its last frame. This feed starts the next one, where the id is
    // free again, while finger 42 and the mouse keep theirs.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    EXPECT_EQ(input.touchById(0)->phase, TouchPhase::Began) << "a new finger reuses the freed id";
    finger(SDL_FINGERMOTION, 42, 0.8f, 0.25f);
    EXPECT_EQ(input.touchById(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.touchById(2)->phase, TouchPhase::Stationary);
}

TEST_F(WindowTest, KeysResizeAndClose) {
    struct Case {
        SDL_Scancode sc;
        Key key;
    };
    // The first two cases share Key::Escape, so Android's back button does what Escape does. Of
    // the key's own fields just the scancode is filled in, so the mapping cannot lean on the
    // keycode.
    for (Case c : {Case{SDL_SCANCODE_ESCAPE, Key::Escape}, Case{SDL_SCANCODE_AC_BACK, Key::Escape},
                   Case{SDL_SCANCODE_LCTRL, Key::LeftControl}, Case{SDL_SCANCODE_LSHIFT, Key::LeftShift},
                   Case{SDL_SCANCODE_F, Key::F}, Case{SDL_SCANCODE_Q, Key::Q}, Case{SDL_SCANCODE_W, Key::W},
                   Case{SDL_SCANCODE_LEFT, Key::Left}, Case{SDL_SCANCODE_RIGHT, Key::Right}}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = c.sc;
        feed(e);
        EXPECT_TRUE(input.getKeyDown(c.key)) << SDL_GetScancodeName(c.sc);
        e.type = SDL_KEYUP;
        feed(e);
        EXPECT_FALSE(input.getKey(c.key));
    }

    window.resize(800, 600);
    EXPECT_TRUE(window.pumpEvents(input, screen));
    EXPECT_EQ(screen.width, 800);
    EXPECT_EQ(screen.height, 600);
    EXPECT_EQ(window.width(), 800);

    // This pump takes whatever the resize left in the queue, so the false below comes from
    // SDL_QUIT.
    EXPECT_TRUE(window.pumpEvents(input, screen));
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(window.pumpEvents(input, screen));
}

TEST_F(WindowTest, TheRendererDrawsIntoTheWindow) {
    Registry reg;
    registerRenderTypes(reg);
    World world(reg);
    world.screen() = screen;
    Renderer renderer(world);
    world.addService(renderer);
    std::string why;
    ASSERT_TRUE(renderer.useCurrentContext(&why)) << why;
    SceneObject& cam = world.createObject("Main Camera");
    cam.addComponent<Camera>();
    SceneObject& box = world.createObject("Box");
    // The camera is left where it was created, and the box 4 along z must land in the middle of
    // its view.
    box.transform().setPosition({0, 0, 4});
    auto& mr = box.addComponent<MeshRenderer>();
    mr.mesh.path = "box";
    mr.material.color = {1, 0, 0, 1};
    // Unlit, so the pixel checks below see plain red whatever the lights do.
    mr.material.unlit = true;
    int overlays = 0;
    renderer.drawOverlay = [&](int w, int h) {
        EXPECT_EQ(w, screen.width);
        EXPECT_EQ(h, screen.height);
        ++overlays;
    };
    world.step(1 / 60.0f);
    EXPECT_EQ(overlays, 1);
    const std::string path = std::string(WINDOW_OUTPUT_DIR) + "/window.png";
    // The screenshot comes before the swap, because the back buffer's content is not guaranteed
    // afterwards.
    ASSERT_TRUE(renderer.screenshot(path));
    window.swap();
    Image img;
    ASSERT_TRUE(Image::load(path, img));
    const uint8_t* centre = img.pixel(img.width / 2, img.height / 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 30);

    // At half render scale the cameras draw a quarter of the pixels elsewhere and the result is
    // stretched into the window (which may be multisampled), the overlay still at window size.
    renderer.renderScale = [] { return 0.5f; };
    world.step(1 / 60.0f);
    EXPECT_EQ(overlays, 2);
    // Halves round up, so an odd size keeps its last pixel: 640 gives 320, and 641 would give 321.
    EXPECT_EQ(renderer.stats().sceneWidth, (screen.width + 1) / 2);
    EXPECT_EQ(renderer.stats().sceneHeight, (screen.height + 1) / 2);
    const std::string half = std::string(WINDOW_OUTPUT_DIR) + "/window_half.png";
    ASSERT_TRUE(renderer.screenshot(half));
    window.swap();
    ASSERT_TRUE(Image::load(half, img));
    ASSERT_EQ(img.width, screen.width);
    const uint8_t* c2 = img.pixel(img.width / 2, img.height / 2);
    EXPECT_GT(c2[0], 200) << "the box, stretched over the whole window";
    EXPECT_LT(c2[1], 30);
    EXPECT_GT(img.pixel(img.width / 4, img.height / 2)[1], 100) << "and only the middle: sky beside it";
    // The renderer was declared after the world and is destroyed first, so it is taken off the
    // world before that.
    world.removeService(renderer);
}

} // namespace
} // namespace platform::testing

namespace platform::testing {
namespace {

// Stored settings reach the disk the moment the app is sent away, not at the next frame's end:
// on a phone the next frame may never come. No window is needed for the events themselves.
TEST(WindowBackground, GoingAwaySavesTheSettingsAtOnce) {
    // windowEvent matters for SDL_WINDOWEVENT alone and is 0 in the other rows. Losing the focus
    // must not save.
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        bool saves;
    };
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, 0, true},
        {"terminating", SDL_APP_TERMINATING, 0, true},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"a key", SDL_KEYDOWN, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string dir = ::testing::TempDir() + "window-background-" + std::to_string(n++);
        // A 4 saved by an earlier run would let a case pass that saved nothing, so the folder goes
        // first.
        std::filesystem::remove_all(dir);
        Registry registry;
        World world(registry);
        Settings settings(world, dir);
        world.addService(settings);
        settings.setInt("Mission", 4); // changed after the last frame's end
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.windowEvent;
        Window window;
        window.handleEvent(e, world);
        Registry r2;
        World other(r2);
        // A second Settings on the same folder reads what is on disk. The first is still alive and
        // registered here, so neither its destruction nor its removal can have done the saving.
        EXPECT_EQ(Settings(other, dir).getInt("Mission"), c.saves ? 4 : 0) << c.what;
        world.removeService(settings);
    }

    // Through SDL's own queue, as the window's loop reads it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string dir = ::testing::TempDir() + "window-background-pumped";
    std::filesystem::remove_all(dir);
    Registry registry;
    World world(registry);
    Settings settings(world, dir);
    world.addService(settings);
    settings.setInt("Mission", 5);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Window window;
    // Going to the background saves but does not end the loop, so the pump still returns true.
    EXPECT_TRUE(window.pumpEvents(world));
    Registry r2;
    World other(r2);
    EXPECT_EQ(Settings(other, dir).getInt("Mission"), 5);
    world.removeService(settings);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace platform::testing
