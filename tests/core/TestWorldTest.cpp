// The test world itself: designer fields from JSON, its screen and frame time, its folder.
#include "platform/testing/TestWorld.h"

#include <fstream>

namespace platform::test {
namespace {

class Turret : public Script {
public:
    float range = 10;
    int shots = 0;
    std::string label;
    Ref<SceneObject> target;
    bool rangeSeenAtAwake = false;
    // The default is 10, so this holds only if the JSON value 25 was written before awake ran; 25
    // is exact in a float, so == is fine.
    void awake() override { rangeSeenAtAwake = range == 25; }
    static void describe(ScriptType<Turret>& t) {
        t.field("range", &Turret::range).field("shots", &Turret::shots).field("label", &Turret::label)
            .field("target", &Turret::target);
    }
};

class TestWorldTest : public WorldTest {
protected:
    // Registered while the fixture is built, so the type is known before a test body adds a
    // Turret.
    const TypeInfo& type = registry().add<Turret>("Turret");
};

TEST_F(TestWorldTest, ScriptFieldsFromJsonAreSetBeforeAwake) {
    SceneObject& enemy = createObject("Enemy Soldier");
    // The text after # is an object's name, spaces included, so the enemy has to exist by now.
    auto& t = addScript<Turret>(createObject("T"),
                                Json{{"range", 25}, {"shots", 3}, {"label", "a"}, {"target", "#Enemy Soldier"}});
    EXPECT_TRUE(t.rangeSeenAtAwake);
    EXPECT_EQ(t.shots, 3);
    EXPECT_EQ(t.target.raw(), &enemy);
    // The reference is labelled with its field's name, not with the name of the object it points
    // to.
    EXPECT_STREQ(t.target.label(), "target");
}

TEST_F(TestWorldTest, BadFieldsNameTheFieldAndTheProblem) {
    struct Case {
        Json fields;
        const char* message;
    };
    const Case cases[] = {
        {Json{{"rnage", 1}}, "unknown field \"rnage\" of Turret"},
        {Json{{"shots", 1.5}}, "at /shots: expected a whole number"},
        {Json{{"target", "#Nobody"}}, "at /target: no object \"Nobody\""},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so the check for no components below sees only this case's
        // failed add.
        SceneObject& o = createObject("T");
        try {
            addScript<Turret>(o, c.fields);
            // Reached only when nothing was thrown; it doesn't return, so the remaining cases
            // still run.
            ADD_FAILURE() << "no error for " << c.fields.dump();
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(o.components().empty());
    }
}

TEST_F(TestWorldTest, FixedScreenAndFrameTime) {
    EXPECT_EQ(world().screen().width, 1920);
    EXPECT_EQ(world().screen().height, 1080);
    EXPECT_EQ(stepSeconds(1.0), 60);
    EXPECT_EQ(world().frameCount(), 60);
    EXPECT_NEAR(world().time(), 1.0f, 1e-6f);

    TestWorld portrait(TestWorldOptions{.width = 720, .height = 1280, .frameSeconds = 0.1});
    portrait.stepFrames(1);
    EXPECT_EQ(portrait.input().screenWidth(), 720);
    EXPECT_FALSE(portrait.world().screen().landscape());
    // 0.25 s at 0.1 s a frame is 2.5 frames, rounded up to 3; the frame stepped above isn't
    // counted.
    EXPECT_EQ(portrait.stepSeconds(0.25), 3);
}

TEST(TestWorldFolder, IsRemovedWithTheWorld) {
    // Declared outside the block so the path outlives the world that owned the folder.
    std::filesystem::path dir;
    {
        TestWorld tw;
        dir = tw.tempDir();
        ASSERT_TRUE(std::filesystem::is_directory(dir));
        // The temporary stream closes at the end of this statement, so the world has to remove a
        // folder with a closed file in it.
        std::ofstream(dir / "settings.json") << "{}";
        TestWorld other;
        EXPECT_NE(other.tempDir(), dir);
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

} // namespace
} // namespace platform::test
