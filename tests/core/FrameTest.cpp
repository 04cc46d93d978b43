// The order of one frame: start, fixed steps, update, delayed calls, routines, lateUpdate,
// the services' passes and end-of-frame destruction.
#include "Recorder.h"

#include <functional>
#include <utility>

namespace platform::test {
namespace {

// Notes where the services' hooks fall between the scripts' hooks.
class RecordingService : public Service {
public:
    explicit RecordingService(Journal& j) : j_(j) {}
    void beforeFixedStep() override { j_.push_back("svc.beforeFixedStep"); }
    void fixedStep(float) override { j_.push_back("svc.fixedStep"); }
    void afterUpdate() override { j_.push_back("svc.afterUpdate"); }
    void lateFrame() override { j_.push_back("svc.lateFrame"); }
    void render() override { j_.push_back("svc.render"); }
    void guiPass() override { j_.push_back("svc.guiPass"); }
    void endFrame() override { j_.push_back("svc.endFrame"); }

private:
    Journal& j_;
};

// A Recorder that, from its update, schedules a call due at once and runs a routine that
// notes each frame; on frame 3 it destroys `victim`.
class Driver : public Recorder {
public:
    SceneObject* victim = nullptr;
    void start() override {
        Recorder::start();
        startRoutine(tick());
    }
    void update() override {
        Recorder::update();
        invoke("Ping", 0);
        if (world().frameCount() == 3 && victim) destroy(*victim);
    }
    Routine tick() {
        for (;;) {
            note("routine");
            co_await NextFrame{};
        }
    }
    static void describe(ScriptType<Driver>&) {}
};

class FrameTest : public WorldTest {
protected:
    FrameTest() {
        registry().add<Recorder>("Recorder");
        registry().add<Driver, Recorder>("Driver");
    }
    Journal j;
};

TEST_F(FrameTest, HooksRunInFrameOrderAcrossFrames) {
    addService(std::make_unique<RecordingService>(j));
    SceneObject& a = createObject("A");
    SceneObject& b = createObject("B");
    Driver& d = addScript<Driver>(a, [&](Driver& s) {
        s.journal = &j;
        s.label = "A";
    });
    addRecorder(*this, b, j, "B");
    d.victim = &b;
    EXPECT_EQ(take(j), (Journal{"A.awake", "A.onEnable", "B.awake", "B.onEnable"}));

    // Frame 1: 16.667 ms of game time is less than one fixed step.
    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"A.start", "A.routine", "B.start", "A.update", "B.update", "svc.afterUpdate",
                                "A.Ping", "A.lateUpdate", "B.lateUpdate", "svc.lateFrame", "svc.render",
                                "svc.guiPass", "svc.endFrame"}));

    // Frame 2: one fixed step; the routine started in frame 1 resumes after the delayed call.
    stepFrames(1);
    const Journal frame2{"svc.beforeFixedStep", "A.fixedUpdate", "B.fixedUpdate", "svc.fixedStep", "A.update",
                         "B.update", "svc.afterUpdate", "A.Ping", "A.routine", "A.lateUpdate", "B.lateUpdate",
                         "svc.lateFrame", "svc.render", "svc.guiPass", "svc.endFrame"};
    EXPECT_EQ(take(j), frame2);

    // Frame 3: B is destroyed by A's update, still runs the rest of the frame, and goes at its end.
    stepFrames(1);
    Journal frame3 = frame2;
    frame3.push_back("B.onDisable");
    frame3.push_back("B.onDestroy");
    EXPECT_EQ(take(j), frame3);
    EXPECT_EQ(world().find("B"), nullptr);

    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"svc.beforeFixedStep", "A.fixedUpdate", "svc.fixedStep", "A.update",
                                "svc.afterUpdate", "A.Ping", "A.routine", "A.lateUpdate", "svc.lateFrame",
                                "svc.render", "svc.guiPass", "svc.endFrame"}));
}

TEST_F(FrameTest, ScriptAddedDuringUpdateStartsNextFrame) {
    SceneObject& a = createObject("A");
    struct Spawner : Script {
        Journal* j = nullptr;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            addRecorder(*tw, object(), *j, "late");
        }
        TestWorld* tw = nullptr;
    };
    addScript<Spawner>(a, [&](Spawner& s) {
        s.j = &j;
        s.tw = this;
    });
    stepFrames(1);
    // Woken at once, but neither started nor updated in the frame that made it.
    EXPECT_EQ(take(j), (Journal{"late.awake", "late.onEnable"}));
    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"late.start", "late.fixedUpdate", "late.update", "late.lateUpdate"}));
}

