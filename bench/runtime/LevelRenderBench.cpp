// A frame of the squad level "Test" drawn offscreen (Mesa) at 1280 x 720 with its full HUD:
// meshes, effects, screen images and the immediate-mode GUI, against a frame of a scene with
// only a camera (the clear) in the same run. Reports the 3D draw calls of the level's frame
// (budget of a mid-range phone: 150).
#include "app/GameTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void drawnFrames(benchmark::State& state, const char* scene) {
    platform::Engine engine(benchEngineOptions(platform::RunMode::Pictures, 1280, 720), squad::registerGameTypes);
    std::string err;
    if (!engine.startPictures(&err)) {
        state.SkipWithError(("no offscreen GL: " + err).c_str());
        return;
    }
    if (scene) {
        engine.loadScene(scene);
    } else {
        auto& cam = engine.world().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<platform::Camera>();
    }
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60); // textures uploaded, caches warm
    for (auto _ : state) engine.step(1.0f / 60);
    state.counters["drawCalls"] = engine.renderer().stats().drawCalls;
    state.counters["instances"] = engine.renderer().stats().instances;
}

// Only a camera: the frame is the clear and the sky.
void BM_ClearOnlyFrame(benchmark::State& state) { drawnFrames(state, nullptr); }
void BM_TestLevelDrawnFrame(benchmark::State& state) { drawnFrames(state, "Test"); }

BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestLevelDrawnFrame)->Unit(benchmark::kMillisecond);

} // namespace
