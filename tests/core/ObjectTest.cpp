// Scene objects: end-of-frame destruction, finding by name and tag, activation and the
// lifecycle hooks it drives, and copies of object trees.
#include "Recorder.h"

#include "platform/core/ObjectSlots.h"

#include <cstddef>
#include <cstdint>

namespace platform::test {
namespace {

class ObjectTest : public WorldTest {
protected:
    const TypeInfo& recorderType = registry().add<Recorder>("Recorder");
    Journal j;
};

// ---------------------------------------------------------------- destruction

// Looks an object up by name in every update.
class Seeker : public Script {
public:
    std::string name;
    std::vector<bool> found;
    void update() override { found.push_back(find(name) != nullptr); }
};

TEST_F(ObjectTest, DestroyedObjectStaysFindableUntilTheEndOfTheFrame) {
    struct Killer : Script {
        bool fire = false;
        void update() override {
            if (fire) {
                if (auto* v = find("Victim")) destroy(*v);
                fire = false;
            }
        }
    };
    auto& killer = addScript<Killer>(createObject("Killer"));
    SceneObject& victim = createObject("Victim");
    SceneObject& child = createObject("Child", &victim);
    addRecorder(*this, child, j, "child");
    auto& seeker = addScript<Seeker>(createObject("Seeker"), [](Seeker& s) { s.name = "Victim"; });
    Ref<SceneObject> childRef = &child;

    stepFrames(1);
    killer.fire = true;
    take(j);
    stepFrames(1);
    EXPECT_EQ(seeker.found, (std::vector<bool>{true, true})); // found after the destroy call
    // The child went with its parent, at the end of the frame, after its last lateUpdate.
    EXPECT_EQ(take(j), (Journal{"child.fixedUpdate", "child.update", "child.lateUpdate", "child.onDisable",
                                "child.onDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world().find("Victim"), nullptr);
    EXPECT_EQ(world().find("Child"), nullptr);
    stepFrames(1);
    EXPECT_EQ(seeker.found.back(), false);
    EXPECT_EQ(world().objectCount(), 2u);
}

TEST_F(ObjectTest, DelayedDestructionWaitsItsSecondsOfGameTime) {
    SceneObject& o = createObject("Smoke");
    Ref<SceneObject> ref = &o;
    world().destroy(o, 1.0f);
    stepFrames(59);
    EXPECT_TRUE(ref);
    stepFrames(1); // game time reaches 1.0 s in frame 60
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAChildAloneLeavesTheParent) {
    SceneObject& parent = createObject("P");
    SceneObject& a = createObject("A", &parent);
    createObject("B", &parent);
    world().destroy(a);
    stepFrames(1);
    ASSERT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(parent.children()[0]->name(), "B");
    EXPECT_EQ(parent.findChild("A"), nullptr);
}

TEST_F(ObjectTest, ChildrenKeepTheirOrderThroughMovesAndDestruction) {
    SceneObject& p = createObject("P");
    SceneObject& q = createObject("Q");
    SceneObject* kids[4];
    for (int i = 0; i < 4; ++i) kids[i] = &createObject(std::string(1, char('A' + i)), &p);
    auto names = [](const SceneObject& o) {
        std::string s;
        for (SceneObject* c : o.children()) s += c->name();
        return s + "/" + std::to_string(o.children().size());
    };
    kids[1]->setParent(&q);  // from the middle
    world().destroy(*kids[0]); // the first
    world().destroy(*kids[3]); // the last
    stepFrames(1);
    createObject("E", &p);
    kids[2]->setParent(&q);
    kids[2]->setParent(&p); // back, at the end
    EXPECT_EQ(names(p), "EC/2");
    EXPECT_EQ(names(q), "B/1");
    EXPECT_EQ(p.children().back(), kids[2]);
    EXPECT_EQ(p.children()[1], kids[2]);
    EXPECT_EQ(p.findChild("C"), kids[2]);
    // A move of the new parent reaches the child through the new links.
    q.transform().setPosition({5, 0, 0});
    EXPECT_FLOAT_EQ(kids[1]->transform().position().x, 5.0f);
}

TEST(ObjectSlotsTest, HandsOutSideBySideAndTheLowestFreeFirst) {
    ObjectSlots slots(100, 64, 4); // rounded up to 128 bytes
    std::byte* s[5];
    for (auto& p : s) p = static_cast<std::byte*>(slots.take());
    EXPECT_EQ(s[1] - s[0], 128);
    EXPECT_EQ(s[3] - s[0], 384);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s[4]) % 64, 0u); // a second slab, aligned too
    slots.give(s[2]);
    slots.give(s[1]);
    EXPECT_EQ(slots.take(), s[1]);
    EXPECT_EQ(slots.take(), s[2]);
    EXPECT_EQ(slots.take(), s[4] + 128); // nothing free: the newest slab goes on
    EXPECT_EQ(slots.inUse(), 6u);
    for (std::byte* p : s) slots.give(p);
    slots.give(s[4] + 128);
}

TEST_F(ObjectTest, DestroyedComponentGoesAtTheEndOfTheFrame) {
    SceneObject& o = createObject("O");
    Recorder& r = addRecorder(*this, o, j, "r");
    stepFrames(1);
    take(j);
    world().destroy(r);
    stepFrames(2);
    EXPECT_EQ(take(j), (Journal{"r.fixedUpdate", "r.update", "r.lateUpdate", "r.onDisable", "r.onDestroy"}));
    EXPECT_TRUE(o.components().empty());
}

TEST_F(ObjectTest, RefsSeeTheirTargetGoAloneOrWithItsObject) {
    SceneObject& a = createObject("A");
    SceneObject& b = createObject("B");
    SceneObject& bystander = createObject("Bystander");
    Recorder& ra = addRecorder(*this, a, j, "a");
    Recorder& rb = addRecorder(*this, b, j, "b");
    const Ref<Recorder> held[] = {Ref<Recorder>(&ra), Ref<Recorder>(&rb)};
    stepFrames(1);
    world().destroy(bystander);
    stepFrames(1);
    EXPECT_EQ(held[0].raw(), &ra);
    EXPECT_EQ(held[1].raw(), &rb);
    world().destroy(ra); // the component alone
    stepFrames(1);
    EXPECT_EQ(held[0].raw(), nullptr);
    EXPECT_EQ(held[1].raw(), &rb);
    world().destroy(b);
    stepFrames(1);
    EXPECT_EQ(held[1].raw(), nullptr);
    EXPECT_EQ(Ref<Recorder>().raw(), nullptr);
}

// ---------------------------------------------------------------- find

TEST_F(ObjectTest, FindFollowsActivationRenamesRetagsAndDestruction) {
    SceneObject& e1 = createObject("Enemy");
    SceneObject& e2 = createObject("Enemy");
    SceneObject& holder = createObject("Holder");
    SceneObject& e3 = createObject("Enemy", &holder);
    for (SceneObject* e : {&e1, &e2, &e3}) e->setTag("RifleEnemy");
    auto all = [&] { return world().findAllWithTag("RifleEnemy"); };

    EXPECT_EQ(world().find("Enemy"), &e1); // first in scene order
    EXPECT_EQ(world().findWithTag("RifleEnemy"), &e1);
    EXPECT_EQ(all(), (std::vector<SceneObject*>{&e1, &e2, &e3}));

    e1.setActive(false);
    EXPECT_EQ(world().find("Enemy"), &e2);
    EXPECT_EQ(world().findAny("Enemy"), &e2);
    e1.setActive(true);
    EXPECT_EQ(world().find("Enemy"), &e1); // back in its place, not at the end

    holder.setActive(false); // hides its child too
    EXPECT_EQ(world().countWithTag("RifleEnemy"), 2u);
    holder.setActive(true);

    e1.setName("Dead Enemy");
    EXPECT_EQ(world().find("Enemy"), &e2);
    EXPECT_EQ(world().find("Dead Enemy"), &e1);
    e1.setName("Enemy");
    EXPECT_EQ(world().find("Enemy"), &e1);

    e2.setTag("Untagged");
    EXPECT_EQ(all(), (std::vector<SceneObject*>{&e1, &e3}));
    e2.setTag("RifleEnemy");
    EXPECT_EQ(all(), (std::vector<SceneObject*>{&e1, &e2, &e3}));

    world().destroy(e1);
    EXPECT_EQ(world().find("Enemy"), &e1); // until the frame ends
    stepFrames(1);
    EXPECT_EQ(world().find("Enemy"), &e2);
    EXPECT_EQ(world().countWithTag("RifleEnemy"), 2u);

    // All of them inactive: find gives nothing, findAny the first inactive one.
    e2.setActive(false);
    e3.setActive(false);
    EXPECT_EQ(world().find("Enemy"), nullptr);
    EXPECT_EQ(world().findWithTag("RifleEnemy"), nullptr);
    EXPECT_EQ(world().findAny("Enemy"), &e2);
    EXPECT_EQ(world().find("Nobody"), nullptr);
}

TEST_F(ObjectTest, TagsMadeApartFromTheSameTextAreEqual) {
    const Tag enemy("RifleEnemy");
    SceneObject& o = createObject("O");
    EXPECT_EQ(o.tag(), "Untagged");
    EXPECT_TRUE(o.compareTag(Tag()));
    o.setTag(std::string("Rifle") + "Enemy"); // a text of its own, not the one above
    EXPECT_TRUE(o.compareTag(enemy));
    EXPECT_TRUE(o.compareTag("RifleEnemy"));
    EXPECT_FALSE(o.compareTag(Tag("rifleEnemy")));
    EXPECT_EQ(world().findWithTag("RifleEnemy"), &o);
    o.setTag(Tag("Player"));
    EXPECT_EQ(o.tag(), "Player");
    EXPECT_FALSE(o.compareTag(enemy));
    EXPECT_EQ(world().findWithTag("RifleEnemy"), nullptr);
    EXPECT_EQ(world().findWithTag("Player"), &o);
}

// Destroyed objects leave the name and tag lists in one pass at the end of the frame; until
// then every find must skip those destroyed at once, and names go on being reused.
TEST_F(ObjectTest, FindsSkipObjectsDestroyedAtOnceUntilTheirListsAreSwept) {
    std::vector<SceneObject*> hips;
    for (int i = 0; i < 6; ++i) {
        SceneObject& root = createObject("Rifleman");
        hips.push_back(&createObject("Hips", &root));
        hips.back()->setTag("Bone");
    }
    world().destroyImmediate(*hips[0]->parent());
    world().destroyImmediate(*hips[2]);
    EXPECT_EQ(world().find("Hips"), hips[1]);
    EXPECT_EQ(world().findWithTag("Bone"), hips[1]);
    EXPECT_EQ(world().countWithTag("Bone"), 4u);
    EXPECT_EQ(world().findAllWithTag("Bone"), (std::vector<SceneObject*>{hips[1], hips[3], hips[4], hips[5]}));
    EXPECT_EQ(world().taggedObjects("Bone"), (std::vector<SceneObject*>{hips[1], hips[3], hips[4], hips[5]}));
    hips[1]->setActive(false);
    EXPECT_EQ(world().findAny("Hips"), hips[3]);
    hips[3]->setActive(false);
    hips[4]->setActive(false);
    hips[5]->setActive(false);
    EXPECT_EQ(world().findAny("Hips"), hips[1]) << "the first inactive one, not a destroyed one";

    // A new one in the same frame, one renamed: both in scene order.
    SceneObject& late = createObject("Hips");
    late.setTag("Bone");
    hips[5]->setName("Spine");
    EXPECT_EQ(world().find("Hips"), &late);
    stepFrames(1);
    EXPECT_EQ(world().find("Hips"), &late);
    EXPECT_EQ(world().find("Spine"), nullptr);
    hips[5]->setActive(true);
    EXPECT_EQ(world().find("Spine"), hips[5]);
    EXPECT_EQ(world().taggedObjects("Bone"), (std::vector<SceneObject*>{hips[1], hips[3], hips[4], hips[5], &late}));

    // All gone at the end of a frame, then the name is free again.
    for (SceneObject* o : world().findAllWithTag("Bone")) world().destroy(*o);
    for (SceneObject* h : {hips[1], hips[3], hips[4]}) world().destroy(*h);
    stepFrames(1);
    EXPECT_EQ(world().findAny("Hips"), nullptr);
    EXPECT_TRUE(world().taggedObjects("Bone").empty());
    SceneObject& again = createObject("Hips");
    EXPECT_EQ(world().find("Hips"), &again);
}

TEST_F(ObjectTest, FindWorksForLongNames) {
    SceneObject& o = createObject("Third Person Control (Green)");
    o.setTag("A tag that is longer than short-string storage");
    EXPECT_EQ(world().find(std::string_view("Third Person Control (Green)")), &o);
    EXPECT_EQ(world().findWithTag("A tag that is longer than short-string storage"), &o);
}

// ---------------------------------------------------------------- activation and lifecycle

TEST_F(ObjectTest, InactiveObjectsRunNothingAndHearOfActivationChanges) {
    SceneObject& parent = createObject("Parent");
    SceneObject& child = createObject("Child", &parent);
    addRecorder(*this, child, j, "c");
    stepFrames(1);
    take(j);

    parent.setActive(false);
    EXPECT_EQ(take(j), Journal{"c.onDisable"});
    stepFrames(3);
    EXPECT_TRUE(take(j).empty());
    child.setActive(false); // already hidden by its parent: nothing to tell
    parent.setActive(true);
    EXPECT_TRUE(take(j).empty());
    child.setActive(true);
    EXPECT_EQ(take(j), Journal{"c.onEnable"});
    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"c.fixedUpdate", "c.update", "c.lateUpdate"}));

