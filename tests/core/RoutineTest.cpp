// Resumable routines: waits in game time or by frame, several per script, by name, ending with
// their object but not with their script's enabled flag.
#include "Recorder.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

namespace platform::test {
namespace {

// Counts the routine frames it owns, so a test can see they were freed.
struct FrameGuard {
    int* alive;
    explicit FrameGuard(int* a) : alive(a) { ++*alive; }
    ~FrameGuard() { --*alive; }
};

// A seconds wait that ended: when it was due, the order it was made in, and the frames it was
// made and ended in.
struct Ended {
    Micros due;
    int order;
    int64_t made, frame;
    const Component* owner;
};

class Blinker : public Script {
public:
    std::vector<std::string> notes;
    int* framesAlive = nullptr; // routine frames not yet freed

    void note(const std::string& what) {
        notes.push_back(what + "@" + std::to_string(world().frameCount()));
    }
    Routine wait(std::string tag, float seconds) {
        FrameGuard g(framesAlive);
        note(tag + ".begin");
        co_await WaitSeconds{seconds};
        note(tag + ".end");
    }
    Routine everyFrame(std::string tag, int n) {
        FrameGuard g(framesAlive);
        for (int i = 0; i < n; ++i) {
            note(tag);
            co_await NextFrame{};
        }
    }
    Routine Blink() { return everyFrame("blink", 1000); }
    // When set, every update starts a zero wait, made and due in the frame itself.
    std::vector<Ended>* zeroWaitsInUpdate = nullptr;
    int* zeroWaitOrder = nullptr;
    size_t zeroWaitsStarted = 0;
    void update() override {
        if (!zeroWaitsInUpdate) return;
        startRoutine(timed(0, (*zeroWaitOrder)++, zeroWaitsInUpdate));
        ++zeroWaitsStarted;
    }
    Routine timed(float seconds, int order, std::vector<Ended>* out) {
        const Micros due = world().clock().gameTime() + toMicros(seconds);
        const int64_t made = world().clock().frame();
        co_await WaitSeconds{seconds};
        out->push_back({due, order, made, world().clock().frame(), this});
    }

    // Starts a routine that fails before its first wait, then goes on.
    Routine outer() {
        note("outer.begin");
        startRoutine(failing(), "failing");
        note("outer.goes on");
        co_await NextFrame{};
        note("outer.end");
    }
    Routine failing() {
        note("failing");
        throw std::runtime_error("out of ammunition");
        co_return;
    }

    static void describe(ScriptType<Blinker>& t) { t.routine("Blink", &Blinker::Blink); }
};

class RoutineTest : public WorldTest {
protected:
    const TypeInfo& type = registry().add<Blinker>("Blinker");
    int framesAlive = 0;
    Blinker& b = addScript<Blinker>(createObject("B"), [this](Blinker& s) { s.framesAlive = &framesAlive; });
};

TEST_F(RoutineTest, WaitSecondsResumesWhenGameTimeHasPassed) {
    stepFrames(1); // frame 1 at 16.667 ms
    b.startRoutine(b.wait("w", 0.5f));
    stepSeconds(1);
    // 16.667 ms + 0.5 s is first reached in frame 31.
    EXPECT_EQ(b.notes, (std::vector<std::string>{"w.begin@1", "w.end@31"}));
    EXPECT_EQ(framesAlive, 0);
    EXPECT_EQ(world().routines().running(), 0u);
}

TEST_F(RoutineTest, ZeroWaitsStillYieldToALaterFrame) {
    b.startRoutine(b.wait("zero", 0));
    b.startRoutine(b.everyFrame("f", 3));
    stepFrames(4);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"zero.begin@0", "f@0", "zero.end@1", "f@1", "f@2"}));
}

TEST_F(RoutineTest, SeveralRoutinesOnOneScriptRunSideBySide) {
    b.startRoutine(b.everyFrame("a", 3));
    b.startRoutine(b.wait("w", 0.02f));
    b.startRoutine(b.everyFrame("b", 2));
    EXPECT_EQ(world().routines().runningFor(b), 3u);
    stepFrames(3);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"a@0", "w.begin@0", "b@0", "a@1", "b@1", "a@2", "w.end@2"}));
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDestroyed) {
    b.startRoutine(b.everyFrame("tick", 1000));
    b.startRoutine(b.wait("w", 10));
    stepFrames(2);
    EXPECT_EQ(framesAlive, 2);
    world().destroy(b.object());
    EXPECT_EQ(b.notes.back(), "tick@2");
    stepFrames(1); // runs once more in the frame of the destruction, then goes with the object
    EXPECT_EQ(world().routines().running(), 0u);
    EXPECT_EQ(framesAlive, 0); // the routines' locals were destroyed
    stepFrames(3);
}

TEST_F(RoutineTest, AnEndedRoutinesWaitDoesNotWakeTheOneInItsPlace) {
    Blinker& other = addScript<Blinker>(createObject("C"), [this](Blinker& s) { s.framesAlive = &framesAlive; });
    other.startRoutine(other.wait("short", 0.1f));
    b.startRoutine(b.everyFrame("keep", 1000));
    world().destroy(other.object());
    stepFrames(1); // the short wait's routine goes with its object
    b.startRoutine(b.wait("long", 1.0f)); // may take the freed place
    stepSeconds(0.5f);
    EXPECT_EQ(std::count(b.notes.begin(), b.notes.end(), "long.begin@1"), 1);
    EXPECT_TRUE(std::none_of(b.notes.begin(), b.notes.end(), [](const std::string& n) { return n.starts_with("long.end"); }));
    stepSeconds(0.6f);
    EXPECT_EQ(std::count_if(b.notes.begin(), b.notes.end(), [](const std::string& n) { return n.starts_with("long.end"); }), 1);
    EXPECT_EQ(world().routines().runningFor(b), 1u);
}

