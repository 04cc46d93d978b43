// Frames of the level "Test" with extra riflemen in combat around Green, headless. The extras
// are copies of the static rifleman, placed at run time on open ground within attack range of
// wherever Green stands, each aiming and firing at him (script, ray-cast, clip and physics time).
//
// Cases, all in one run:
//   BM_TestFrame            the level as it is (its own riflemen, turrets and searchlight)
//   BM_TestRiflemenIdle/N   the level plus N extras whose EnemyAI is switched off
//   BM_TestRiflemenInCombat/N  the same with the extras fighting; those further out mostly
//                           have a rifleman of an inner ring in their line of fire
//   BM_TestRiflemenAllFiring/N  the extras fighting, each with Green in his line of fire: only
//                           places the level does not block, and the extras' own capsules on
//                           the ignore-raycast layer, so no rifleman stands in another's way
//                           (every one of them starts an attack routine each frame)
//                           (and so they may stand shoulder to shoulder, 0.5 m apart)
// N is 10, 100, 300, 1,000 and 3,000. Static guards fire at any distance, so when the ground
// within attack range runs out of places the rings go on further out.
// Each N case first times frames of the level as it is (base_us), then adds its extras, so its
// counters are against a baseline of the same run (processor time of the benchmark's thread,
// so that other work on the machine counts less): x_base is the frame against that base and
// per_rifleman_us the frame's growth per extra rifleman. quiet_per_rifleman_us is the same
// growth in the quietest 25 ms window of the timed frames (see FrameWindows): on a machine
// shared with other work it says more about the engine than the mean does. The cost per
// rifleman should stay flat as their number grows (within 1.3x between any two N of a case).
// allocs/frame counts the heap allocations of the timed frames (a crowd in combat should make
// none).
#include "CountingNew.h"
#include "app/GameTypes.h"
#include "bench/runtime/BenchEngine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "squad/enemies/EnemyAI.h"
#include "squad/health/PlayerHealth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 60;
constexpr float kAttackRange = 20.0f;
constexpr float kRayHeight = 1.6f;  // where EnemyAI casts from
constexpr float kSpacing = 0.85f;   // a rifleman's capsule is 0.8 across
constexpr float kCloseSpacing = 0.5f; // shoulder to shoulder, when they are out of each other's way
constexpr float kFarthest = 80.0f;  // the rings stop here whatever is still missing
constexpr int kSettleFrames = 120;  // after the extras are placed, before the timing
constexpr int kBaseFrames = 600;    // of the level alone: ten seconds of play, about 12 ms

// Combat, not a death and the end of the level: health for a frame of every extra rifleman's
// shots on top of the level's own (a static guard's shot takes 0.8; with 3,000 firing, 1,000
// ran out within each frame, and the frames timed Green's fall as well as the fight).
void keepSquadAlive(int extras = 0) {
    const float health = 1000.0f + static_cast<float>(extras);
    game::PlayerHealthGreen::myHealth = health;
    game::PlayerHealthBrown::myHealth = health;
}

// This thread's processor time in microseconds: on a machine shared with builds, wall time
// says more about the neighbours than about the frame.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The frames of a run cut into windows of about the same processor time, whatever a frame
// costs: the mean frame over the whole run, and over its quietest window. Other work on a
// shared machine takes its share of the caches and of the memory in bursts, and a crowd too
// large for the caches feels that far more than a small one: the quietest window is the
// fairer figure for comparing sizes (each size gets about as many windows in a run of the
// same length).
class FrameWindows {
public:
    static constexpr double kWindowMicros = 25'000;

    // After each frame.
    void frameDone() {
        ++frames_;
        ++inWindow_;
        end_ = cpuMicros();
        if (end_ - windowStart_ < kWindowMicros) return;
        quietest_ = std::min(quietest_, (end_ - windowStart_) / static_cast<double>(inWindow_));
        windowStart_ = end_;
        inWindow_ = 0;
    }
    double mean() const { return frames_ > 0 ? (end_ - start_) / static_cast<double>(frames_) : 0; }
    // The whole run's mean when it was shorter than a window.
    double quietest() const { return std::isfinite(quietest_) ? quietest_ : mean(); }

private:
    double start_ = cpuMicros(), windowStart_ = start_, end_ = start_;
    long frames_ = 0, inWindow_ = 0;
    double quietest_ = INFINITY;
};

