// Costs of the core against plain baselines. Each iteration runs the baseline and then the subject,
// so both see the same machine load; the counters give their times per iteration and
// `ratio` = subject / baseline (`speedup` = baseline / subject for lookups).
#include "platform/core/Script.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Measures three costs of a World: running a frame of updates, finding objects by name or tag, and
// stepping while delayed calls wait. Each benchmark builds its world before the timed loop, hands
// Timer a pair of lambdas in each iteration and reports after the loop, because the averages
// divide by the final iteration count. Idle does no work of its own, so what remains is the
// engine's overhead, and its Later method is what the delayed calls name.
class Idle : public Script {
public:
    void update() override {}
    void Later() {}
    static void describe(ScriptType<Idle>& t) { t.method("Later", &Idle::Later); }
};

struct Timer {
    double baseline = 0, subject = 0;
    // The middle clock reading ends the baseline and starts the subject, so nothing is timed
    // between them. Both sums are in seconds and grow over the whole run.
    template <class B, class S> void run(B&& base, S&& subj) {
        auto t0 = Clock::now();
        base();
        auto t1 = Clock::now();
        subj();
        auto t2 = Clock::now();
        baseline += std::chrono::duration<double>(t1 - t0).count();
        subject += std::chrono::duration<double>(t2 - t1).count();
    }
    // Call after at least one timed iteration, since the iteration count and the baseline are
    // divisors. A sum of 0.5 s over 1000 iterations gives 0.5 * 1e6 / 1000 = 500 us.
    void report(benchmark::State& st, bool speedup = false) {
        const double n = static_cast<double>(st.iterations());
        st.counters["baseline_us"] = baseline * 1e6 / n;
        st.counters["subject_us"] = subject * 1e6 / n;
        st.counters["ratio"] = subject / baseline;
        if (speedup) st.counters["speedup"] = baseline / subject;
    }
};

// A world with `n` objects, each with one Idle script, after a frame so all have started.
struct IdleWorld {
    // Declared before the world that is built from it, so it is constructed first and destroyed
    // last.
    Registry reg;
    World world{reg};
    std::vector<Idle*> scripts;
    explicit IdleWorld(int n) {
        reg.add<Idle>("Idle");
        for (int i = 0; i < n; ++i) {
            SceneObject& o = world.createObject("Rifleman " + std::to_string(i));
            scripts.push_back(&o.addComponent<Idle>());
        }
        world.step(1.0 / 60);
    }
};

void frameOfEmptyUpdates(benchmark::State& st) {
    IdleWorld w(10000);
    // Held as Component pointers, so the baseline calls update through the base class and not on
    // the known type Idle, whose empty body could be inlined away.
    std::vector<Component*> plain(w.scripts.begin(), w.scripts.end());
    Timer t;
    for (auto _ : st) {
        t.run(
            [&] {
                for (Component* c : plain) c->update();
                benchmark::ClobberMemory();
            },
            [&] { w.world.step(1.0 / 60); });
    }
    t.report(st);
    st.SetLabel("frame vs plain loop of update() calls; target ratio <= 2");
}
BENCHMARK(frameOfEmptyUpdates)->Unit(benchmark::kMicrosecond);

// Names long enough to leave short-string storage; tags in blocks of 100 objects.
struct LookupWorld {
    Registry reg;
    World world{reg};
    std::vector<std::string> names, tags;
    LookupWorld() {
        for (int i = 0; i < 10000; ++i) {
            SceneObject& o = world.createObject("Enemy Rifleman " + std::to_string(i));
            o.setTag("SquadTag" + std::to_string(i / 100));
        }
        // Takes 271 names, from 0 to 9990 in steps of 37, so the hits are spread over the whole
        // list and the scan is not flattered by early matches.
        for (int i = 0; i < 10000; i += 37) names.push_back("Enemy Rifleman " + std::to_string(i));
        for (int i = 0; i < 100; i += 3) tags.push_back("SquadTag" + std::to_string(i));
    }
    // Passes over inactive objects even when the name matches, stops at the first match and
    // returns null when there is none.
    SceneObject* scanName(std::string_view n) const {
        for (SceneObject* o : world.objects())
            if (o->activeInHierarchy() && o->name() == n) return o;
        return nullptr;
    }
    SceneObject* scanTag(std::string_view t) const {
        for (SceneObject* o : world.objects())
            if (o->activeInHierarchy() && o->tag() == t) return o;
        return nullptr;
    }
};

void findByName(benchmark::State& st) {
    LookupWorld w;
    Timer t;
    for (auto _ : st) {
        // One iteration looks up all 271 names, so the reported microseconds are for the batch,
        // not for one lookup.
        t.run(
            [&] {
                for (auto& n : w.names) benchmark::DoNotOptimize(w.scanName(n));
            },
            [&] {
                for (auto& n : w.names) benchmark::DoNotOptimize(w.world.find(n));
            });
    }
    t.report(st, true);
    st.SetLabel("indexed find vs linear scan, 10000 objects; target speedup >= 50");
}
BENCHMARK(findByName)->Unit(benchmark::kMicrosecond);

void findByTag(benchmark::State& st) {
    LookupWorld w;
    Timer t;
    for (auto _ : st) {
        // Here a batch is 34 tags (0 to 99 in steps of 3), each carried by 100 objects.
        t.run(
            [&] {
                for (auto& n : w.tags) benchmark::DoNotOptimize(w.scanTag(n));
            },
            [&] {
                for (auto& n : w.tags) benchmark::DoNotOptimize(w.world.findWithTag(n));
            });
    }
    t.report(st, true);
    st.SetLabel("indexed find by tag vs linear scan, 10000 objects; target speedup >= 50");
}
BENCHMARK(findByTag)->Unit(benchmark::kMicrosecond);

void frameWithPendingDelayedCalls(benchmark::State& st) {
    // Both worlds hold the same 200 scripts, so the waiting calls are their only difference. The
    // index modulo 200 gives each script 50 of the 10000 calls.
    IdleWorld none(200), pending(200);
    // 10000 calls, due long after the run ends.
    for (int i = 0; i < 10000; ++i)
        pending.world.invoke(*pending.scripts[static_cast<size_t>(i) % pending.scripts.size()], "Later",
                             1e6f + static_cast<float>(i));
    Timer t;
    for (auto _ : st) {
        t.run([&] { none.world.step(1.0 / 60); }, [&] { pending.world.step(1.0 / 60); });
    }
    t.report(st);
    // Read after the loop: a figure below 10000 would mean that calls had left the queue during
    // the run.
    st.counters["pending"] = static_cast<double>(pending.world.delayedCalls().pending());
    st.SetLabel("frame with 10000 pending calls vs none; target ratio <= 1.5");
}
BENCHMARK(frameWithPendingDelayedCalls)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace platform
