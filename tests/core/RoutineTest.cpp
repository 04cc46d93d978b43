// Resumable routines: waits in game time or by frame, several per script, by name, ending with
// their object but not with their script's enabled flag.
#include "Recorder.h"

#include <algorithm>

namespace platform::test {
namespace {

// Counts the routine frames it owns, so a test can see they were freed.
struct FrameGuard {
    int* alive;
    explicit FrameGuard(int* a) : alive(a) { ++*alive; }
    ~FrameGuard() { --*alive; }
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

TEST_F(RoutineTest, StartedByName) {
    EXPECT_TRUE(b.startRoutine("Blink"));
    stepFrames(2);
    EXPECT_EQ(b.notes, (std::vector<std::string>{"blink@0", "blink@1", "blink@2"}));
    EXPECT_FALSE(b.startRoutine("Nope"));
    EXPECT_TRUE(logContains("Blinker has no routine \"Nope\""));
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