// Frames of the level as it is. Fewer than a window's worth (600 take about 12 ms), so its
// quietest figure is its mean.
FrameWindows timeFrames(Engine& engine, int frames) {
    FrameWindows t;
    for (int i = 0; i < frames; ++i) {
        keepSquadAlive();
        engine.step(kDt);
        t.frameDone();
    }
    return t;
}

struct Spots {
    std::vector<Vec3> at;
    int clearLine = 0; // of them, those whose line to Green the level does not block
};

// Up to `n` places on open ground around Green: rings around him, a rifleman's width apart,
// first those with nothing of the level between them and Green, then (if those run out) those
// behind cover. Within attack range first, further out only while places are missing (or clear
// ones, when `clearOnly`). Asked of the level before any extra rifleman is there.
Spots findSpots(PhysicsWorld& physics, SceneObject& green, Vec3 centre, int n, bool clearOnly, float spacing) {
    std::vector<Vec3> clear, covered;
    std::vector<Collider*> touching;
    int ringIndex = 0;
    for (float ring = 3.0f; ring <= kFarthest; ring += spacing, ++ringIndex) {
        const int have = static_cast<int>(clear.size() + (clearOnly ? 0 : covered.size()));
        if (ring > kAttackRange - 0.5f && have >= n) break;
        const int count = static_cast<int>(2.0f * kPi * ring / spacing);
        const float shift = (ringIndex % 2) * 0.5f; // look through the gaps of the ring inside
        for (int i = 0; i < count; ++i) {
            const float a = (static_cast<float>(i) + shift) / static_cast<float>(count) * 2.0f * kPi;
            const Vec3 at = centre + Vec3(ring * std::cos(a), 0, ring * std::sin(a));
            // The capsule's room, just clear of the ground.
            if (physics.overlapBox(at + Vec3(0, 1.15f, 0), Vec3(0.42f, 1.0f, 0.42f), Quat(1, 0, 0, 0), touching) > 0)
                continue;
            const Vec3 eye = at + Vec3(0, kRayHeight, 0);
            Vec3 to = green.transform().position() - at;
            to.y = 0;
            RaycastHit hit;
            if (physics.raycast(eye, to, hit, kAttackRange) && hit.object == &green) clear.push_back(at);
            else covered.push_back(at);
        }
    }
    Spots s;
    for (const Vec3& p : clear)
        if (static_cast<int>(s.at.size()) < n) s.at.push_back(p), ++s.clearLine;
    if (!clearOnly)
        for (const Vec3& p : covered)
            if (static_cast<int>(s.at.size()) < n) s.at.push_back(p);
    return s;
}

// How many of the riflemen have Green at the end of their ray now.
int firing(PhysicsWorld& physics, const std::vector<game::EnemyAI*>& ais, const SceneObject& green) {
    int k = 0;
    for (game::EnemyAI* ai : ais) {
        const Transform& t = ai->transform();
        RaycastHit hit;
        if (physics.raycast(t.position() + Vec3(0, kRayHeight, 0), t.forward(), hit) && hit.object == &green) ++k;
    }
    return k;
}

// Every collider of a rifleman's tree.
std::vector<Collider*> colliders(SceneObject& root) {
    std::vector<Collider*> out;
    root.getComponentsInChildren<Collider>(out, true);
    return out;
}

struct Level {
    Engine engine{benchEngineOptions(), squad::registerGameTypes};
    SceneObject* green = nullptr;

    explicit Level(benchmark::State& state) {
        engine.loadScene("Test");
        green = engine.world().find("PlayerSolider");
        if (!green) state.SkipWithError("no PlayerSolider in Test");
        for (int i = 0; i < 30; ++i) {
            keepSquadAlive();
            engine.step(kDt);
        }
    }
};

