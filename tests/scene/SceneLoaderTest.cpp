/*
 * Writes small scene, template and build-list files into a temporary folder, loads them through
 * SceneLoader into a World, and checks the objects, fields and references that come out. The
 * script types at the top are the targets: their describe functions give the names that the JSON
 * uses, and their counters and logs show when objects are made and woken. A test writes its files
 * first, then makes the loader, attaches it to a world and loads by name, by index or at the end
 * of a step. The later tests feed in faulty files and expect a LoadError whose text names the file
 * and the place in it, with the world left as it was.
 */
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The component that typed references look for. A scene writes "#b" for such a field just as for
// an object reference, and the loader has to find the Target on object b; an object without one is
// an error.
struct Target : Script {
    int hits = 0;
    void Hit() { ++hits; }
    static void describe(ScriptType<Target>& t) { t.field("hits", &Target::hits).method("Hit", &Target::Hit); }
};

// Has fields of many kinds, so one component takes the loader through numbers, flags, text,
// vectors, colours, references, lists, asset paths and template names. A scene can set a member
// only if describe lists it, under the name given there.
struct Holder : Script {
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label;
    Vec3 offset{0};
    Color tint;
    Ref<SceneObject> other;
    Ref<Target> target;
    std::vector<Ref<SceneObject>> points;
    TextureRef picture;
    TemplateRef spawn;
    // Left out of describe, so it holds only what the hooks below write, in the order they ran.
    std::vector<std::string> log;
    // Shared by the Holders of all worlds and tests in the process and never reset, so a test must
    // compare it with a value taken earlier, not with zero.
    static inline int awakes = 0;
    // Records the name of the referenced object at the moment of waking. Had the reference been
    // filled in later, the entry would read "awake:none".
    void awake() override {
        ++awakes;
        log.push_back("awake:" + std::string(other ? other->name() : "none"));
    }
    void start() override { log.push_back("start"); }
    static void describe(ScriptType<Holder>& t) {
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("flag", &Holder::flag)
            .field("label", &Holder::label)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("other", &Holder::other)
            .field("target", &Holder::target)
            .field("points", &Holder::points)
            .field("picture", &Holder::picture)
            .field("spawn", &Holder::spawn);
    }
};

// Counts constructions rather than wakings, so even an object that is built and thrown away
// without waking shows up in the count.
struct Counted : Script {
    static inline int made = 0;
    Counted() { ++made; }
    static void describe(ScriptType<Counted>&) {}
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's files.
        dir = fs::path(::testing::TempDir()) / ("scenes-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        // The order of this list gives the scene indices that the tests rely on: Menu is 0 and
        // Level is 1.
        write("scenes/build.json", R"({"scenes": ["Menu", "Level"]})");
        write("templates/crate.json", R"({"objects": [{"name": "Crate"}]})"); // kGood names it
        // These strings are what "type" in a scene file is matched against. They need to be
        // registered before a world loads a scene that uses them; "Nope", which is not registered,
        // is one of the bad cases below.
        reg.add<Target>("Target");
        reg.add<Holder>("Holder");
        reg.add<Counted>("Counted");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces a file that is already there, which is how tests swap the crate template or the
    // build list from SetUp for their own. The stream is a temporary, so the text is flushed and
    // the file closed before the next statement reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

    fs::path dir;
    // Belongs to the fixture, so it outlives the worlds that the test bodies make on top of it.
    Registry reg;
};

// Alpha comes first but points at Beta, and at Beta's Target, so references can't be resolved in
// one pass in file order. Beta's position is relative to its parent, and the "./" in the picture
// path is there to be tidied away.
const char* kGood = R"({
  "name": "Level",
  "objects": [
    { "id": "a", "name": "Alpha", "tag": "Player", "position": [1, 2, 3],
      "components": [ { "type": "Holder", "fields": {
          "count": 4, "speed": 2.5, "flag": true, "label": "hi", "offset": [0, 1, 0], "tint": [1, 0, 0, 0.5],
          "other": "#b", "target": "#b", "points": ["#a", "#b"], "picture": "textures/./x.png",
          "spawn": "template:crate" } } ] },
    { "id": "b", "name": "Beta", "parent": "#a", "position": [0, 0, 1], "active": false,
      "components": [ { "type": "Target" } ] }
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndReferences) {
    write("scenes/Level.json", kGood);
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    w.loadNow("Level");
    EXPECT_EQ(w.sceneName(), "Level");
    // Loaded by name, yet the index is known too: Level is the second entry of the build list.
    EXPECT_EQ(w.sceneIndex(), 1);
    SceneObject* a = w.find("Alpha");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag(), "Player");
    auto* h = a->getComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->count, 4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->tint, (Color{1, 0, 0, 0.5f}));
    // Beta is inactive in the file, so it is looked up with findAny instead of find.
    SceneObject* b = w.findAny("Beta");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(h->other.raw(), b);
    // The file gives the same "#b" for both fields; the field's declared type decides whether the
    // object or its component is stored.
    EXPECT_EQ(h->target.raw(), b->getComponent<Target>());
    ASSERT_EQ(h->points.size(), 2u);
    EXPECT_EQ(h->points[0].raw(), a);
    EXPECT_EQ(h->picture.path, "textures/x.png");
    // The "template:" prefix marks the kind of reference in the file and is not part of the stored
    // name.
    EXPECT_EQ(h->spawn.name, "crate");
    // World position: Alpha's z of 3 plus Beta's local z of 1, as Alpha is neither turned nor
    // scaled.
    EXPECT_NEAR(b->transform().position().z, 4.0f, 1e-5);
    // Awake ran after every field and reference was in place.
    ASSERT_FALSE(h->log.empty());
    EXPECT_EQ(h->log[0], "awake:Beta");
    // Labels of references name the designer field.
    b->setActive(true);
    EXPECT_STREQ(h->target.label(), "target");
}

