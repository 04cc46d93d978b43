// The score-mode controller on a small scene built in code: its own pictures under a temporary
// resources/ folder, the GUI, the stored settings and a scene loader that records what it is
// asked to load.
#include "platform/gui/Gui.h"
#include "platform/gui/GuiTypes.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/settings/Settings.h"
#include "platform/testing/TestWorld.h"
#include "squad/controls/FireButton.h"
#include "squad/flow/FlowScripts.h"
#include "squad/flow/GameController.h"

#include <filesystem>
#include <optional>

using namespace platform;
using namespace game;

namespace {

// The expected rectangles are written as fractions of this screen size, or of its height alone
// where a shape has to stay square.
constexpr float W = 1920, H = 1080;

// Remembers the scene index asked for; loads nothing.
struct RecordingLoader : SceneLoading {
    std::vector<int> loads;
    void load(World&, const std::string&, int index) override { loads.push_back(index); }
    std::string sceneName(int) const override { return {}; }
    int sceneIndex(const std::string&) const override { return -1; }
};

// One PNG is written for each of these names. A test can leave one out to see what a failed load
// does to the rest.
const char* kPictures[] = {"targetPointer", "pause",   "texBG",     "texPause",   "game-over",
                           "clockBG",       "clockFG", "texResume", "texRestart", "texMenu"};

// Sets up the services and files the controller works with and offers helpers to read the GUI's
// draw list. A test calls make(), or scene() and then controller(), changes the static score and
// health, steps frames and checks what was drawn, stored or asked to load.
class ScoreMode : public WorldTest {
protected:
    ScoreMode() {
        registerGuiTypes(registry());
        registerPhysicsTypes(registry());
        registerFlowScripts(registry());
        // The folders come first: the settings are given the data folder just below, and picture()
        // writes into the resources folder without creating it.
        std::filesystem::create_directories(tempDir() / "content" / "resources");
        std::filesystem::create_directories(tempDir() / "data");
        physics = &addService(std::make_unique<PhysicsWorld>(world()));
        gui = &addService(std::make_unique<Gui>(world()));
        settings = &addService(std::make_unique<Settings>(world(), dataDir()));
        world().setSceneLoading(&loader);
        // Health and score are statics, so values left by the previous test are replaced before a
        // controller starts. 1000 is a full gauge.
        FireButton::MAX_HEALTH = 1000;
        GameController::score = 0;
        GameController::isPause = true; // stale from an earlier level
    }
    // The loader is a member of this class and is destroyed before the base class with its world,
    // so the world must let go of it first.
    ~ScoreMode() override { world().setSceneLoading(nullptr); }

    std::string dataDir() const { return (tempDir() / "data").string(); }
    // An opaque white picture; only its size matters, because the target pointer's place is worked
    // out from the picture's width.
    void picture(const std::string& name, int w = 192, int h = 192) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(img.writePng((tempDir() / "content" / "resources" / (name + ".png")).string()));
    }
    // The pictures (all but `skip`), the controls and the level with `enemies` enemies under it.
    void scene(int enemies = 1, const char* skip = nullptr) {
        for (const char* p : kPictures)
            if (!skip || std::string(p) != skip) picture(p);
        picture("cleared");
        picture("soon");
        addService(std::make_unique<Resources>(world(), (tempDir() / "content").string()));
        joystick = &createObject("Joystick");
        touchpad = &createObject("TouchPad");
        fire = &createObject("Fire Button");
        level = &createObject("Level");
        // An inactive enemy is no enemy.
        createObject("Reserve", level).addComponent<CapsuleCollider>();
        // This reserve is the level's first child, so the squads begin at children()[1]. It stays
        // in every scene as a capsule that must not keep the level from being cleared.
        level->children().back()->setActive(false);
        for (int i = 0; i < enemies; ++i) {
            // The capsule sits one level below its squad, so the controller finds it only by
            // searching the whole tree under the level.
            SceneObject& squad = createObject("Squad " + std::to_string(i), level);
            createObject("Enemy " + std::to_string(i), &squad).addComponent<CapsuleCollider>();
        }
    }
    GameController& controller() {
        Json styles = Json::array();
        // The buttons are drawn with these styles by name, and buttonsStyled() tells them apart
        // the same way.
        for (const char* n : {"pause", "restart", "menu", "resume", "text"}) styles.push_back({{"name", n}});
        // The references with a # name scene objects, so scene() must have created them before
        // this is called.
        return addScript<GameController>(createObject("GameController"),
                                          Json{{"guiSkin", {{"customStyles", styles}}},
                                               {"levelClearTex", "resources/cleared.png"},
                                               {"comingsoon", "resources/soon.png"},
                                               {"joystick", "#Joystick"},
                                               {"touchpad", "#TouchPad"},
                                               {"fireButton", "#Fire Button"},
                                               {"level", "#Level"}});
    }
    GameController& make(int enemies = 1, const char* skip = nullptr) {
        scene(enemies, skip);
        return controller();
    }

