// Heap allocations in a steady frame of a real scene, loaded through the engine with every
// platform service in the frame (physics, navigation, clips, visibility, GUI, audio, settings,
// host) and the game's scripts registered. Target for the platform: 0 per frame. A frame of the
// level "Test" is set against a frame of as many objects with empty scripts, in the same run.
#include "app/GameTypes.h"
#include "platform/core/Script.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/runtime/Engine.h"
#include "squad/controls/FireButton.h"

#include "CountingNew.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>


namespace {

// `firing`: Green holds the trigger (a game pad's right trigger) the whole time, one shot a
// frame, each with its hit effect.
void steadyFrames(benchmark::State& state, const char* scene, bool firing = false) {
    platform::Engine engine(benchEngineOptions(), squad::registerGameTypes);
    engine.loadScene(scene);
    if (firing) {
        engine.world().input().setPadConnected(true);
        engine.world().input().setPadAxis(platform::PadAxis::RightTrigger, 1);
    }
    // Settle: caches, first visibility, starts, and the spare rounds of enemies that fire (a
    // round flies for seconds, then waits to be fired again).
    for (int i = 0; i < 600; ++i) engine.step(1.0f / 60);
    // Counted from the end of the first timed frame to the end of the last, so that what the
    // benchmark loop itself allocates as it starts and stops is left out.
    long first = 0, last = 0;
    long frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60);
        last = testsupport::allocationCount();
        if (frames++ == 0) first = last;
    }
    const double allocs = static_cast<double>(last - first);
    state.counters["allocs/frame"] = benchmark::Counter(frames > 1 ? allocs / static_cast<double>(frames - 1) : 0.0);
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
    if (firing) state.counters["trigger_held"] = game::FireButton::fireSelected; // the last frame fired
}

// The baseline: as many objects as the level has, each with a script whose update does nothing.
void BM_EmptyFrameSameObjects(benchmark::State& state) {
    auto engine = idleEngineLike("Test");
    for (auto _ : state) engine->step(1.0f / 60);
    state.counters["objects"] = static_cast<double>(engine->world().objectCount());
}
BENCHMARK(BM_EmptyFrameSameObjects);

void BM_TestLevelFrame(benchmark::State& state) { steadyFrames(state, "Test"); }
BENCHMARK(BM_TestLevelFrame);

void BM_TestLevelFiringFrame(benchmark::State& state) { steadyFrames(state, "Test", true); }
BENCHMARK(BM_TestLevelFiringFrame);

void BM_Test1LevelFrame(benchmark::State& state) { steadyFrames(state, "Test1"); }
BENCHMARK(BM_Test1LevelFrame);

void BM_SquadMenuFrame(benchmark::State& state) { steadyFrames(state, "SquadMenu"); }
BENCHMARK(BM_SquadMenuFrame);

void BM_SampleSceneFrame(benchmark::State& state) { steadyFrames(state, "Sample"); }
BENCHMARK(BM_SampleSceneFrame);

void BM_NavSampleFrame(benchmark::State& state) { steadyFrames(state, "NavSample"); }
BENCHMARK(BM_NavSampleFrame);

// The sniper side and the rest: the main menu, the range, the score level, the intro and the ad
// screen (the mission scene "Hud" has a benchmark of its own, with a mission running).
void BM_MainMenuFrame(benchmark::State& state) { steadyFrames(state, "Main"); }
BENCHMARK(BM_MainMenuFrame);

void BM_SniperRangeFrame(benchmark::State& state) { steadyFrames(state, "SniperRange"); }
BENCHMARK(BM_SniperRangeFrame);

void BM_ScoreLevelFrame(benchmark::State& state) { steadyFrames(state, "ScoreLevel"); }
BENCHMARK(BM_ScoreLevelFrame);

void BM_IntroFrame(benchmark::State& state) { steadyFrames(state, "Intro"); }
BENCHMARK(BM_IntroFrame);

void BM_AdScreenFrame(benchmark::State& state) { steadyFrames(state, "AdScreen"); }
BENCHMARK(BM_AdScreenFrame);

} // namespace