TEST_F(SceneLoaderTest, LoadByIndexAndKeepObjectsAcrossLoads) {
    write("scenes/Menu.json", R"({"objects": [{"name": "MenuThing"}, {"name": "Keeper", "keep": true}]})");
    write("scenes/Level.json", kGood);
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    // With an empty name the index chooses the scene, here entry 0 of the build list.
    w.loadNow("", 0);
    EXPECT_EQ(w.sceneName(), "Menu");
    w.requestLoad(1);
    EXPECT_TRUE(w.find("MenuThing")); // the load waits for the end of the frame
    w.step(0.02f);
    EXPECT_EQ(w.sceneName(), "Level");
    EXPECT_FALSE(w.find("MenuThing"));
    EXPECT_TRUE(w.find("Keeper"));
    EXPECT_TRUE(w.find("Alpha"));
}

// Ids are local to the file that declares them. "#lid" is resolved among the objects of each
// template copy, while "#c" in the scene means the root of the copy placed there.
TEST_F(SceneLoaderTest, TemplatesInScenesAndAtRunTime) {
    write("templates/crate.json", R"({"objects": [
        {"id": "root", "name": "Crate", "tag": "Metal", "components": [{"type": "Holder", "fields": {"other": "#lid"}}]},
        {"id": "lid", "name": "Lid", "position": [0, 1, 0]}]})");
    write("scenes/Level.json", R"({"objects": [
        {"id": "c", "name": "Crate A", "template": "template:crate", "position": [5, 0, 0]},
        {"name": "User", "components": [{"type": "Holder", "fields": {"other": "#c"}}]}]})");
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    w.loadNow("Level");
    SceneObject* c = w.find("Crate A");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tag(), "Metal");
    SceneObject* lid = c->findChild("Lid");
    ASSERT_TRUE(lid);
    // The lid sits at x 0 under its parent, so its world x of 5 comes wholly from the position the
    // scene gives the copy.
    EXPECT_NEAR(lid->transform().position().x, 5.0f, 1e-5);
    EXPECT_EQ(c->getComponent<Holder>()->other.raw(), lid);
    EXPECT_EQ(w.find("User")->getComponent<Holder>()->other.raw(), c);

    SceneObject* copy = w.copyTemplate("template:crate", {0, 0, 9}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    // The root placed by the scene and the one just copied; the lid has no tag of its own.
    EXPECT_EQ(w.countWithTag("Metal"), 2u);
    EXPECT_EQ(copy->getComponent<Holder>()->log.front(), "awake:Lid"); // woken at once, complete
    // At run time a missing template gives a null pointer and one logged LoadError instead of an
    // exception, so callers have to check the result.
    EXPECT_EQ(w.copyTemplate("missing_one", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(w.log().count("LoadError"), 1u);
}

// Overrides are keyed by component type for the copy's root, or by child name and type, as in
// "Lid/Holder", for an object below it. They change only the fields they name, and their "#" ids
// belong to the scene, not to the template.
TEST_F(SceneLoaderTest, TemplateCopyTakesPerSceneFieldsOnItsRootComponents) {
    write("templates/crate.json", R"({"objects": [
        {"id": "root", "name": "Crate", "components": [{"type": "Holder", "fields": {"other": "#lid", "count": 1}}]},
        {"id": "lid", "name": "Lid", "components": [{"type": "Holder"}]}]})");
    write("scenes/Level.json", R"({"objects": [
        {"id": "p", "name": "Point"},
        {"name": "Crate A", "template": "template:crate",
         "fields": {"Holder": {"count": 7, "points": ["#p", "#p"]}, "Lid/Holder": {"other": "#p"}}},
        {"name": "Crate B", "template": "template:crate"}]})");
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    w.loadNow("Level");
    Holder* a = w.find("Crate A")->getComponent<Holder>();
    EXPECT_EQ(a->count, 7);
    ASSERT_EQ(a->points.size(), 2u);
    EXPECT_EQ(a->points[0].raw(), w.find("Point"));
    EXPECT_EQ(a->other.raw(), w.find("Crate A")->findChild("Lid")); // the template's own values stay
    EXPECT_EQ(w.find("Crate A")->findChild("Lid")->getComponent<Holder>()->other.raw(), w.find("Point"));
    // The second copy still has the template's count of 1, so the 7 given to Crate A did not leak
    // into the template itself.
    EXPECT_EQ(w.find("Crate B")->getComponent<Holder>()->count, 1);
}

