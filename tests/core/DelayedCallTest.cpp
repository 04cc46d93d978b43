// Delayed calls by name: due after their delay in game time, one per scheduling, in due order,
// never in the run that scheduled them, cancelled by name, dropped with their object.
#include "Recorder.h"

namespace platform::test {
namespace {

// Notes the frame and game time of each call.
class Timed : public Script {
public:
    std::vector<int64_t> frames;
    std::vector<std::string>* order = nullptr;
    float lastTime = -1;
    int chained = 0;

    void Fire() {
        frames.push_back(world().frameCount());
        lastTime = time();
    }
    void A() { order->push_back("A"); }
    void B() { order->push_back("B"); }
    void C() { order->push_back("C"); }
    // Schedules itself again at once: must run once per frame, not loop within one.
    void Chain() {
        ++chained;
        invoke("Chain", 0);
    }
    void Stop() { cancelInvoke("Fire"); }

    static void describe(ScriptType<Timed>& t) {
        t.method("Fire", &Timed::Fire)
            .method("A", &Timed::A)
            .method("B", &Timed::B)
            .method("C", &Timed::C)
            .method("Chain", &Timed::Chain)
            .method("Stop", &Timed::Stop);
    }
};

class DelayedCallTest : public WorldTest {
protected:
    DelayedCallTest() { registry().add<Timed>("Timed"); }
    Timed& timed(TestWorld& tw) { return tw.addScript<Timed>(tw.createObject("T")); }
};

TEST_F(DelayedCallTest, RunsInTheFrameWhereGameTimeFirstReachesTheDelay) {
    struct Case {
        double dt;
        float delay;
        int64_t frame;
    };
    const Case cases[] = {
        {1.0 / 60, 1.0f, 60}, {1.0 / 60, 0.5f, 30}, {0.1, 0.5f, 5}, {0.02, 0.05f, 3}, {1.0 / 60, 0.0f, 1},
    };
    for (const Case& c : cases) {
        TestWorld tw(TestWorldOptions{.frameSeconds = c.dt});
        tw.registry().add<Timed>("Timed");
        Timed& t = timed(tw);
        ASSERT_TRUE(tw.world().invoke(t, "Fire", c.delay));
        tw.stepFrames(static_cast<int>(c.frame) + 5);
        EXPECT_EQ(t.frames, std::vector<int64_t>{c.frame}) << "delay " << c.delay << " at dt " << c.dt;
        EXPECT_GE(t.lastTime, c.delay - 1e-6f);
    }
}

TEST_F(DelayedCallTest, EachSchedulingAddsOneCall) {
    Timed& t = timed(*this);
    for (int i = 0; i < 3; ++i) t.invoke("Fire", 0.1f);
    EXPECT_EQ(world().delayedCalls().pendingFor(t, "Fire"), 3u);
    stepSeconds(0.2);
    EXPECT_EQ(t.frames.size(), 3u);
    EXPECT_EQ(world().delayedCalls().pending(), 0u);
}

TEST_F(DelayedCallTest, DueCallsRunByDueTimeThenByScheduling) {
    std::vector<std::string> order;
    Timed& t = timed(*this);
    t.order = &order;
    t.invoke("A", 0.3f);
    t.invoke("B", 0.1f);
    t.invoke("C", 0.1f);
    t.invoke("A", 0.1f);
    setFrameSeconds(0.5); // all due in one frame
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A", "A"}));
}

TEST_F(DelayedCallTest, CallScheduledByADelayedCallWaitsForTheNextFrame) {
    Timed& t = timed(*this);
    t.invoke("Chain", 0);
    stepFrames(5);
    EXPECT_EQ(t.chained, 5);
}

TEST_F(DelayedCallTest, FrozenWhileTimeScaleIsZero) {
    Timed& t = timed(*this);
    t.invoke("Fire", 0.1f);
    world().setTimeScale(0);
    stepFrames(100);
    EXPECT_TRUE(t.frames.empty());
    world().setTimeScale(1);
    stepSeconds(0.1);
    EXPECT_EQ(t.frames.size(), 1u);
}

TEST_F(DelayedCallTest, CancelByNameLeavesOtherCalls) {
    std::vector<std::string> order;
    Timed& t = timed(*this);
    t.order = &order;
    t.invoke("A", 0.1f);
    t.invoke("A", 0.2f);
    t.invoke("B", 0.1f);
    EXPECT_EQ(world().cancelInvoke(t, "A"), 2u);
    EXPECT_EQ(world().delayedCalls().pendingFor(t, "A"), 0u);
    stepSeconds(0.5);
    EXPECT_EQ(order, std::vector<std::string>{"B"});
}

TEST_F(DelayedCallTest, CancelFromADelayedCallStopsCallsDueInTheSameFrame) {
    Timed& t = timed(*this);
    t.invoke("Stop", 0.1f);
    t.invoke("Fire", 0.1f);
    t.invoke("Fire", 0.3f);
    setFrameSeconds(0.5); // Stop and both Fire calls are due in this one frame; Stop is first
    stepFrames(2);
    EXPECT_TRUE(t.frames.empty());
}

TEST_F(DelayedCallTest, CallsOfDestroyedObjectsNeverRun) {
    Timed& t = timed(*this);
    Timed& other = addScript<Timed>(createObject("Other"));
    t.invoke("Fire", 0.5f);
    other.invoke("Fire", 0.5f);
    world().destroy(t.object());
    stepFrames(1);
    stepSeconds(1);
    EXPECT_EQ(other.frames.size(), 1u);
    EXPECT_EQ(world().delayedCalls().pending(), 0u);
}

TEST_F(DelayedCallTest, CancelledAndOrphanedCallsDoNotPileUp) {
    // Far-off calls that never come due in the run: a timer cancelled and set again every
    // frame, and short-lived objects each leaving a call behind. Two live calls must survive
    // every clean-up in their order.
    std::vector<std::string> order;
    Timed& t = timed(*this);
    t.order = &order;
    t.invoke("B", 2.0f);
    t.invoke("A", 1.0f);
    for (int i = 0; i < 5000; ++i) {
        t.invoke("Fire", 1000.0f);
        t.cancelInvoke("Fire");
        Timed& brief = addScript<Timed>(createObject("Brief"));
        brief.invoke("Fire", 1000.0f);
        world().destroy(brief.object());
        if (i % 50 == 0) stepFrames(1);
        EXPECT_LE(world().delayedCalls().stored(), 200u) << "after " << i;
    }
    stepSeconds(3);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(t.frames.empty());
}

TEST_F(DelayedCallTest, UnknownOperationIsLoggedAndNotScheduled) {
    Timed& t = timed(*this);
    EXPECT_FALSE(world().invoke(t, "Nope", 1));
    EXPECT_TRUE(logContains("Timed has no operation \"Nope\""));
    EXPECT_EQ(world().delayedCalls().pending(), 0u);
}

} // namespace
} // namespace platform::test
