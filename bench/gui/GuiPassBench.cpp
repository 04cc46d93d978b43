// The GUI pass with a full HUD-like list (20 textures, 6 buttons, 3 labels, a screen image and
// two widgets): time per pass, and heap allocations per steady pass (target: zero).
#include "platform/core/Script.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ScreenImage.h"
#include "platform/gui/UiLabel.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"

#include "CountingNew.h"

#include <benchmark/benchmark.h>

#include <atomic>

// Counted by the replaced global operator new (tests/support/CountingNew.cpp).


namespace {
using namespace platform;

// Times the GUI pass alone, then the whole frame that contains it, and counts the heap allocations
// of a pass. Hud issues its drawing from onGui, while Scene puts it in a world beside widgets that
// are components and registers the Gui as a service. Each benchmark builds its own Scene, whose
// constructor already steps a few frames, so the loops start on a world that is up and running.
class Hud : public Script {
public:
    TextureRef tex{"textures/hud/gauge.png"};
    TextureRef btn{"textures/hud/btn.png"};
    GuiSkin skin;
    int presses = 0;
    // Styles are prepared once and reached by index in onGui, so drawing needs no search by name.
    Hud() {
        skin.customStyles.resize(2);
        skin.customStyles[0].name = "hudButton";
        skin.customStyles[1].name = "score";
        skin.customStyles[1].fontSize = 40;
    }
    void onGui(Gui& g) override {
        g.setSkin(skin);
        const float W = static_cast<float>(g.screenWidth()), H = static_cast<float>(g.screenHeight());
        // On a 1920 x 1080 screen the textures are 108 wide and 38.4 apart, so neighbours overlap.
        for (int i = 0; i < 20; ++i) g.drawTexture({0.02f * W * static_cast<float>(i), 0.01f * H, 0.1f * H, 0.1f * H}, tex);
        for (int i = 0; i < 6; ++i)
            presses += g.button({0.85f * W, 0.1f * H * static_cast<float>(i), 0.17f * H, 0.17f * H}, btn, skin.customStyles[0]);
        g.label({0.62f * W, 0.06f * H, 0.3f * W, 0.3f * H}, "1240", skin.customStyles[1]);
        g.label({10, 10, 200, 30}, "60.0 FPS");
        g.label({10, 50, 200, 30}, "Mission 3");
    }
};

struct Scene {
    // Each of the three members is built from the one before it; destruction runs the other way,
    // so the Gui goes before its world.
    Registry reg;
    World w{reg};
    Gui gui{w};
    Scene() {
        w.addService(gui);
        w.createObject("GameController").addComponent<Hud>();
        SceneObject& stick = w.createObject("Joystick");
        auto& img = stick.addComponent<ScreenImage>();
        img.texture = {"textures/joystick.png"};
        img.pixelInset = {20, 20, 200, 200};
        SceneObject& l = w.createObject("time");
        l.addComponent<UiRect>();
        l.addComponent<UiLabel>().text = "69";
        SceneObject& s = w.createObject("Music");
        s.addComponent<UiRect>();
        s.addComponent<UiSlider>().value = 0.5f;
        // A finger held on the screen, as in play.
        w.input().setFinger(0, true, {1700, 500});
        // Gets first-time work out of the way before a benchmark measures anything.
        for (int i = 0; i < 3; ++i) w.step(1 / 60.f);
    }
};

void BM_GuiPass(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Called directly, without stepping the world, so no other part of the frame is timed.
        s.gui.guiPass();
        benchmark::DoNotOptimize(s.gui.drawList().size());
    }
    state.counters["entries"] = static_cast<double>(s.gui.drawList().size());
}
BENCHMARK(BM_GuiPass);

// A whole idle frame for comparison: the pass is part of it.
void BM_Frame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.w.step(1 / 60.f);
}
BENCHMARK(BM_Frame);

void BM_GuiPassAllocations(benchmark::State& state) {
    Scene s;
    long allocs = 0, passes = 0;
    for (auto _ : state) {
        // The counter is a running total, so only the difference around the pass counts, not what
        // the benchmark loop itself may allocate.
        const long before = testsupport::allocationCount();
        s.gui.guiPass();
        allocs += testsupport::allocationCount() - before;
        ++passes;
    }
    // Kept as a fraction, so a rare allocation still shows: 3 in 1000 passes reads 0.003.
    state.counters["allocsPerPass"] = static_cast<double>(allocs) / static_cast<double>(passes);
}
BENCHMARK(BM_GuiPassAllocations);

} // namespace