// One faulty Level.json and a part of the error it must cause. The message is searched for as a
// substring, so a case can pin down just the place or just the reason.
struct BadCase {
    const char* what;
    const char* file;
    const char* message; // must appear in the error
};

TEST_F(SceneLoaderTest, BadFilesNameTheFileAndThePlace) {
    // Places are written as JSON pointers: list positions count from 0, and a slash inside a key
    // becomes "~1", so the key "Lid/Holder" reads "Lid~1Holder". The numbers sit just past their
    // limits: 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, -2147483649 is one below the
    // smallest int, and 1e39 fits a double but not a float. 1e400 does not even fit a double, so
    // the parser itself refuses it and the error carries no place.
    const BadCase cases[] = {
        {"not json", "{ \"objects\": [ }", "Level.json: not valid JSON at line 1"},
        {"no objects", R"({"name": "x"})", "Level.json at /objects: expected a list of objects"},
        {"unknown top key", R"({"objects": [], "lights": 1})", "at /lights: unknown key"},
        {"object without name", R"({"objects": [{"id": "a"}]})", "at /objects/0/name: expected the object's name"},
        {"unknown object key", R"({"objects": [{"name": "a", "colour": 1}]})", "at /objects/0/colour: unknown key"},
        {"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "at /objects/0/components/0/type: unknown type \"Nope\""},
        {"unknown field",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
         "at /objects/0/components/0/fields/cuont: type \"Holder\" has no field \"cuont\""},
        {"wrong kind",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"count": "four"}}]}]})",
         "at /objects/0/components/0/fields/count: expected a whole number"},
        {"bad vector",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"offset": [1, 2]}}]}]})",
         "fields/offset: expected [x, y, z]"},
        {"dangling reference",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"other": "#zz"}}]}]})",
         "fields/other: no object with id \"zz\" in this file"},
        {"dangling in a list",
         R"({"objects": [{"id": "a", "name": "a", "components": [{"type": "Holder", "fields": {"points": ["#a", "#q"]}}]}]})",
         "fields/points: no object with id \"q\""},
        {"component of the wrong type",
         R"({"objects": [{"id": "a", "name": "a", "components": [{"type": "Holder", "fields": {"target": "#a"}}]}]})",
         "fields/target: object \"a\" has no Target"},
        {"dangling parent", R"({"objects": [{"name": "a", "parent": "#p"}]})",
         "at /objects/0/parent: no object with id \"p\""},
        {"parent cycle", R"({"objects": [{"id": "a", "name": "a", "parent": "#b"}, {"id": "b", "name": "b", "parent": "#a"}]})",
         "own ancestor"},
        {"duplicate id", R"({"objects": [{"id": "a", "name": "a"}, {"id": "a", "name": "b"}]})",
         "at /objects/1/id: the id \"a\" is used twice"},
        {"asset outside content",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"picture": "../../etc/passwd"}}]}]})",
         "leaves the content folder"},
        {"absolute asset",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"picture": "/etc/passwd"}}]}]})",
         "must be relative to the content folder"},
        {"missing template", R"({"objects": [{"template": "template:ghost"}]})",
         "at /objects/0/template: "},
        {"fields without a template", R"({"objects": [{"name": "a", "fields": {"Holder": {"count": 1}}}]})",
         "at /objects/0/fields: \"fields\" belong to a template copy"},
        {"template copy lacks the type",
         R"({"objects": [{"template": "template:plain", "fields": {"Target": {"hits": 1}}}]})",
         "at /objects/0/fields/Target: \"Plain\" has no Target"},
        {"template copy lacks the child",
         R"({"objects": [{"template": "template:plain", "fields": {"Lid/Holder": {"count": 1}}}]})",
         "at /objects/0/fields/Lid~1Holder: the template copy has no child \"Lid\""},
        {"template copy field unknown",
         R"({"objects": [{"template": "template:plain", "fields": {"Holder": {"cuont": 1}}}]})",
         "at /objects/0/fields/Holder/cuont: type \"Holder\" has no field"},
        {"bad position", R"({"objects": [{"name": "a", "position": [0, "up", 0]}]})",
         "at /objects/0/position: expected [x, y, z]"},
        // Numbers must fit what they go into: nothing wraps, nothing turns into inf.
        {"int past its range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"count": 4294967297}}]}]})",
         "fields/count: the whole number 4294967297 is out of range"},
        {"int below its range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"count": -2147483649}}]}]})",
         "fields/count: the whole number -2147483649 is out of range"},
        {"float past float range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"speed": 1e39}}]}]})",
         "fields/speed: the number 1e+39 is out of range"},
        {"vector past float range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"offset": [0, -3.5e38, 0]}}]}]})",
         "fields/offset: the number"},
        {"colour past float range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"tint": [1, 1, 1e300]}}]}]})",
         "fields/tint: the number"},
        {"position past float range", R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})",
         "at /objects/0/position/1: the number 1e+39 is out of range"},
        {"gui depth past int range",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "guiDepth": 9999999999}]}]})",
         "components/0/guiDepth: expected a whole number in int range"},
        {"number overflowing any type", R"({"objects": [{"name": "a", "position": [0, 1e400, 0]}]})",
         "Level.json: not valid JSON: number overflow"},
        // Templates the scene names are checked with it, not at the first copy.
        {"field names a missing template",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"spawn": "template:ghost"}}]}]})",
         "fields/spawn: template \"ghost\" cannot be used: "},
        {"field names a broken template",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "fields": {"spawn": "template:broken"}}]}]})",
         "broken.json at /objects/0/components/0/fields/count: expected a whole number"},
        {"a copied template names a broken one", R"({"objects": [{"template": "template:spawner"}]})",
         "broken.json at /objects/0/components/0/fields/count"},
    };
    // Each case goes through three loads: directly into a world that already shows Menu, by
    // request into that same world, and directly into an empty world.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("scenes/Menu.json", R"({"objects": [{"name": "Survivor"}]})");
        write("templates/plain.json", R"({"objects": [{"name": "Plain", "components": [{"type": "Holder"}]}]})");
        // The fault is a string for the whole-number field count. The spawner template below is
        // valid in itself but names this one, so its case passes only if the check follows
        // template names from one file into the next.
        write("templates/broken.json", R"({"objects": [{"name": "B", "components": [{"type": "Holder", "fields": {"count": "x"}}]}]})");
        write("templates/spawner.json",
              R"({"objects": [{"name": "S", "components": [{"type": "Holder", "fields": {"spawn": "template:broken"}}]}]})");
        write("scenes/Level.json", c.file);
        SceneLoader loader(dir.string());
        World w(reg);
        loader.attach(w);
        // Gives the world a scene to lose, so the checks after the failed load can tell whether it
        // was kept.
        w.loadNow("Menu");
        try {
            // A direct load throws to its caller. The missing exception is reported as a failure
            // on the next line, since otherwise an accepted file would pass unnoticed.
            w.loadNow("Level");
            ADD_FAILURE() << "loaded a bad file";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The scene it had is untouched, and a requested load of the bad file is logged, not fatal.
        EXPECT_TRUE(w.find("Survivor"));
        EXPECT_EQ(w.sceneName(), "Menu");
        w.requestLoad("Level");
        w.step(0.02f);
        EXPECT_TRUE(w.find("Survivor"));
        // Exactly one entry: the direct load above threw without logging, and only the requested
        // load, carried out inside step, was logged.
        EXPECT_EQ(w.log().count("LoadError"), 1u);
        // The first load, into an empty world, is built once: the same fault says the same,
        // and what was built before it goes without waking.
        World first(reg);
        loader.attach(first);
        // Taken right before the load because Menu and Level loads in earlier cases and tests may
        // have raised the shared counter.
        const int awakes = Holder::awakes;
        try {
            first.loadNow("Level");
            ADD_FAILURE() << "loaded a bad file";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The objects made before the fault was met are gone again, and the scene name below stays
        // empty, as if no load had been tried.
        EXPECT_EQ(first.objectCount(), 0u);
        EXPECT_EQ(first.sceneName(), "");
        EXPECT_EQ(Holder::awakes, awakes) << "nothing of the bad scene woke";
        // A failed first load must leave the world usable: the same loader and world can still
        // load a good scene.
        first.loadNow("Menu");
        EXPECT_TRUE(first.find("Survivor"));
        // The loader goes back to the longer-lived world before the scope ends; first was declared
        // after w, so it is destroyed before it.
        loader.attach(w);
    }
}

