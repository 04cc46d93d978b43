// A missing reference ends the one operation that used it, is logged in one fixed form, and
// leaves the rest of the frame (and the next frames) running.
#include "Recorder.h"

namespace platform::test {
namespace {

// Uses its `target` in the operation named by `failIn`; `reached` says whether the operation
// got past the use.
class Faulty : public Script {
public:
    Ref<SceneObject> target;
    std::string failIn;
    std::vector<std::string> reached;

    void use(const char* op) {
        if (failIn != op) return;
        target->setActive(true);
        reached.push_back(op);
    }
    void awake() override { use("awake"); }
    void onEnable() override { use("onEnable"); }
    void start() override { use("start"); }
    void fixedUpdate() override { use("fixedUpdate"); }
    void update() override {
        use("update");
        if (failIn == "Explode") invoke("Explode", 0);
        if (failIn == "Burn" && reached.empty() && !burning) burning = startRoutine("Burn");
    }
    void lateUpdate() override { use("lateUpdate"); }
    void Explode() { use("Explode"); }
    Routine Burn() {
        co_await NextFrame{};
        use("Burn");
    }
    bool burning = false;

    static void describe(ScriptType<Faulty>& t) {
        t.field("target", &Faulty::target).method("Explode", &Faulty::Explode).routine("Burn", &Faulty::Burn);
    }
};

class FailureTest : public WorldTest {
protected:
    const TypeInfo& faultyType = registry().add<Faulty>("Faulty");
    const TypeInfo& recorderType = registry().add<Recorder>("Recorder");
};

TEST_F(FailureTest, UnsetReferenceEndsOnlyThatOperation) {
    const char* ops[] = {"awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate", "Explode", "Burn"};
    for (const char* op : ops) {
        TestWorld tw;
        tw.registry().add<Faulty>("Faulty");
        tw.registry().add<Recorder>("Recorder");
        Journal j;
        auto& f = tw.addScript<Faulty>(tw.createObject("Bad"), [&](Faulty& s) { s.failIn = op; });
        addRecorder(tw, tw.createObject("After"), j, "after");
        tw.stepFrames(3);

        const std::string line = std::string("MissingReference: target in Faulty.") + op + " on \"Bad\"";
        EXPECT_TRUE(tw.logContains(line)) << op << ": log was\n" << ::testing::PrintToString(tw.logLines());
        for (auto& l : tw.logLines())
            if (l.find("MissingReference") != std::string::npos) {
                EXPECT_EQ(l, line);
            }
        EXPECT_TRUE(f.reached.empty()) << op;
        // The scripts after it ran their whole frame every frame.
        EXPECT_EQ(std::count(j.begin(), j.end(), "after.update"), 3) << op;
        EXPECT_EQ(std::count(j.begin(), j.end(), "after.lateUpdate"), 3) << op;
    }
}

TEST_F(FailureTest, RepeatingOperationFailsEveryFrameAndRecoversWhenSet) {
    auto& f = addScript<Faulty>(createObject("Bad"), [](Faulty& s) { s.failIn = "update"; });
    stepFrames(3);
    EXPECT_EQ(logCount("MissingReference: target in Faulty.update on \"Bad\""), 3u);
    SceneObject& t = createObject("Target");
    f.target = &t;
    stepFrames(1);
    EXPECT_EQ(f.reached, std::vector<std::string>{"update"});
    // A reference whose object is destroyed is missing again, and still named after its field.
    world().destroy(t);
    stepFrames(2);
    EXPECT_EQ(logCount("MissingReference: target in Faulty.update on \"Bad\""), 4u);
}

TEST_F(FailureTest, ByNameCallsAndMessagesAreGuarded) {
    auto& f = addScript<Faulty>(createObject("Bad"), [](Faulty& s) { s.failIn = "Explode"; });
    EXPECT_TRUE(world().call(f, "Explode"));
    EXPECT_EQ(world().sendMessage(f.object(), "Explode"), 1);
    EXPECT_EQ(logCount("MissingReference: target in Faulty.Explode on \"Bad\""), 2u);
    EXPECT_FALSE(world().call(f, "Nope"));
}

TEST_F(FailureTest, OtherErrorsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Script {
        void update() override { throw std::runtime_error("bad value"); }
    };
    Journal j;
    addScript<Thrower>(createObject("T"));
    addRecorder(*this, createObject("After"), j, "after");
    stepFrames(2);
    EXPECT_EQ(logCount("Error: bad value in Component.update on \"T\""), 2u);
    EXPECT_EQ(std::count(j.begin(), j.end(), "after.update"), 2);
}

} // namespace
} // namespace platform::test