    // Returns the first entry with this texture, or null when it wasn't drawn. The pointer leads
    // into the GUI's own list, so look it up again after each stepped frame.
    const GuiDrawEntry* drawn(const std::string& texture) const {
        for (const GuiDrawEntry& e : gui->drawList())
            if (e.texture.path == "resources/" + texture + ".png") return &e;
        return nullptr;
    }
    const GuiDrawEntry* labelled(const std::string& prefix) const {
        // rfind from position 0 can match only at the very start, so this is a prefix test:
        // "Score" finds "Score : 0" whatever the number.
        for (const GuiDrawEntry& e : gui->drawList())
            if (e.kind == GuiDrawKind::Label && e.text.rfind(prefix, 0) == 0) return &e;
        return nullptr;
    }
    size_t buttonsStyled(const std::string& style) const {
        size_t n = 0;
        // The condition is worked out before the addition, so each entry adds 1 or 0.
        for (const GuiDrawEntry& e : gui->drawList()) n += e.kind == GuiDrawKind::Button && e.style == style;
        return n;
    }
    bool controlsShown() const { return joystick->activeSelf() && touchpad->activeSelf() && fire->activeSelf(); }
    // A tap at a point of the screen (top-left origin), down one frame and up the next.
    void tap(float x, float y) {
        // Touches are measured from the bottom of the screen and the GUI from the top, hence H -
        // y. With a height of 1080, a tap at y = 63 is sent as 1017.
        touch(0, TouchAction::Down, x, H - y);
        stepFrames(1);
        touch(0, TouchAction::Up, x, H - y);
        stepFrames(1);
    }
    static void expectRect(const GuiDrawEntry* e, Rect r, const char* what) {
        // The assertion returns on null, so the lines below don't read a missing entry.
        ASSERT_NE(e, nullptr) << what;
        EXPECT_NEAR(e->rect.x, r.x, 0.01) << what;
        EXPECT_NEAR(e->rect.y, r.y, 0.01) << what;
        EXPECT_NEAR(e->rect.width, r.width, 0.01) << what;
        EXPECT_NEAR(e->rect.height, r.height, 0.01) << what;
    }

    PhysicsWorld* physics = nullptr;
    Gui* gui = nullptr;
    Settings* settings = nullptr;
    RecordingLoader loader;
    SceneObject *joystick = nullptr, *touchpad = nullptr, *fire = nullptr, *level = nullptr;
};

TEST_F(ScoreMode, StartLaysOutTheGaugeLabelsPointerAndPauseButtonFromTheScreen) {
    settings->setInt("bestScore", 50);
    GameController& gc = make();
    // Hidden before the first frame, so that it can only be visible afterwards if the start shows
    // it.
    joystick->setActive(false);
    stepFrames(1);
    EXPECT_FALSE(GameController::isPause);
    EXPECT_TRUE(controlsShown()) << "start shows the controls";
    EXPECT_EQ((std::array{gc.btnHealthX, gc.btnHealthY, gc.btnHealthWidth, gc.btnHealthHeight}),
              (std::array{183, 70, 358, 46}));
    expectRect(labelled("Score : 0"), {0.035f * H, 0.16f * H, 0.2f * H, 0.2f * H}, "score");
    expectRect(labelled("Best   : 50"), {0.035f * H, 0.21f * H, 0.2f * H, 0.2f * H}, "best");
    EXPECT_EQ(labelled("Score")->fontSize, 1920 / 40);
    expectRect(drawn("clockBG"), {183, 70, 358, 46}, "gauge frame");
    // The negative height makes the fill reach upwards: from y = 108.5 by 27.6 to about 80.9,
    // which lies within the frame's 70 to 116.
    expectRect(drawn("clockFG"), {0.21f * H, 70 * 1.55f, 358 / 1.23f, 46 * -0.6f}, "gauge fill");
    // Both pointers lead into the same list, so the lower address is the entry drawn earlier, and
    // what is drawn later lies on top.
    EXPECT_LT(drawn("clockFG"), drawn("clockBG")) << "the frame is drawn over the fill";
    // The place depends on the picture's width of 192, but the size drawn is a fixed 64: x = 1920
    // / 1.95 - 192 / 3.5, about 929.8.
    expectRect(drawn("targetPointer"), {W / 1.95f - 192 / 3.5f, H / 1.89f - 64, 64, 64}, "target pointer");
    const GuiDrawEntry* pause = drawn("pause");
    expectRect(pause, {0.02f * W, 0.04f * H, 0.108f * H, 0.108f * H}, "pause button");
    EXPECT_EQ(pause->kind, GuiDrawKind::Button);
    EXPECT_EQ(pause->style, "pause");
    EXPECT_EQ(drawn("texBG"), nullptr);
    EXPECT_EQ(drawn("cleared"), nullptr);

    // The gauge fill follows the health; the frame stays.
    for (float health : {500.0f, 0.0f, 1000.0f}) {
        FireButton::MAX_HEALTH = health;
        stepFrames(1);
        EXPECT_NEAR(drawn("clockFG")->rect.width, health / 1000 * 358 / 1.23f, 0.01) << health;
        expectRect(drawn("clockBG"), {183, 70, 358, 46}, "gauge frame");
    }
    // The best label reads the store in every pass.
    settings->setInt("bestScore", 70);
    GameController::score = 40;
    stepFrames(1);
    EXPECT_NE(labelled("Best   : 70"), nullptr);
    EXPECT_NE(labelled("Score : 40"), nullptr);
}

