// The sniper kit on the real range "SniperRange", headless.
//
// Cases, each against a baseline measured in the same run:
//   BM_BulletSweeps   100 bullets in flight from the tower over the town, one physics step of
//                     each (its swept segment against the range's colliders and its flight
//                     bookkeeping), against 100 plain ray casts along the same segments:
//                     sweep_us and ray_us per step of all 100, x_rays their ratio (target 1.5
//                     or less). A bullet that lands is launched again with the clock stopped.
//   BM_RangeRunners   a frame of the range with 50 routed runners (its own three and copies of
//                     the runner on its three routes, at different points of them), against an
//                     empty frame of a world with the same number of objects and nothing on
//                     them: frame_us, empty_us and x_empty; range_us is the range with only its
//                     own runners and per_runner_us what each added runner costs.
#include "app/GameTypes.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/kits/RifleBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "sniper/EnemyRun_Script1.h"
#include "sniper/HudController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kBullets = 100;
const Vec3 kEye{0, 16.16f, 1.9f};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A spread of aims over the town: left to right, from near to far.
Vec3 aim(int i) {
    const float yaw = (-50.0f + 100.0f * static_cast<float>(i % 20) / 19.0f) * kDeg2Rad;
    const float pitch = (-2.0f - 1.6f * static_cast<float>(i / 20)) * kDeg2Rad;
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

void BM_BulletSweeps(benchmark::State& state) {
    Engine engine{benchEngineOptions(), squad::registerGameTypes};
    engine.loadScene("SniperRange");
    engine.step(1.0f / 60);
    World& w = engine.world();
    PhysicsWorld& physics = PhysicsWorld::of(w);

    std::vector<RifleBullet*> bullets;
    for (int i = 0; i < kBullets; ++i) {
        auto& b = w.createObject("BenchBullet").addComponent<RifleBullet>();
        b.speed = 400;
        b.lifetime = 1.5f;
        bullets.push_back(&b);
    }
    engine.step(1.0f / 60); // the bullets wake
    // The segments the bullets sweep, step by step, for the plain rays.
    struct Segment {
        Vec3 from, dir;
        float length;
    };
    std::vector<Segment> segments;
    const Vec3 g = physics.gravity();
    for (int i = 0; i < kBullets; ++i) {
        const Vec3 v = aim(i) * 400.0f;
        RaycastHit hit;
        for (float t = 0; t < 1.5f; t += 0.02f) {
            const Vec3 a = RifleBullet::ballistic(kEye, v, g, t), b = RifleBullet::ballistic(kEye, v, g, t + 0.02f);
            const float len = glm::length(b - a);
            segments.push_back({a, (b - a) / len, len});
            if (physics.raycast(a, (b - a) / len, hit, len)) break;
        }
    }
    for (int i = 0; i < kBullets; ++i) bullets[i]->launch(kEye, aim(i));

    double sweep = 0, rays = 0;
    size_t next = 0;
    int landed = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (RifleBullet* b : bullets) b->fixedUpdate();
        const auto t1 = Clock::now();
        int n = 0;
        for (int i = 0; i < kBullets; ++i) {
            const Segment& s = segments[next];
            next = (next + 1) % segments.size();
            n += physics.raycast(s.from, s.dir, hit, s.length);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(n);
        sweep += micros(t1 - t0);
        rays += micros(t2 - t1);
        state.PauseTiming();
        for (int i = 0; i < kBullets; ++i)
            if (bullets[i]->finished()) {
                bullets[i]->launch(kEye, aim(i));
                ++landed;
            }
        state.ResumeTiming();
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["sweep_us"] = sweep / iters;
    state.counters["ray_us"] = rays / iters;
    state.counters["x_rays"] = sweep / rays;
    state.counters["landed_per_step"] = landed / iters;
}

// Mean time of a frame, in microseconds.
double timeFrames(Engine& engine, int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) engine.step(1.0f / 60);
    return micros(Clock::now() - t0) / frames;
}

void BM_RangeRunners(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0)) - 3; // the range has three of its own
    // The empty frame: as many plain objects as the range will hold, nothing on them.
    Engine empty{benchEngineOptions(), squad::registerGameTypes};
    // The range as it is, for the cost of each added runner.
    Engine range{benchEngineOptions(), squad::registerGameTypes};
    range.loadScene("SniperRange");
    timeFrames(range, 30);
    const size_t objects = range.world().objectCount();

    Engine engine{benchEngineOptions(), squad::registerGameTypes};
    engine.loadScene("SniperRange");
    World& w = engine.world();
    game::HudController::pauseBool = false;
    const char* routes[] = {"RunnerA", "RunnerB", "RunnerC"};
    for (int i = 0; i < extra; ++i) {
        const std::string route = routes[i % 3];
        SceneObject* source = w.find(route);
        const int from = 1 + (i / 3) % 7; // start next to a different waypoint of the route
        SceneObject* wp = w.find(route + "_w" + std::to_string(from));
        const Vec3 at = wp->transform().position() + Vec3(static_cast<float>(i % 5) * 1.5f + 2.0f, 0, 0);
        SceneObject* r = w.copyTemplate("sniper_runner", at, Quat(1, 0, 0, 0));
        auto* run = r->getComponent<game::EnemyRun_Script1>();
        const auto* src = source->getComponent<game::EnemyRun_Script1>();
        run->targetOne = src->targetOne;
        run->targetTwo = src->targetTwo;
        run->target1 = src->target1, run->target2 = src->target2, run->target3 = src->target3;
        run->target4 = src->target4, run->target5 = src->target5, run->target6 = src->target6;
        run->target7 = src->target7;
        run->moveSpeed = 2.5f;
    }
    engine.step(1.0f / 60);
    timeFrames(engine, 30); // everyone awake and on the way
    while (empty.world().objectCount() < w.objectCount()) empty.world().createObject("Plain");
    empty.step(1.0f / 60);

    double frame = 0, base = 0, alone = 0;
    for (auto _ : state) {
        frame += timeFrames(engine, 10);
        base += timeFrames(empty, 10);
        alone += timeFrames(range, 10);
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["runners"] = static_cast<double>(state.range(0));
    state.counters["objects"] = static_cast<double>(w.objectCount());
    state.counters["range_objects"] = static_cast<double>(objects);
    state.counters["frame_us"] = frame / iters;
    state.counters["empty_us"] = base / iters;
    state.counters["x_empty"] = frame / base;
    state.counters["range_us"] = alone / iters;
    state.counters["per_runner_us"] = (frame - alone) / iters / extra;
}

} // namespace

BENCHMARK(BM_BulletSweeps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangeRunners)->Arg(50)->Unit(benchmark::kMillisecond);