    // A disabled script on an active object hears onDisable/onEnable and runs no hooks.
    auto& r = *child.getComponent<Recorder>();
    r.setEnabled(false);
    stepFrames(2);
    r.setEnabled(true);
    EXPECT_EQ(take(j), (Journal{"c.onDisable", "c.onEnable"}));
}

TEST_F(ObjectTest, ScriptOnAHiddenObjectWakesAndStartsWhenShown) {
    SceneObject& o = createObject("Hidden");
    o.setActive(false);
    addRecorder(*this, o, j, "h");
    stepFrames(2);
    EXPECT_TRUE(take(j).empty());
    o.setActive(true);
    EXPECT_EQ(take(j), (Journal{"h.awake", "h.onEnable"}));
    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"h.start", "h.fixedUpdate", "h.update", "h.lateUpdate"}));
}

TEST_F(ObjectTest, LoadedObjectsWakeTogetherInSceneOrder) {
    world().beginLoading();
    SceneObject& a = createObject("A");
    SceneObject& b = createObject("B");
    addRecorder(*this, a, j, "a1");
    addRecorder(*this, b, j, "b1");
    addRecorder(*this, a, j, "a2");
    EXPECT_TRUE(j.empty()); // nothing wakes while loading
    world().endLoading();
    EXPECT_EQ(take(j), (Journal{"a1.awake", "a1.onEnable", "a2.awake", "a2.onEnable", "b1.awake", "b1.onEnable"}));
}

