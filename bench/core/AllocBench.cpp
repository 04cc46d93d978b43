// Heap allocations in a steady frame of a few hundred scripted objects doing the idle work of a
// level: finds by name and tag, reading touches and keys, moving and turning, following
// references, looking up components, routines waiting seconds or frames. Target: 0 per frame.
#include "platform/core/Script.h"
#include "platform/core/World.h"

#include "CountingNew.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>


namespace platform {
namespace {

class Walker : public Script {
public:
    Ref<SceneObject> leader;
    std::string leaderName = "Third Person Control (Green)";
    std::string enemyTag = "RifleEnemy";
    float speed = 2;
    int seen = 0;

    void start() override {
        startRoutine(patrol());
        startRoutine(blink());
    }
    void update() override {
        // Idle work a level does every frame.
        if (SceneObject* l = find(leaderName)) seen += l->activeInHierarchy();
        if (findWithTag(enemyTag)) ++seen;
        seen += static_cast<int>(world().countWithTag(enemyTag));
        for (const Touch& t : input().touches()) seen += t.phase == TouchPhase::Stationary;
        if (input().getKey(Key::Escape)) ++seen;
        transform().translate(Vec3(0, 0, speed * deltaTime()));
        transform().rotate(Vec3(0, 10 * deltaTime(), 0));
        if (leader) seen += static_cast<int>(glm::distance(leader->transform().position(), transform().position()));
        if (object().getComponent<Walker>() == this) ++seen;
    }
    void lateUpdate() override { seen += static_cast<int>(transform().forward().x); }
    Routine patrol() {
        for (;;) co_await WaitSeconds{0.5f};
    }
    Routine blink() {
        for (;;) co_await NextFrame{};
    }
    static void describe(ScriptType<Walker>& t) { t.field("leader", &Walker::leader).field("speed", &Walker::speed); }
};

void steadyFrameAllocations(benchmark::State& st) {
    Registry reg;
    reg.add<Walker>("Walker");
    World world(reg);
    const long atSetup = testsupport::allocationCount();
    SceneObject& leader = world.createObject("Third Person Control (Green)");
    for (int i = 0; i < 300; ++i) {
        SceneObject& o = world.createObject("Enemy Rifleman " + std::to_string(i));
        o.setTag(i % 3 == 0 ? "RifleEnemy" : "Untagged");
        SceneObject& gun = world.createObject("Gun", &o);
        gun.transform().setLocalPosition({0.3f, 1.2f, 0.4f});
        auto& w = o.addComponent<Walker>();
        w.leader = &leader;
    }
    world.input().setFinger(0, true, {100, 100}); // a finger resting on the joystick
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60); // warm up: buffers reach their size

    // Shows the counter counts: building the scene allocates plenty.
    st.counters["setup_allocs"] = static_cast<double>(testsupport::allocationCount() - atSetup);
    long allocations = 0;
    for (auto _ : st) {
        long before = testsupport::allocationCount();
        world.step(1.0 / 60);
        allocations += testsupport::allocationCount() - before;
    }
    st.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(st.iterations());
    st.SetLabel("300 scripted objects; target 0 allocations per frame");
}
BENCHMARK(steadyFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace platform