TEST_F(ScoreMode, PauseHidesThePlayAndItsThreeButtonsResumeRestartOrLeave) {
    make();
    stepFrames(1);
    // 20 pixels inside the pause button, whose corner is at (38.4, 43.2) and whose side is 116.6.
    const float pauseX = 0.02f * W + 20, pauseY = 0.04f * H + 20;
    struct Case {
        const char* button;
        // The left edge of the button; the tap lands 10 pixels further in.
        float x;
        std::optional<int> loads; // the scene index asked for, none for resume
    } cases[] = {{"resume", 0.27f * W, std::nullopt}, {"restart", 0.45f * W, 1}, {"menu", 0.63f * W, 0}};
    for (const Case& c : cases) {
        loader.loads.clear();
        tap(pauseX, pauseY);
        ASSERT_TRUE(GameController::isPause) << c.button;
        // Pausing stops the game's time through the scale, while frames, touches and GUI passes go
        // on, so the menu can still be used.
        EXPECT_EQ(world().timeScale(), 0.0f);
        stepFrames(1);
        EXPECT_FALSE(controlsShown());
        EXPECT_EQ(drawn("targetPointer"), nullptr);
        EXPECT_EQ(drawn("pause"), nullptr);
        expectRect(drawn("texBG"), {0, 0, W, H}, "backdrop");
        expectRect(drawn("texPause"), {0.3f * W, 0.2f * H, 0.55f * H, 0.1f * H}, "pause title");
        EXPECT_EQ(buttonsStyled("resume") + buttonsStyled("restart") + buttonsStyled("menu"), 3u);

        tap(c.x + 10, 0.4f * H + 10);
        EXPECT_EQ(world().timeScale(), 1.0f) << c.button;
        if (c.loads) {
            // Restart asks for scene 1 and the menu for scene 0. Both must also bring the time
            // scale back to 1, or the next scene would start frozen.
            EXPECT_EQ(loader.loads, std::vector<int>{*c.loads}) << c.button;
            GameController::isPause = false; // the new scene's start would clear it
            // The loader only records, so the same scene goes on; the controls are shown by hand
            // as a fresh scene would have them.
            joystick->setActive(true), touchpad->setActive(true), fire->setActive(true);
        } else {
            EXPECT_TRUE(loader.loads.empty());
            EXPECT_FALSE(GameController::isPause);
            EXPECT_TRUE(controlsShown());
        }
        stepFrames(1);
        EXPECT_NE(drawn("pause"), nullptr) << "playing again after " << c.button;
    }
}

TEST_F(ScoreMode, GameOverStoresABetterScoreOnDiskAndKeepsABetterBest) {
    struct Case {
        int stored, score, after;
    } cases[] = {{50, 30, 50}, {50, 80, 80}, {0, 0, 0}};
    // The scene is built once for all cases, and only the controller is made anew, so that its
    // start runs again for each.
    scene();
    for (const Case& c : cases) {
        settings->setInt("bestScore", c.stored);
        // Saving first puts the old best on disk, so in the second case a reread of 80 proves that
        // the controller wrote the file itself.
        settings->save();
        GameController& gc = controller();
        stepFrames(1);
        // The score changes only after the first frame, when the start has run, and health at 0
        // then ends the round.
        GameController::score = c.score;
        FireButton::MAX_HEALTH = 0;
        stepFrames(1);
        EXPECT_EQ(settings->getInt("bestScore"), c.after) << c.score;
        // A second Settings on the same folder has nothing in memory from the first, so it sees
        // only what was saved to disk.
        Settings reread(world(), dataDir());
        EXPECT_EQ(reread.getInt("bestScore"), c.after) << "written to disk";
        EXPECT_FALSE(controlsShown());
        expectRect(drawn("texBG"), {0, 0, W, H}, "backdrop");
        expectRect(drawn("game-over"), {0.3f * W, 0.2f * H, 0.55f * H, 0.1f * H}, "game over title");
        EXPECT_EQ(drawn("targetPointer"), nullptr);
        EXPECT_EQ(drawn("texPause"), nullptr) << "no pause menu once the player is down";
        world().destroy(gc.object());
        // Health is restored before the next controller is made, which would otherwise find the
        // round already over. The frame lets the destroyed one go.
        FireButton::MAX_HEALTH = 1000;
        stepFrames(1);
    }
}

