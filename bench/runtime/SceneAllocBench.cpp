// Heap allocations in a steady frame of a real scene, loaded through the engine with every
// platform service in the frame (physics, navigation, clips, visibility, GUI, audio, settings,
// host) and the game's scripts registered. Target for the platform: 0 per frame. Reports the
// frame time beside it, against an empty world's frame in the same run.
#include "app/GameTypes.h"
#include "platform/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

platform::EngineOptions options() {
    platform::EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "squadsniper-bench").string();
    return o;
}

void steadyFrames(benchmark::State& state, const char* scene) {
    platform::Engine engine(options(), squad::registerGameTypes);
    engine.loadScene(scene);
    for (int i = 0; i < 120; ++i) engine.step(1.0f / 60); // settle: caches, first visibility, starts
    long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames));
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
}

void BM_EmptyWorldFrame(benchmark::State& state) {
    platform::Engine engine(options(), squad::registerGameTypes);
    for (auto _ : state) engine.step(1.0f / 60);
}
BENCHMARK(BM_EmptyWorldFrame);

void BM_SampleSceneFrame(benchmark::State& state) { steadyFrames(state, "Sample"); }
BENCHMARK(BM_SampleSceneFrame);

void BM_NavSampleFrame(benchmark::State& state) { steadyFrames(state, "NavSample"); }
BENCHMARK(BM_NavSampleFrame);

} // namespace
