// A frame of the squad level "Test" drawn offscreen (Mesa) at 1920 x 1080 with its full HUD, at
// the player's render scale of 100 % (the baseline, measured first in the same run) and of 50 %:
// the cameras draw a quarter of the pixels, stretched over the screen, and the HUD is drawn at
// full size either way. Shadows and multisampling as the game ships. Each case reports the size
// the scene was drawn at and its cost against the baseline ("vsFull").
#include "app/GameTypes.h"
#include "platform/render/Renderer.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

double fullMs = 0; // the baseline of this run

void scaledFrames(benchmark::State& state, float scale) {
    platform::EngineOptions o = benchEngineOptions(platform::RunMode::Pictures, 1920, 1080);
    // Its own settings folder: the stored render scale must not reach the other benchmarks.
    o.dataDir = (std::filesystem::temp_directory_path() / "squadsniper-bench-render-scale").string();
    platform::Engine engine(o, squad::registerGameTypes);
    std::string err;
    if (!engine.startPictures(&err)) {
        state.SkipWithError(("no offscreen GL: " + err).c_str());
        return;
    }
    engine.writeSetting("Options.RenderScale", platform::Json{{"float", scale}});
    engine.loadScene("Test");
    for (int i = 0; i < 30; ++i) engine.step(1.0f / 60); // textures uploaded, targets made
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.step(1.0f / 60);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const platform::RenderStats& s = engine.renderer().stats();
    state.counters["sceneWidth"] = s.sceneWidth;
    state.counters["sceneHeight"] = s.sceneHeight;
    state.counters["drawCalls"] = s.drawCalls;
    if (scale >= 1) fullMs = ms;
    if (fullMs > 0) state.counters["vsFull"] = ms / fullMs;
    engine.writeSetting("Options.RenderScale", platform::Json{{"delete", true}});
    engine.flush();
}

void BM_TestLevelFullScaleFrame(benchmark::State& state) { scaledFrames(state, 1.0f); }
void BM_TestLevelHalfScaleFrame(benchmark::State& state) { scaledFrames(state, 0.5f); }

// Registered in this order: the baseline runs first.
BENCHMARK(BM_TestLevelFullScaleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TestLevelHalfScaleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