TEST_F(SceneLoaderTest, TemplatesThatNameThemselvesAreCheckedOnceAndCopiedOnce) {
    // A template whose field names itself (a crate that drops crates) must not check forever,
    // and a copy builds its objects once: no scratch copy is made next to the real one.
    write("templates/crate.json", R"({"objects": [{"name": "Crate", "components": [
        {"type": "Holder", "fields": {"spawn": "template:crate"}}, {"type": "Counted"}]}]})");
    write("scenes/Level.json",
          R"({"objects": [{"name": "User", "components": [{"type": "Holder", "fields": {"spawn": "template:crate"}}]}]})");
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    w.loadNow("Level"); // checks the template
    // Taken after the scene load, so whatever the template check may have built does not count.
    const int before = Counted::made;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.copyTemplate("template:crate", {0, 0, 0}, Quat(1, 0, 0, 0)));
    // Each copy holds one Counted, so three copies make three. A scratch copy beside each real one
    // would make it six.
    EXPECT_EQ(Counted::made - before, 3);
}

// The build list is read when the loader is constructed, so the error comes from the constructor
// and no world is needed. A bad entry is named by its position counted from 0: in ["Menu", 3] the
// fault is at /scenes/1.
TEST_F(SceneLoaderTest, ABadBuildListIsALoadErrorNamingThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "build.json: not valid JSON"},
        {R"({"scenes": "Menu"})", "build.json at /scenes: expected a list"},
        {R"({"scenes": ["Menu", 3]})", "build.json at /scenes/1: expected a scene name"},
        {R"({"scenes": ["Menu", "../x"]})", "build.json at /scenes/1: expected a scene name"},
        {R"({"scenes": ["Menu", "Menu"]})", "build.json at /scenes/1: \"Menu\" is listed twice"},
        {R"({"scenes": [1e400]})", "build.json: not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        write("scenes/build.json", text);
        try {
            SceneLoader loader(dir.string());
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneLoaderTest, SceneNamesCannotReachOutsideTheScenesFolder) {
    SceneLoader loader(dir.string());
    World w(reg);
    loader.attach(w);
    for (const char* name : {"../secret", "a/b", "", "x y"}) {
        SCOPED_TRACE(name);
        // An empty name means choosing by index, so it is paired with 99, far past the two entries
        // of the build list. The other names are passed with -1, which picks no entry, so the name
        // alone decides.
        EXPECT_THROW(w.loadNow(name, *name ? -1 : 99), LoadError);
    }
}

} // namespace