// Changes made by one script's update to the others' flags hold from that moment on: later
// components in the same pass see them, earlier ones in the next pass.
TEST_F(FrameTest, FlagsChangedDuringAPassHoldForTheRestOfTheFrame) {
    struct Switcher : Recorder {
        std::function<void()> act;
        void update() override {
            Recorder::update();
            if (act) std::exchange(act, {})();
        }
    };
    auto rec = [&](const char* label) -> Recorder& { return addRecorder(*this, createObject(label), j, label); };
    Recorder& early = rec("E"); // before the switcher in scene order
    Switcher& sw = addScript<Switcher>(createObject("A"), [&](Switcher& s) {
        s.journal = &j;
        s.label = "A";
    });
    Recorder& disabled = rec("B1");
    Recorder& hidden = rec("B2");
    Recorder& reenabled = rec("B3");
    Recorder& neverStarted = rec("B4");
    Recorder& destroyed = rec("B5");
    Recorder& shown = rec("B6");
    SceneObject& shownChild = createObject("B7", &shown.object());
    addRecorder(*this, shownChild, j, "B7");
    neverStarted.setEnabled(false);
    stepFrames(1);
    early.setEnabled(false);
    reenabled.setEnabled(false);
    shown.object().setActive(false);
    take(j);

    auto passes = [&] {
        Journal out;
        for (auto& e : take(j))
            if (e.find("fixedUpdate") == std::string::npos) out.push_back(e);
        return out;
    };
    sw.act = [&] {
        disabled.setEnabled(false);
        hidden.object().setActive(false);
        reenabled.setEnabled(true);
        neverStarted.setEnabled(true);
        early.setEnabled(true);
        world().destroyImmediate(destroyed.object());
        shown.object().setActive(true);
    };
    stepFrames(1);
    EXPECT_EQ(passes(), (Journal{"A.update", "B1.onDisable", "B2.onDisable", "B3.onEnable", "B4.onEnable", "E.onEnable",
                                 "B5.onDisable", "B5.onDestroy", "B6.onEnable", "B7.onEnable", "B3.update", "B6.update",
                                 "B7.update", "E.lateUpdate", "A.lateUpdate", "B3.lateUpdate", "B6.lateUpdate",
                                 "B7.lateUpdate"}));
    stepFrames(1);
    EXPECT_EQ(passes(), (Journal{"B4.start", "E.update", "A.update", "B3.update", "B4.update", "B6.update", "B7.update",
                                 "E.lateUpdate", "A.lateUpdate", "B3.lateUpdate", "B4.lateUpdate", "B6.lateUpdate",
                                 "B7.lateUpdate"}));
}

// Counts fixed steps per frame and the frame time seen inside them.
class StepCounter : public Script {
public:
    int steps = 0;
    float fixedDt = -1;
    void fixedUpdate() override {
        ++steps;
        fixedDt = deltaTime();
    }
};

TEST_F(FrameTest, FixedStepsFollowGameTime) {
    struct Case {
        double dt;
        float scale;
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {1.0 / 60, 1, {0, 1, 1, 1, 1, 1, 0}}, // 5 steps in 6 frames of 16.667 ms
        {0.02, 1, {1, 1, 1}},
        {0.01, 1, {0, 1, 0, 1}},
        {0.05, 1, {2, 3, 2, 3}},
        {0.02, 2, {2, 2}},
        {0.02, 0, {0, 0, 0}},
        {0.5, 1, {8, 8}}, // far behind: at most 8 steps, the rest is dropped
    };
    for (const Case& c : cases) {
        TestWorld tw(TestWorldOptions{.frameSeconds = c.dt});
        auto& s = tw.addScript<StepCounter>(tw.createObject("S"));
        tw.world().setTimeScale(c.scale);
        tw.stepFrames(1); // start runs in the first frame, before the steps
        std::vector<int> got{s.steps};
        for (size_t i = 1; i < c.stepsPerFrame.size(); ++i) {
            s.steps = 0;
            tw.stepFrames(1);
            got.push_back(s.steps);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "dt " << c.dt << " scale " << c.scale;
        if (s.fixedDt >= 0) {
            EXPECT_FLOAT_EQ(s.fixedDt, 0.02f);
        }
    }
}

} // namespace
} // namespace platform::test
