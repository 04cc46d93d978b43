// A frame of the squad level "Test" drawn offscreen (Mesa) at 1280 x 720 with its full HUD:
// meshes, effects, screen images and the immediate-mode GUI, against a frame of a scene with
// only a camera (the clear) in the same run. Reports the 3D draw calls of the level's frame
// (budget of a mid-range phone: 100, the shadow map's included).
//
// The picture-quality cases draw the same level frames with shadows and multisampling each on
// and off; BM_TestLevelPlainFrame (both off) is their baseline:
//   BM_TestLevelPlainFrame      no shadows, no multisampling
//   BM_TestLevelShadowFrame     shadows only
//   BM_TestLevelMsaaFrame       4x multisampling only
//   BM_TestLevelDrawnFrame      both, as the game ships
// each reports its cost against the baseline measured first in the same run ("vsPlain").
#include "app/GameTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

double plainMs = 0; // the baseline of this run

void drawnFrames(benchmark::State& state, const char* scene, bool shadows = true, int samples = 4) {
    platform::Engine engine(benchEngineOptions(platform::RunMode::Pictures, 1280, 720), squad::registerGameTypes);
    platform::RenderQuality q = engine.renderer().quality();
    q.shadows = shadows;
    q.msaaSamples = samples;
    engine.renderer().setQuality(q);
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.step(1.0f / 60);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["drawCalls"] = engine.renderer().stats().drawCalls;
    state.counters["shadowDrawCalls"] = engine.renderer().stats().shadowDrawCalls;
    state.counters["samples"] = engine.renderer().stats().samples;
    state.counters["instances"] = engine.renderer().stats().instances;
    if (scene && !shadows && samples == 0) plainMs = ms;
    if (scene && plainMs > 0) state.counters["vsPlain"] = ms / plainMs;
}

// Only a camera: the frame is the clear and the sky.
void BM_ClearOnlyFrame(benchmark::State& state) { drawnFrames(state, nullptr); }
void BM_TestLevelPlainFrame(benchmark::State& state) { drawnFrames(state, "Test", false, 0); }
void BM_TestLevelShadowFrame(benchmark::State& state) { drawnFrames(state, "Test", true, 0); }
void BM_TestLevelMsaaFrame(benchmark::State& state) { drawnFrames(state, "Test", false, 4); }
void BM_TestLevelDrawnFrame(benchmark::State& state) { drawnFrames(state, "Test"); }

// Registered in this order: the baseline runs first.
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestLevelPlainFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestLevelShadowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestLevelMsaaFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestLevelDrawnFrame)->Unit(benchmark::kMillisecond);

} // namespace