void BM_TestFrame(benchmark::State& state) {
    Level level(state);
    if (!level.green) return;
    for (auto _ : state) {
        keepSquadAlive();
        level.engine.step(kDt);
    }
}

enum class Mode { Idle, InCombat, AllFiring };

void riflemen(benchmark::State& state, Mode mode) {
    const bool fighting = mode != Mode::Idle;
    const int n = static_cast<int>(state.range(0));
    Level level(state);
    if (!level.green) return;
    World& w = level.engine.world();
    SceneObject& green = *level.green;
    PhysicsWorld& physics = PhysicsWorld::of(w);
    const FrameWindows base = timeFrames(level.engine, kBaseFrames);

    // Green's control object: the root above his model.
    SceneObject* control = &green;
    while (control->parent()) control = control->parent();
    const Vec3 centre = control->transform().position();
    const bool allFiring = mode == Mode::AllFiring;
    const Spots spots = findSpots(physics, green, centre, n, allFiring, allFiring ? kCloseSpacing : kSpacing);
    if (static_cast<int>(spots.at.size()) < n) {
        state.SkipWithError(("only " + std::to_string(spots.at.size()) + " open places around Green").c_str());
        return;
    }
    std::vector<game::EnemyAI*> ais;
    for (const Vec3& at : spots.at) {
        Vec3 look = green.transform().position() - at;
        look.y = 0;
        SceneObject* r = w.copyTemplate("rifleman_static", at, lookRotation(look));
        auto* ai = r ? r->getComponent<game::EnemyAI>() : nullptr;
        if (!ai) {
            state.SkipWithError("cannot copy rifleman_static with its EnemyAI");
            return;
        }
        ai->target = Ref<SceneObject>(&green);
        ai->setEnabled(fighting);
        if (mode == Mode::AllFiring)
            for (Collider* c : colliders(*r)) c->setLayer(kIgnoreRaycastLayer);
        ais.push_back(ai);
    }
    // Two seconds before the timing: the riflemen take their aim, fire their first shots and
    // play each of their clips once (a clip binds to the bones when it first starts), so the
    // frames timed are steady ones at every N. (With only a few timed frames at 3,000, a shorter
    // start left their first-time work in the figure.)
    for (int i = 0; i < kSettleFrames; ++i) {
        keepSquadAlive(n);
        level.engine.step(kDt);
    }
    const int shooting = firing(physics, ais, green);

    const long allocsBefore = testsupport::allocationCount();
    FrameWindows frames;
    for (auto _ : state) {
        keepSquadAlive(n);
        level.engine.step(kDt);
        frames.frameDone();
    }
    const double frame = frames.mean();
    const long allocs = testsupport::allocationCount() - allocsBefore;

    state.counters["riflemen"] = n;
    state.counters["clear_line"] = spots.clearLine; // the level does not stand between him and Green
    state.counters["firing"] = shooting;            // Green at the end of his ray (no rifleman between)
    state.counters["base_us"] = base.mean();
    state.counters["x_base"] = frame / base.mean();
    state.counters["per_rifleman_us"] = (frame - base.mean()) / n;
    state.counters["quiet_per_rifleman_us"] = (frames.quietest() - base.quietest()) / n;
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_TestRiflemenIdle(benchmark::State& state) { riflemen(state, Mode::Idle); }
void BM_TestRiflemenInCombat(benchmark::State& state) { riflemen(state, Mode::InCombat); }
void BM_TestRiflemenAllFiring(benchmark::State& state) { riflemen(state, Mode::AllFiring); }

void counts(benchmark::internal::Benchmark* b) {
    for (int n : {10, 100, 300, 1000, 3000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TestRiflemenIdle)->Apply(counts);
BENCHMARK(BM_TestRiflemenInCombat)->Apply(counts);
BENCHMARK(BM_TestRiflemenAllFiring)->Apply(counts);

} // namespace
