// Destroying at once (not at the end of the frame) from any hook, and finding the first
// component of a type in the scene.
#include "Recorder.h"

namespace platform::test {
namespace {

// A single-instance script: a second copy destroys its object as soon as it wakes.
class Single : public Script {
public:
    // Static, so it outlives each test's world; the fixture clears it before and after every test.
    static inline Ref<Single> instance;
    void awake() override {
        if (instance && instance.raw() != this) {
            world().destroyImmediate(object());
            // Leaves instance alone, so it goes on pointing at the first copy.
            return;
        }
        instance = this;
    }
};

class DestroyAtOnceTest : public WorldTest {
protected:
    DestroyAtOnceTest() {
        registry().add<Recorder>("Recorder");
        registry().add<Single>("Single");
        Single::instance.reset();
    }
    ~DestroyAtOnceTest() override { Single::instance.reset(); }
    Journal j;
};

TEST_F(DestroyAtOnceTest, SecondCopyArrivingWithALoadIsGoneBeforeItsFirstFrame) {
    SceneObject& first = createObject("Bridge");
    addScript<Single>(first);

    // Until endLoading() nothing added here wakes, which is why the copy can still be given more
    // scripts and a child after its Single.
    world().beginLoading();
    SceneObject& copy = createObject("Bridge");
    addRecorder(*this, copy, j, "copy"); // wakes before Single on the same object
    addScript<Single>(copy);
    addRecorder(*this, copy, j, "late"); // after it: never wakes
    SceneObject& child = createObject("Child", &copy);
    addRecorder(*this, child, j, "child");
    Ref<SceneObject> copyRef = &copy, childRef = &child;
    world().endLoading();

    EXPECT_FALSE(copyRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world().find("Bridge"), &first);
    EXPECT_EQ(world().find("Child"), nullptr);
    EXPECT_EQ(Single::instance.raw(), first.getComponent<Single>());
    stepFrames(2);
    // The recorder that woke before Single gets the full run down to onDestroy. "late" and "child"
    // never woke, so they leave no entry at all, not even onDestroy.
    EXPECT_EQ(take(j), (Journal{"copy.awake", "copy.onEnable", "copy.onDisable", "copy.onDestroy"}));
    EXPECT_EQ(world().objectCount(), 1u);
}

// Destroys its targets at once from the hook named in `when`.
class Killer : public Script {
public:
    std::string when;
    std::vector<Ref<SceneObject>> targets;
    static void describe(ScriptType<Killer>& t) { t.method("Kill", &Killer::Kill).routine("Later", &Killer::Later); }
    // The list may hold the killer's own object, and the loop goes on to the next target after
    // destroying it. The world must therefore keep this script's memory until the hook has
    // returned. Targets already gone read as null and are passed over.
    void Kill() {
        for (auto& t : targets)
            if (SceneObject* o = t.raw()) world().destroyImmediate(*o);
    }
    Routine Later() {
        co_await NextFrame{};
        Kill();
        // The routine's object may be gone now; the routine still suspends once more before it
        // is freed, and never comes back.
        co_await NextFrame{};
        Kill();
    }
    // Reads `when` once, so "invoke" and "routine" must be set before the object's first frame;
    // the other hooks compare it each time they run.
    void start() override {
        if (when == "invoke") invoke("Kill", 0);
        if (when == "routine") startRoutine("Later");
    }
    void fixedUpdate() override {
        if (when == "fixedUpdate") Kill();
    }
    void update() override {
        if (when == "update") Kill();
    }
    void lateUpdate() override {
        if (when == "lateUpdate") Kill();
    }
    void onDestroy() override {
        if (when == "onDestroy") Kill();
    }
};

TEST_F(DestroyAtOnceTest, FromAnyHookWhileTheFrameIteratesOthersAndItself) {
    registry().add<Killer>("Killer");
    for (const char* when : {"fixedUpdate", "update", "lateUpdate", "invoke", "routine"}) {
        SCOPED_TRACE(when);
        world().clearScene();
        j.clear();
        SceneObject& before = createObject("Before");
        addRecorder(*this, before, j, "before");
        SceneObject& killerObj = createObject("Killer");
        auto& killer = addScript<Killer>(killerObj);
        addRecorder(*this, killerObj, j, "self");
        SceneObject& after = createObject("After");
        addRecorder(*this, after, j, "after");
        killer.when = when;
        // One object later in the scene, the killer itself, then one earlier, so the pass loses
        // entries on both sides of where it stands.
        killer.targets = {&after, &killerObj, &before};
        stepFrames(3); // `killer` itself is freed by now
        // Each object ends with onDisable and onDestroy, then nothing more.
        for (const char* who : {"before", "self", "after"}) {
            // Searching from the back finds the last onDestroy, and the loop then walks the
            // entries written after it. rfind(who, 0) is 0 just when an entry starts with that
            // name.
            auto last = std::find(j.rbegin(), j.rend(), std::string(who) + ".onDestroy");
            ASSERT_NE(last, j.rend()) << who;
            for (auto it = j.rbegin(); it != last; ++it) EXPECT_NE(it->rfind(who, 0), 0u) << *it << " after the destroy";
        }
        EXPECT_EQ(world().objectCount(), 0u);
        EXPECT_EQ(world().routines().running(), 0u);
    }
}

TEST_F(DestroyAtOnceTest, ALaterObjectDestroyedInTheUpdatePassMissesItsUpdate) {
    registry().add<Killer>("Killer");
    auto& killer = addScript<Killer>(createObject("Killer"));
    SceneObject& victim = createObject("Victim");
    addRecorder(*this, victim, j, "victim");
    // Lets the first frame's wake-up entries pass, so that the journal holds only the frame of the
    // kill.
    stepFrames(1);
    take(j);
    killer.targets = {&victim};
    killer.when = "update";
    stepFrames(1);
    // The fixed pass runs before the update pass, so the victim still gets fixedUpdate. The killer
    // comes first in the update pass, and neither update nor lateUpdate reaches the victim after
    // that.
    EXPECT_EQ(take(j), (Journal{"victim.fixedUpdate", "victim.onDisable", "victim.onDestroy"}));
}

TEST_F(DestroyAtOnceTest, FromOnDestroyOfAnotherObject) {
    registry().add<Killer>("Killer");
    SceneObject& killerObj = createObject("Killer");
    auto& killer = addScript<Killer>(killerObj);
    SceneObject& victim = createObject("Victim");
    addRecorder(*this, victim, j, "victim");
    killer.when = "onDestroy";
    killer.targets = {&victim};
    stepFrames(1);
    take(j);
    // One destroy runs inside another here. The journal is read with no frame in between, so both
    // must be complete when the call returns.
    world().destroyImmediate(killerObj);
    EXPECT_EQ(take(j), (Journal{"victim.onDisable", "victim.onDestroy"}));
    EXPECT_EQ(world().find("Victim"), nullptr);
    stepFrames(1);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(world().objectCount(), 0u);
}

// ---------------------------------------------------------------- first component of a type

class Marker : public Script {};
class SpecialMarker : public Marker {};

TEST_F(DestroyAtOnceTest, FirstComponentOfATypeInSceneOrder) {
    registry().add<Marker>("Marker");
    // Naming Marker as the base lets the lookup by the text "Marker" find a SpecialMarker as well.
    registry().add<SpecialMarker, Marker>("SpecialMarker");
    EXPECT_EQ(world().findFirstComponent<Marker>(), nullptr);

    // Created first, so it would win by scene order if inactive objects counted; once activated
    // below, it does.
    SceneObject& hidden = createObject("Hidden");
    hidden.setActive(false);
    addScript<Marker>(hidden);
    SceneObject& a = createObject("A");
    auto& special = addScript<SpecialMarker>(a);
    SceneObject& b = createObject("B");
    auto& plain = addScript<Marker>(b);

    EXPECT_EQ(world().findFirstComponent<Marker>(), &special) << "derived types count, inactive objects do not";
    EXPECT_EQ(world().findFirstComponent("Marker"), &special);
    EXPECT_EQ(world().findFirstComponent<SpecialMarker>(), &special);
    world().destroyImmediate(a);
    EXPECT_EQ(world().findFirstComponent<Marker>(), &plain);
    EXPECT_EQ(world().findFirstComponent<SpecialMarker>(), nullptr);
    hidden.setActive(true);
    EXPECT_EQ(world().findFirstComponent<Marker>(), hidden.getComponent<Marker>());
    // Destroys the component and not its object, and takes effect with the frame, so a frame must
    // run before the next lookup.
    world().destroy(*hidden.getComponent<Marker>());
    stepFrames(1);
    EXPECT_EQ(world().findFirstComponent<Marker>(), &plain);
    EXPECT_EQ(world().findFirstComponent("NoSuchType"), nullptr);
}

} // namespace
} // namespace platform::test
