// Nav mesh build times: a small level, a large one (200 x 200 m, 500 boxes), and a rebuild of
// an unchanged level, which the cache answers without building.
#include "platform/core/MeshData.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

using namespace platform;

namespace {

// Turns lists of boxes into navigation input by two routes. One flattens them to triangles and
// gives these straight to NavMeshBuilder; the other makes a scene object with a NavSurface for
// each box and lets NavWorld do the work. Levels are prepared before the timed loops, and a failed
// build or an unexpected cache miss is reported as an error instead of a time.
struct Box {
    Vec3 centre, size;
    bool walkable;
};

// The floor's top lies at y = 0 (centre -0.1, height 0.2), and the walls and the middle block
// stand on it. Only the floor is walkable.
std::vector<Box> sampleLevel() {
    return {{{0, -0.1f, 0}, {40, 0.2f, 40}, true},  {{0, 1.5f, 20}, {40, 3, 0.5f}, false},
            {{0, 1.5f, -20}, {40, 3, 0.5f}, false}, {{20, 1.5f, 0}, {0.5f, 3, 40}, false},
            {{-20, 1.5f, 0}, {0.5f, 3, 40}, false}, {{0, 1, 0}, {6, 2, 2}, false}};
}

std::vector<Box> largeLevel() {
    std::vector<Box> boxes{{{0, -0.1f, 0}, {200, 0.2f, 200}, true}};
    // A fixed seed gives the same level in every run, so times can be compared between runs.
    uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The upper 24 bits fit a
        // float exactly and give a value from 0 up to, but not including, 1; the first is 342300 /
        // 16777216, about 0.0204.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 500; ++i) {
        // Braces evaluate from left to right, so the order of the draws is fixed; reordering them
        // changes the level.
        Vec3 size{1 + 3 * next(), 1 + 2 * next(), 1 + 3 * next()};
        // Half the height puts the base at y = 0. Centres stay within 95 of the middle and half a
        // box is at most 2, so no box passes the floor's edge at 100.
        Vec3 at{-95 + 190 * next(), size.y / 2, -95 + 190 * next()};
        boxes.push_back({at, size, false});
    }
    return boxes;
}

NavInput toInput(const std::vector<Box>& boxes) {
    NavInput in;
    const MeshData unit = MeshData::box();
    std::vector<Vec3> v;
    std::vector<int> idx;
    for (const Box& b : boxes) {
        // Clearing keeps the capacity for the next box. The indices start again from 0 each time,
        // counted from that box's own first vertex.
        v.clear();
        idx.clear();
        for (Vec3 p : unit.positions)
            v.push_back(b.centre + p * b.size);
        for (uint32_t i : unit.indices)
            idx.push_back(static_cast<int>(i));
        in.append(v, idx, b.walkable);
    }
    return in;
}

void build(benchmark::State& state, const std::vector<Box>& level) {
    const NavInput in = toInput(level);
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = NavMeshBuilder::build(in, {});
        if (!mesh) state.SkipWithError("build failed");
        // SkipWithError does not leave the function, so a null mesh still gets here and must not
        // be dereferenced.
        polys = mesh ? mesh->polygonCount() : 0;
        tiles = mesh ? mesh->tileCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
    state.counters["triangles"] = static_cast<double>(in.triangleCount());
}

// The same level as scene objects with NavSurfaces; rebuilding it unchanged is a cache hit.
void rebuildUnchanged(benchmark::State& state, const std::vector<Box>& level) {
    Registry reg;
    registerNavTypes(reg);
    World w(reg);
    NavWorld nav(w);
    w.addService(nav);
    for (const Box& b : level) {
        SceneObject& o = w.createObject("Box");
        o.transform().setPosition(b.centre);
        o.transform().setLocalScale(b.size);
        o.addComponent<NavSurface>().walkable = b.walkable;
    }
    // Fills the cache; without this call the first timed rebuild would have nothing to hit and
    // would be reported as an error.
    nav.rebuild();
    for (auto _ : state) {
        nav.rebuild();
        if (!nav.lastBuild().cacheHit) state.SkipWithError("expected a cache hit");
    }
    state.counters["builds"] = nav.buildCount();
}

void BM_BuildSmallLevel(benchmark::State& s) {
    build(s, sampleLevel());
}
void BM_BuildLarge200m500Boxes(benchmark::State& s) {
    build(s, largeLevel());
}
void BM_RebuildUnchangedSmallLevel(benchmark::State& s) {
    rebuildUnchanged(s, sampleLevel());
}
void BM_RebuildUnchangedLarge200m500Boxes(benchmark::State& s) {
    rebuildUnchanged(s, largeLevel());
}

} // namespace

BENCHMARK(BM_BuildSmallLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLarge200m500Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildUnchangedSmallLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildUnchangedLarge200m500Boxes)->Unit(benchmark::kMillisecond);
