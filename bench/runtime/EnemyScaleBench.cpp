// Frames of riflemen in combat around Green, headless: the duel scene with its one guard plus
// copies of the static rifleman placed in rings within attack range, each aiming and firing at
// Green (script, ray-cast, clip and physics time). The baseline is the same scene with the
// riflemen's objects but no scripts running (their EnemyAI switched off), in the same run; the
// cost per rifleman should stay flat as their number grows.
#include "app/GameTypes.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/runtime/Engine.h"
#include "squad/enemies/EnemyAI.h"
#include "squad/health/PlayerHealth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

void riflemen(benchmark::State& state, bool fighting) {
    using namespace platform;
    const int n = static_cast<int>(state.range(0));
    Engine engine(benchEngineOptions(), squad::registerGameTypes);
    engine.loadScene("EnemyDuel");
    World& w = engine.world();
    SceneObject* green = w.find("PlayerSolider");
    if (!green) {
        state.SkipWithError("no PlayerSolider in EnemyDuel");
        return;
    }
    std::vector<game::EnemyAI*> ais;
    for (auto* c : w.components())
        if (auto* ai = dynamic_cast<game::EnemyAI*>(c)) ais.push_back(ai);
    // Rings a unit apart from 6 units out, riflemen a unit apart along each ring: a thousand
    // fit inside the attack range of 20 without touching each other.
    float ring = 6.0f;
    int onRing = 0, ringSize = static_cast<int>(2.0f * kPi * ring);
    for (int i = 1; i < n; ++i) {
        if (onRing == ringSize) {
            ring += 1.0f;
            onRing = 0;
            ringSize = static_cast<int>(2.0f * kPi * ring);
        }
        const float a = static_cast<float>(onRing++) / static_cast<float>(ringSize) * 2.0f * kPi;
        Vec3 at{ring * std::cos(a), 0, ring * std::sin(a)};
        SceneObject* r = w.copyTemplate("rifleman_static", at, lookRotation(-at));
        if (!r) {
            state.SkipWithError("cannot copy rifleman_static");
            return;
        }
        if (auto* ai = r->getComponent<game::EnemyAI>()) {
            ai->target = Ref<SceneObject>(green);
            ais.push_back(ai);
        }
    }
    for (auto* ai : ais) ai->setEnabled(fighting);
    for (int i = 0; i < 30; ++i) engine.step(1.0f / 60);
    for (auto _ : state) {
        game::PlayerHealthGreen::myHealth = 1000; // keep the target alive: combat, not a death
        engine.step(1.0f / 60);
    }
    state.counters["riflemen"] = static_cast<double>(n);
    state.counters["per_rifleman_us"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RiflemenIdle(benchmark::State& state) { riflemen(state, false); }
void BM_RiflemenInCombat(benchmark::State& state) { riflemen(state, true); }

BENCHMARK(BM_RiflemenIdle)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiflemenInCombat)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