TEST_F(ObjectTest, ScriptAddedWhileLoadingToAnOlderObjectWakesToo) {
    SceneObject& kept = createObject("Kept");
    world().beginLoading();
    addRecorder(*this, kept, j, "k");
    world().endLoading();
    EXPECT_EQ(take(j), (Journal{"k.awake", "k.onEnable"}));
    stepFrames(1);
    EXPECT_EQ(take(j), (Journal{"k.start", "k.update", "k.lateUpdate"}));
}

TEST_F(ObjectTest, ChildrenAreActiveWhenTheParentHearsOnEnable) {
    struct Parent : Script {
        bool childSeen = false;
        void onEnable() override { childSeen = find("Kid") != nullptr; }
    };
    SceneObject& p = createObject("P");
    createObject("Kid", &p);
    p.setActive(false);
    auto& s = addScript<Parent>(p);
    p.setActive(true);
    EXPECT_TRUE(s.childSeen);
}

// ---------------------------------------------------------------- copies

class Holder : public Script {
public:
    Ref<SceneObject> gun;      // inside the copied tree
    Ref<SceneObject> target;   // outside it
    Ref<Holder> self;
    float speed = 1;
    bool gunSetAtAwake = false;
    void awake() override { gunSetAtAwake = static_cast<bool>(gun); }

