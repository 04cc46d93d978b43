// A frame of the sniper mission scene "Hud" with mission 5's nine enemies running their routes
// and firing at the tower (also with the player firing back once a second), against a frame of
// as many objects with empty scripts, and against the same scene with no mission woken
// (mission 0: every enemy asleep). All headless, with every platform service in the frame;
// allocations are counted per frame. The mission's clock is held up, so the frames stay inside a
// running mission however long the benchmark runs.
#include "app/GameTypes.h"
#include "CountingNew.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/core/Script.h"
#include "platform/runtime/Engine.h"
#include "platform/kits/Gun.h"
#include "sniper/HudController.h"
#include "sniper/MainMenuController.h"

#include <benchmark/benchmark.h>

namespace {

// `shooting`: the player fires once a second as well (the rifle's bullet, its impact).
void missionFrames(benchmark::State& state, int mission, bool shooting = false) {
    game::MainMenuController::missionNo = mission;
    platform::Engine engine(benchEngineOptions(), squad::registerGameTypes);
    engine.loadScene("Hud");
    game::HudController* hud = nullptr;
    if (platform::SceneObject* o = engine.world().find("HudController")) hud = o->getComponent<game::HudController>();
    // Settle: caches, first visibility, starts, and as many spare rounds as fly at once (a
    // round flies 4 s, then waits to be fired again).
    for (int i = 0; i < 600; ++i) engine.step(1.0f / 60);
    long before = testsupport::allocationCount();
    long frames = 0;
    platform::Gun* gun = engine.world().findFirstComponent<platform::Gun>();
    if (shooting && !gun) {
        state.SkipWithError("no Gun in the scene");
        return;
    }
    for (auto _ : state) {
        if (hud) hud->time = 100;
        if (shooting && frames % 60 == 0) {
            platform::Gun::totalBullets = 100;
            gun->Fire();
        }
        engine.step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(testsupport::allocationCount() - before) / static_cast<double>(frames));
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
}

void BM_HudMission5Frame(benchmark::State& state) { missionFrames(state, 5); }
BENCHMARK(BM_HudMission5Frame);

void BM_HudMission5Shooting(benchmark::State& state) { missionFrames(state, 5, true); }
BENCHMARK(BM_HudMission5Shooting);

void BM_HudNoMissionFrame(benchmark::State& state) { missionFrames(state, 0); }
BENCHMARK(BM_HudNoMissionFrame);

void BM_EmptyFrameSameObjectsAsHud(benchmark::State& state) {
    auto engine = idleEngineLike("Hud");
    long before = testsupport::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        engine->step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(testsupport::allocationCount() - before) / static_cast<double>(frames));
    state.counters["objects"] = static_cast<double>(engine->world().objectCount());
}
BENCHMARK(BM_EmptyFrameSameObjectsAsHud);

} // namespace
