// What one call to the host costs. Each iteration makes a batch of calls through each path, so
// all see the same machine load, and the counters give their times per call against a plain
// C++ virtual call to a method that does as little (the baseline of the same run):
//   BM_ActivityCall   JniHost::callActivity("ping"): player class (global), current activity
//                     and its class (locals in a frame of their own), method lookup, the call,
//                     the exception check; x_virtual is that against the virtual call
//   BM_StaticCall     JniHost::callStatic(share plug-in, "count", three strings): the strings
//                     made as Java strings each time, as the share button does
//   BM_DesktopCall    the desktop host's call (recorded) for comparison
#include "platform/host/DesktopActivity.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/jni/JniHost.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// The baseline: an interface call the compiler cannot see through.
class Plain {
public:
    virtual ~Plain() = default;
    virtual bool call(int method) = 0;
};
class Counting final : public Plain {
public:
    long calls = 0;
    bool call(int method) override {
        calls += method;
        return true;
    }
};

HostConfig config() {
    HostConfig c;
    c.playerClass = "com.squadsniper.game.GamePlayer";
    c.messageClass = "com.squadsniper.game.GameMessages";
    c.sharePluginClass = "com.squadsniper.share.SharePlugin";
    c.privacyPage = "https://example.com/privacy";
    c.rewardObject = "HudController";
    c.rewardOperation = "androidCallBack";
    return c;
}

struct Fixture {
    Registry registry;
    World world{registry};
    std::unique_ptr<JniHost> jni;
    Counting counting;
    Plain* plain = &counting;
    Fixture() {
        JniVm::configure({"-Djava.class.path=" SQUAD_JNI_TEST_CLASSES, "-Xrs"});
        jni = std::make_unique<JniHost>(world, config());
        JNIEnv* env = JniVm::env();
        jclass c = env->FindClass("com/squadsniper/test/RecordingActivity");
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "install", "()V"));
        env->DeleteLocalRef(c);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

constexpr int kBatch = 1000;

template <class F> void timed(benchmark::State& st, F&& subject) {
    Fixture& f = fixture();
    benchmark::DoNotOptimize(f.plain);
    double base = 0, subj = 0;
    for (auto _ : st) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(f.plain->call(i & 1));
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(subject(f));
        auto t2 = Clock::now();
        base += std::chrono::duration<double>(t1 - t0).count();
        subj += std::chrono::duration<double>(t2 - t1).count();
    }
    const double calls = static_cast<double>(st.iterations()) * kBatch;
    st.counters["virtual_ns"] = base * 1e9 / calls;
    st.counters["call_ns"] = subj * 1e9 / calls;
    st.counters["x_virtual"] = subj / base;
}

void BM_ActivityCall(benchmark::State& st) {
    timed(st, [](Fixture& f) { return f.jni->callActivity("ping"); });
}
BENCHMARK(BM_ActivityCall)->Unit(benchmark::kMicrosecond);

void BM_StaticCall(benchmark::State& st) {
    auto share = fixture().jni->openClass("com.squadsniper.share.SharePlugin");
    const std::vector<std::string> args = {"Squad Sniper", "", "Five sniper missions and a squad to lead."};
    timed(st, [&](Fixture&) { return share->callStatic("count", args); });
}
BENCHMARK(BM_StaticCall)->Unit(benchmark::kMicrosecond);

void BM_DesktopCall(benchmark::State& st) {
    Fixture& f = fixture();
    DesktopHost host(f.world, HostMode::Headless);
    DesktopActivity desktop(f.world, host, config(), false);
    timed(st, [&](Fixture&) {
        bool ok = desktop.callActivity("ShowInterAD");
        if (desktop.calls().size() > 100000) desktop.clearCalls();
        return ok;
    });
}
BENCHMARK(BM_DesktopCall)->Unit(benchmark::kMicrosecond);

} // namespace