    static void describe(ScriptType<Holder>& t) {
        t.field("gun", &Holder::gun).field("target", &Holder::target).field("self", &Holder::self)
            .field("speed", &Holder::speed);
    }
};

TEST_F(ObjectTest, CopyRedirectsReferencesInsideTheTreeAndKeepsThoseOutside) {
    registry().add<Holder>("Holder");
    SceneObject& target = createObject("Target");
    SceneObject& soldier = createObject("Soldier");
    soldier.setTag("Squad");
    SceneObject& gun = createObject("Gun", &soldier, {0, 1, 0});
    Holder& h = addScript<Holder>(soldier, [&](Holder& s) {
        s.gun = &gun;
        s.target = &target;
        s.speed = 3.5f;
    });
    h.self = &h;

    SceneObject& c = world().copy(soldier, {10, 0, 0}, eulerToQuat({0, 90, 0}));
    Holder* ch = c.getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(c.children().size(), 1u);
    SceneObject* cgun = c.children()[0];
    EXPECT_EQ(c.name(), "Soldier");
    EXPECT_EQ(c.tag(), "Squad");
    EXPECT_EQ(ch->gun.raw(), cgun);
    EXPECT_EQ(ch->target.raw(), &target);
    EXPECT_EQ(ch->self.raw(), ch);
    EXPECT_FLOAT_EQ(ch->speed, 3.5f);
    EXPECT_TRUE(ch->gunSetAtAwake); // woke once complete
    EXPECT_EQ(h.gun.raw(), &gun);   // the original is untouched
    EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(cgun->transform().position(), Vec3(10, 1, 0)), 0, 1e-5f);
    EXPECT_EQ(world().findAllWithTag("Squad").size(), 2u);
    // The copy's references keep their field names for messages.
    EXPECT_STREQ(ch->target.label(), "target");
}