TEST_F(ScoreMode, EndButtonsRestartTheScoreLevelOrGoToTheMenu) {
    make();
    FireButton::MAX_HEALTH = 0;
    stepFrames(1);
    // The end screen has two buttons, at 0.3 and 0.55 of the width, not at the places of the pause
    // menu's three. Both can be tapped in turn because the recorded restart doesn't replace the
    // scene.
    tap(0.3f * W + 5, 0.4f * H + 5);
    tap(0.55f * W + 5, 0.4f * H + 5);
    EXPECT_EQ(loader.loads, (std::vector<int>{1, 0}));
    EXPECT_EQ(world().timeScale(), 1.0f);
}

TEST_F(ScoreMode, LevelClearedWhenNoActiveCapsuleIsLeftUnderTheLevel) {
    make(2);
    stepFrames(1);
    EXPECT_EQ(drawn("cleared"), nullptr);
    // Index 0 is the inactive reserve, so 1 and 2 are the two squads. Each holds one enemy, which
    // goes with its squad.
    SceneObject* first = level->children()[1];
    SceneObject* second = level->children()[2];
    world().destroy(*first);
    // Two frames, so that the destroyed squad is gone by the last GUI pass.
    stepFrames(2);
    EXPECT_EQ(drawn("cleared"), nullptr) << "one enemy left";
    // Switching off the squad is enough: its enemy is then inactive through its parent, although
    // its own flag is unchanged.
    second->setActive(false); // an inactive enemy is no enemy
    stepFrames(1);
    expectRect(drawn("cleared"), {0.3f * W, 0.25f * H, 0.55f * H, 0.1f * H}, "level cleared");
    expectRect(drawn("soon"), {0.25f * W, 0.7f * H, 0.9f * H, 0.25f * H}, "coming soon");
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(drawn("targetPointer"), nullptr);
    EXPECT_EQ(drawn("pause"), nullptr);
    EXPECT_EQ(buttonsStyled("restart"), 1u);
    EXPECT_EQ(buttonsStyled("menu"), 1u);
    EXPECT_NE(drawn("clockBG"), nullptr) << "drawn over the running game";
}

// The round also ends when the level is cleared; a better score is kept then as well.
TEST_F(ScoreMode, ClearingTheLevelKeepsABetterScoreAsTheBest) {
    settings->setInt("bestScore", 40);
    make(1);
    stepFrames(1);
    // 30 is below the stored 40, so clearing the level must leave the best alone.
    GameController::score = 30;
    world().destroy(*level->children()[1]);
    stepFrames(2);
    EXPECT_EQ(settings->getInt("bestScore"), 40);
    // The level has been cleared for some frames already, yet the higher score is still picked up:
    // the comparison isn't made only at the moment of clearing.
    GameController::score = 80;
    stepFrames(1);
    EXPECT_EQ(settings->getInt("bestScore"), 80);
    EXPECT_EQ(Settings(world(), dataDir()).getInt("bestScore"), 80) << "written to disk";
}

TEST_F(ScoreMode, ALevelWithoutEnemiesIsClearedFromTheFirstPass) {
    // No squads are made, but the inactive reserve is still there, so this also shows that it
    // doesn't count.
    make(0);
    stepFrames(1);
    EXPECT_NE(drawn("cleared"), nullptr);
    EXPECT_FALSE(controlsShown());
}

TEST_F(ScoreMode, AMissingPictureEndsTheStartThereButNeverCostsTheStoredBest) {
    settings->setInt("bestScore", 50);
    make(1, "game-over");
    stepFrames(3);
    // Three frames have passed but the message is there once: the failed load isn't tried again
    // each frame.
    EXPECT_EQ(world().log().count("Resources: no resource \"game-over\""), 1u);
    EXPECT_NE(drawn("pause"), nullptr) << "loaded before the missing one";
    EXPECT_EQ(drawn("clockBG"), nullptr) << "loaded after the missing one: unset, not drawn";
    EXPECT_NE(drawn("targetPointer"), nullptr);
    // The start broke off halfway, yet the score of 30 must still be compared with the stored 50
    // and not with an unset best.
    GameController::score = 30;
    FireButton::MAX_HEALTH = 0;
    stepFrames(1);
    EXPECT_EQ(settings->getInt("bestScore"), 50);
    // The game-over screen was due without its picture, and that must pass without a missing
    // reference being logged.
    EXPECT_EQ(world().log().count("MissingReference"), 0u);
}

} // namespace