TEST_F(RoutineTest, EndingOneOwnersRoutinesLeavesTheOthersRunning) {
    std::vector<Blinker*> crowd;
    for (int i = 0; i < 50; ++i)
        crowd.push_back(&addScript<Blinker>(createObject("N"), [this](Blinker& s) { s.framesAlive = &framesAlive; }));
    for (Blinker* c : crowd) {
        c->startRoutine(c->everyFrame("t", 1000));
        c->startRoutine(c->wait("w", 10));
    }
    for (size_t i = 0; i < crowd.size(); i += 2) world().destroy(crowd[i]->object());
    stepFrames(1);
    EXPECT_EQ(world().routines().running(), 50u);
    EXPECT_EQ(framesAlive, 50);
    stepFrames(1);
    for (size_t i = 1; i < crowd.size(); i += 2) EXPECT_EQ(crowd[i]->notes.back(), "t@2");
}

TEST_F(RoutineTest, GoesOnWhileItsScriptIsDisabled) {
    b.startRoutine(b.everyFrame("tick", 3));
    b.setEnabled(false);
    stepFrames(3);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
}

// A routine that fails is reported under its own name, and one that started it and ran it at
// once goes on untouched.
TEST_F(RoutineTest, AFailureIsThatRoutinesOwnEvenWhenAnotherStartedIt) {
    b.startRoutine(b.outer(), "outer");
    stepFrames(2);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"outer.begin@0", "failing@0", "outer.goes on@0", "outer.end@1"}));
    EXPECT_TRUE(logContains("out of ammunition")) << ::testing::PrintToString(logLines());
    EXPECT_TRUE(logContains("Blinker.failing")) << ::testing::PrintToString(logLines());
    EXPECT_FALSE(logContains("Blinker.outer"));
    EXPECT_EQ(world().routines().running(), 0u);
}

TEST_F(RoutineTest, StartedByName) {
    EXPECT_TRUE(b.startRoutine("Blink"));
    stepFrames(2);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"blink@0", "blink@1", "blink@2"}));
    EXPECT_FALSE(b.startRoutine("Nope"));
    EXPECT_TRUE(logContains("Blinker has no routine \"Nope\""));
}

TEST_F(RoutineTest, WaitsOfManyLengthsEndInDueOrderInTheFirstFrameThatReachesThem) {
    // More lengths than have a queue of their own, some made every frame, zero waits (some
    // made in the frame's own update), and a crowd of waits whose object goes while they wait.
    const float lengths[] = {0.5f, 0.1f, 0.03f, 0.25f, 0.2f, 0.7f, 0.05f, 0.9f, 0.3f, 0.15f, 0.6f, 0.02f, 0, 0.45f};
    Blinker& doomed = addScript<Blinker>(createObject("D"), [this](Blinker& s) { s.framesAlive = &framesAlive; });
    std::vector<Ended> ended;
    std::map<int64_t, Micros> frameTime{{world().clock().frame(), world().clock().gameTime()}};
    int order = 0;
    b.zeroWaitsInUpdate = &ended;
    b.zeroWaitOrder = &order;
    constexpr int kDoomedGo = 10;
    int64_t goneAfter = 0;
    for (int f = 0; f < 40; ++f) {
        for (size_t i = 0; i < std::size(lengths); ++i)
            if (lengths[i] == 0.5f || (f + i) % 3 == 0) b.startRoutine(b.timed(lengths[i], order++, &ended));
        if (f < kDoomedGo)
            for (int k = 0; k < 12; ++k) doomed.startRoutine(doomed.timed(k % 2 ? 1.5f : 0.5f, order++, &ended));
        if (f == kDoomedGo) {
            world().destroy(doomed.object()); // at the end of the next frame
            goneAfter = world().clock().frame() + 1;
        }
        stepFrames(1);
        frameTime[world().clock().frame()] = world().clock().gameTime();
    }
    while (world().routines().running() > 0 && world().clock().frame() < 400) {
        stepFrames(1);
        frameTime[world().clock().frame()] = world().clock().gameTime();
    }
    b.zeroWaitsInUpdate = nullptr;
    stepFrames(1);
    frameTime[world().clock().frame()] = world().clock().gameTime();
    EXPECT_EQ(world().routines().running(), 0u);
    EXPECT_EQ(framesAlive, 0);

    size_t mine = 0;
    for (const Ended& e : ended) {
        if (e.owner == &b) {
            ++mine;
        } else {
            EXPECT_LE(e.frame, goneAfter) << "ended after its object went: " << e.order;
        }
        // The first frame after the one it was made in whose game time has reached its due time.
        EXPECT_GT(e.frame, e.made) << e.order;
        EXPECT_GE(frameTime.at(e.frame), e.due) << e.order;
        if (e.frame - 1 > e.made) {
            EXPECT_LT(frameTime.at(e.frame - 1), e.due) << e.order;
        }
    }
    size_t made = 0;
    for (int f = 0; f < 40; ++f)
        for (size_t i = 0; i < std::size(lengths); ++i) made += lengths[i] == 0.5f || (f + i) % 3 == 0;
    EXPECT_EQ(mine, made + b.zeroWaitsStarted);
    EXPECT_TRUE(std::is_sorted(ended.begin(), ended.end(), [](const Ended& x, const Ended& y) {
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    }));
}

TEST_F(RoutineTest, FrameWaitsGoOnAtTimeScaleZeroButSecondWaitsDoNot) {
    world().setTimeScale(0);
    b.startRoutine(b.wait("w", 0.1f));
    b.startRoutine(b.everyFrame("f", 3));
    stepFrames(5);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"w.begin@0", "f@0", "f@1", "f@2"}));
}

} // namespace
} // namespace platform::test