class Sleeper : public Script {
public:
    static inline int awakes = 0;
    int updates = 0;
    void awake() override { ++awakes; }
    void update() override { ++updates; }
};

TEST_F(ObjectTest, CopyOfAHiddenTreeStaysAsleepUntilShown) {
    registry().add<Sleeper>("Sleeper");
    SceneObject& o = createObject("Template");
    o.setActive(false);
    addScript<Sleeper>(o);
    Sleeper::awakes = 0;
    SceneObject& c = world().copy(o, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(world().find("Template"), nullptr);
    stepFrames(2);
    EXPECT_EQ(Sleeper::awakes, 0);
    EXPECT_EQ(c.getComponent<Sleeper>()->updates, 0);
    c.setActive(true);
    EXPECT_EQ(Sleeper::awakes, 1);
    EXPECT_EQ(world().find("Template"), &c);
    stepFrames(2);
    EXPECT_EQ(c.getComponent<Sleeper>()->updates, 2);
    EXPECT_EQ(o.getComponent<Sleeper>()->updates, 0); // the hidden original still runs nothing
}

// ---------------------------------------------------------------- spare copies

TEST_F(ObjectTest, ACopyPutBackIsTakenAgainAndBeginsAfreshInOnEnable) {
    int made = 0;
    world().templateFactory = [&](World& w, const std::string& name, Vec3 p, Quat q) {
        ++made;
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(p);
        o.transform().setRotation(q);
        addRecorder(*this, o, j, std::to_string(made));
        return &o;
    };
    SceneObject* a = world().takeCopy("round", {1, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(a);
    stepFrames(1);
    take(j);
    world().putBack(*a);
    world().putBack(*a); // once is enough; it must not be handed out twice
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(world().find("round"), nullptr);
    EXPECT_EQ(take(j), (Journal{"1.onDisable"}));

    SceneObject* b = world().takeCopy("round", {0, 0, 5}, Quat(1, 0, 0, 0));
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().position(), Vec3(0, 0, 5));
    SceneObject* c = world().takeCopy("round", {0, 0, 6}, Quat(1, 0, 0, 0));
    EXPECT_NE(c, a);
    EXPECT_EQ(made, 2);
    stepFrames(1);
    // The spare woke as it was left: no second awake or start, only onEnable.
    EXPECT_EQ(take(j), (Journal{"1.onEnable", "2.awake", "2.onEnable", "2.start", "1.fixedUpdate", "2.fixedUpdate",
                                "1.update", "2.update", "1.lateUpdate", "2.lateUpdate"}));
}

TEST_F(ObjectTest, ATimedPutBackWaitsItsSecondsAndAnEarlierOneDoesNotEndTheNextUse) {
    world().templateFactory = [](World& w, const std::string& name, Vec3, Quat) { return &w.createObject(name); };
    SceneObject* spark = world().takeCopy("spark", Vec3(0), Quat(1, 0, 0, 0));
    world().putBack(*spark, 0.5f);
    stepFrames(29);
    EXPECT_TRUE(spark->activeSelf());
    stepFrames(1); // game time reaches 0.5 s in frame 30
    EXPECT_FALSE(spark->activeSelf());

    // Timed for 0.5 s, but back at once and taken again for a longer use: the first timer
    // is over with the use it was set for.
    SceneObject* again = world().takeCopy("spark", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_EQ(again, spark);
    world().putBack(*again, 0.5f);
    world().putBack(*again);
    ASSERT_EQ(world().takeCopy("spark", Vec3(0), Quat(1, 0, 0, 0)), spark);
    world().putBack(*spark, 2.0f);
    stepFrames(60);
    EXPECT_TRUE(spark->activeSelf());
    stepFrames(60);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_EQ(world().objectCount(), 1u);
}

TEST_F(ObjectTest, PuttingBackWhatNoPoolGaveDestroysItAndADestroyedSpareIsNotGivenOut) {
    world().templateFactory = [](World& w, const std::string& name, Vec3, Quat) { return &w.createObject(name); };
    Ref<SceneObject> loose = &createObject("loose");
    world().putBack(*loose);
    stepFrames(1);
    EXPECT_FALSE(loose);

    Ref<SceneObject> spare = world().takeCopy("round", Vec3(0), Quat(1, 0, 0, 0));
    world().putBack(*spare);
    world().destroy(*spare); // a scene change takes the spares with everything else
    stepFrames(1);
    EXPECT_FALSE(spare);
    SceneObject* next = world().takeCopy("round", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(world().objectCount(), 1u);
}

} // namespace
} // namespace platform::test
