// The end of a squad mission: the completion watch, the extraction scene and the plain HUD, on
// small scenes built in code with the stored settings, the GUI and the movement kits.
#include "platform/gui/Gui.h"
#include "platform/gui/GuiTypes.h"
#include "platform/kits/KitTypes.h"
#include "platform/kits/PatrolWalk.h"
#include "platform/kits/SmoothFollow.h"
#include "platform/settings/Settings.h"
#include "platform/testing/TestWorld.h"
#include "squad/flow/ExtractionTrigger.h"
#include "squad/flow/ExtractionTypes.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/flow/GameGUI.h"
#include "squad/flow/missionCompleteCheck.h"

#include <map>
#include <optional>

using namespace platform;
using namespace game;

namespace {

// Gives every test below a world with settings and GUI in place. The two pointers are borrowed:
// the services are handed over to the world, which the fixture must not outrun by deleting them
// itself.
class MissionEnd : public WorldTest {
protected:
    MissionEnd() {
        // The types are registered before any scene is built, because scripts are given their
        // fields by name and the extraction tests read the trigger's field list from the registry.
        registerGuiTypes(registry());
        registerKitTypes(registry());
        registerExtractionScripts(registry());
        settings = &addService(std::make_unique<Settings>(world(), tempDir().string()));
        gui = &addService(std::make_unique<Gui>(world()));
        // A static outlives the world of a single test. Without this reset, a test that runs after
        // a completed mission would begin with its own already complete.
        GameControllerNew::missionCompleted = false;
    }

    SceneObject& obj(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        SceneObject& o = createObject(name, parent);
        o.setActive(active);
        return o;
    }
    // Frames until game time has reached `t`.
    void runUntil(float t) {
        while (world().time() < t) stepFrames(1);
    }

    Settings* settings = nullptr;
    Gui* gui = nullptr;
};

// --- the completion watch ---

class CompletionWatch : public MissionEnd {
protected:
    SceneObject* extraction = nullptr;
    SceneObject* popup = nullptr;
    SceneObject* pauseBtn = nullptr;

    // The objects come first because the script's fields refer to them by name, with "#" in front.
    // The two that completion should reveal start hidden and the pause button starts shown, so
    // each change can be seen. Without the pause button only the field is left out; the object
    // itself still exists.
    void make(bool withPauseButton = true) {
        extraction = &obj("StartExtraction", false);
        popup = &obj("GameOverPopup", false);
        pauseBtn = &obj("PauseButton");
        Json f = {{"startExtraction", "#StartExtraction"}, {"gameOverPopup", "#GameOverPopup"}};
        if (withPauseButton) f["gamePauseBtn"] = "#PauseButton";
        addScript<missionCompleteCheck>(obj("MissionCheck"), f);
    }
    SceneObject& rifleman(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = obj(name, true, parent);
        // The tag is what makes this a rifleman for the watch; the name is only there for the
        // tests to find him by.
        o.setTag("RifleEnemy");
        return o;
    }
};

TEST_F(CompletionWatch, CompleteInTheFrameAfterTheLastRiflemanGoes) {
    make();
    SceneObject& a = rifleman("Rifleman A");
    SceneObject& squad = obj("Squad B");
    rifleman("Rifleman B", &squad);
    SceneObject& c = rifleman("Rifleman C");
    // An active object without the tag must not hold the mission open.
    obj("Someone Untagged");
    stepFrames(3);
    EXPECT_FALSE(GameControllerNew::missionCompleted);

    // A deactivated rifleman, or one under an inactive parent, is out of play; a destroyed one
    // is gone at the end of the frame in which he was killed.
    a.setActive(false);
    // Rifleman B keeps his own active flag and is out of play only through his parent, so a watch
    // that looked at the object's own flag would still count him.
    squad.setActive(false);
    stepFrames(2);
    EXPECT_FALSE(GameControllerNew::missionCompleted) << "one rifleman is still standing";
    EXPECT_TRUE(pauseBtn->activeSelf());
    EXPECT_FALSE(extraction->activeSelf());

    world().destroy(c);
    stepFrames(1); // the frame he is killed in; he goes at its end
    ASSERT_FALSE(world().findAny("Rifleman C"));
    // The watch had its turn while C was still there, so completion can show only in this next
    // frame.
    stepFrames(1);
    EXPECT_TRUE(GameControllerNew::missionCompleted);
    EXPECT_TRUE(extraction->activeSelf());
    EXPECT_FALSE(pauseBtn->activeSelf());
    // The popup has a delay of its own and must not come along with the extraction.
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(CompletionWatch, PopupFifteenSecondsAfterCompletionWhateverTheFrameRate) {
    for (double dt : {1.0 / 60, 1.0 / 24, 0.1}) {
        SCOPED_TRACE(dt);
        world().clearScene();
        // Clearing the scene does not touch the static flag, so each round has to lower it again.
        GameControllerNew::missionCompleted = false;
        setFrameSeconds(dt);
        make();
        SceneObject& last = rifleman("Last Rifleman");
        stepFrames(2);
        world().destroy(last);
        // The first of these frames is the one the rifleman dies in, the second is the one in
        // which the watch finds nobody left.
        stepFrames(2);
        ASSERT_TRUE(GameControllerNew::missionCompleted);
        // Read once the completing frame is over, so the 15 s count from the clock of that frame.
        const float completedAt = world().time();
        runUntil(completedAt + 15.0f - static_cast<float>(dt) * 1.5f); // the last frame before 15 s
        EXPECT_FALSE(popup->activeSelf()) << "not before 15 s, though the test repeats every frame";
        // runUntil stops at the first frame at or past its target, so it can overshoot by up to a
        // frame. At 0.1 s a frame, the earlier wait ends between 14.85 and 14.95 s, still short of
        // the limit, and this one ends just after 15.1 s or later, with room for the frame that
        // shows the popup.
        runUntil(completedAt + 15.0f + static_cast<float>(dt) * 1.01f);
        EXPECT_TRUE(popup->activeSelf());
    }
    EXPECT_EQ(logCount("MissingReference"), 0u);
}

// No riflemen at all counts the same as none left: the watch does not need to have seen one first.
TEST_F(CompletionWatch, LevelWithoutRiflemenIsCompleteInItsFirstFrame) {
    make();
    stepFrames(1);
    EXPECT_TRUE(GameControllerNew::missionCompleted);
    EXPECT_TRUE(extraction->activeSelf());
}

TEST_F(CompletionWatch, MissingPauseButtonStopsBeforeThePopupIsScheduled) {
    make(/*withPauseButton=*/false);
    stepFrames(1);
    EXPECT_TRUE(extraction->activeSelf()) << "the steps before the missing object took effect";
    EXPECT_TRUE(GameControllerNew::missionCompleted);
    // The count is taken after a single frame, so exactly one report is expected from one update.
    EXPECT_EQ(logCount("MissingReference: gamePauseBtn in missionCompleteCheck.update on \"MissionCheck\""), 1u);
    // Completion came in the first frame, so 16 s is past the moment at which a scheduled popup
    // would have appeared.
    runUntil(16);
    EXPECT_FALSE(popup->activeSelf());
}

// --- the extraction scene ---

class Extraction : public MissionEnd {
protected:
    // The keys are the trigger's own field names, which lets the fields be linked by name alone.
    // The pointers belong to the current scene, so the map has to be emptied whenever the scene is
    // cleared.
    std::map<std::string, SceneObject*> o;
    SceneObject* host = nullptr;
    PatrolWalk* walk = nullptr;
    SmoothFollow* follow = nullptr;

    // Every field set, each object in the state a level has it before the end. Brown's
    // extraction soldier stands `toHeli` units from the helicopter and walks away from it.
    void make(float toHeli = 40, const std::string& leaveUnset = "") {
        const std::pair<const char*, bool> objects[] = {
            {"joystickBG", true},          {"joystick", true},           {"pausebtn", true},
            {"ExtractionSoldierBr", false}, {"ExtractionSoldierGr", false}, {"TPC_GR", true},
            {"GR_Soldier", true},          {"TPC_BR", false},            {"BR_Soldier", true},
            {"extractionCam", false},      {"dyingEnemy", false},        {"heli", true},
            {"brokenWall", false},         {"hideWall", true},           {"fullGUI", true},
            {"zoomTex", true},             {"explosionSound", false},    {"heliSound", false},
            {"activateHeli", false},
        };
        // Green is the one under control in this setup: TPC_GR is active and TPC_BR is not.
        for (auto& [name, active] : objects) o[name] = &obj(name, active);
        for (int i = 1; i <= 8; ++i) o["explosion" + std::to_string(i)] = &obj("explosion" + std::to_string(i), false);

        o["ExtractionSoldierBr"]->transform().setPosition({toHeli, 0, 0});
        walk = &o["ExtractionSoldierBr"]->addComponent<PatrolWalk>();
        // Switched off, so that the trigger's own start of the walk can be observed.
        walk->setEnabled(false);
        walk->positions = {{toHeli + 30, 0, 0}};
        follow = &o["extractionCam"]->addComponent<SmoothFollow>();
        // The camera begins on the soldier, so a handover to the helicopter shows as a changed
        // target.
        follow->setTarget(o["ExtractionSoldierBr"]);

        // Every designer field of the type, by name as a level gives them.
        Json fields = Json::object();
        // Walking the registered fields instead of a fixed list means that a field added to the
        // trigger fails here until the table above has an object for it. The name in leaveUnset is
        // skipped, which leaves that one reference empty.
        for (const FieldInfo& f : registry().find<ExtractionTrigger>()->fields) {
            EXPECT_TRUE(o.count(f.name)) << "a field the test has no object for: " << f.name;
            if (leaveUnset != f.name) fields[f.name] = std::string("#") + f.name;
        }
        // The host is created inactive, which keeps the trigger's start from running until begin()
        // activates it.
        host = &obj("StartExtraction", false);
        addScript<ExtractionTrigger>(*host, fields);
    }
    // Uses at() so that a misspelt name throws, instead of quietly adding a null entry as the
    // index operator would.
    bool active(const std::string& name) const { return o.at(name)->activeSelf(); }
    // Starts the extraction as the completion watch does and runs its first frame.
    void begin() {
        host->setActive(true);
        stepFrames(1);
    }
};

TEST_F(Extraction, StartSwapsTheSquadForTheExtractionScene) {
    make();
    stepFrames(2);
    EXPECT_TRUE(active("hideWall")) << "nothing happens before the trigger is activated";
    begin();
    for (const char* shown : {"activateHeli", "extractionCam", "brokenWall", "ExtractionSoldierBr",
                              "ExtractionSoldierGr", "dyingEnemy"})
        EXPECT_TRUE(active(shown)) << shown;
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(active("explosion" + std::to_string(i))) << i;
    for (const char* hidden : {"fullGUI", "zoomTex", "hideWall", "joystickBG", "joystick", "pausebtn", "TPC_GR",
                               "GR_Soldier", "TPC_BR", "BR_Soldier"})
        EXPECT_FALSE(active(hidden)) << hidden;
    EXPECT_EQ(logCount("MissingReference"), 0u);
}

// Only the exact text "True" turns the sound on. A missing key, an empty value, lower case and a
// trailing space all count as off.
TEST_F(Extraction, SoundObjectsOnlyWhenSoundOnIsExactlyTrue) {
    const std::optional<std::string> values[] = {std::nullopt, "False", "true", "True ", "", "True"};
    for (const auto& v : values) {
        SCOPED_TRACE(v ? "\"" + *v + "\"" : "missing");
        world().clearScene();
        o.clear();
        if (v)
            settings->setString("SoundOn", *v);
        else
            settings->deleteKey("SoundOn");
        // The stored value is in place before the trigger starts. The settings live on when the
        // scene is cleared, so the round for a missing key has to delete it explicitly.
        make();
        begin();
        const bool on = v && *v == "True";
        EXPECT_EQ(active("explosionSound"), on);
        EXPECT_EQ(active("heliSound"), on);
        EXPECT_TRUE(active("activateHeli")) << "the rest of the scene plays either way";
    }
}

TEST_F(Extraction, WalkStartsAndGuiReturnsThreeSecondsAfterTheStart) {
    make();
    begin();
    // Taken after the trigger's first frame, so the 3 s are counted from the clock of its start.
    const float startedAt = world().time();
    const Vec3 from = o["ExtractionSoldierBr"]->transform().position();
    runUntil(startedAt + 2.95f);
    EXPECT_FALSE(walk->enabled());
    EXPECT_FALSE(active("fullGUI")) << "the GUI root stays hidden for the first 3 seconds";
    EXPECT_EQ(o["ExtractionSoldierBr"]->transform().position(), from) << "he stands until the walk starts";
    // One frame past the limit is allowed, since a delayed call can only run in a frame.
    runUntil(startedAt + 3.0f + static_cast<float>(frameSeconds()));
    EXPECT_TRUE(walk->enabled());
    EXPECT_TRUE(active("fullGUI"));
    stepSeconds(1);
    EXPECT_GT(o["ExtractionSoldierBr"]->transform().position().x, from.x) << "and then he walks his route";
}

TEST_F(Extraction, CameraTakesTheHelicopterOnlyCloserThanFiveUnits) {
    struct Case {
        float toHeli;
        bool follows;
    };
    // The limit is strict: at exactly 5 the camera stays with the soldier, at 4.99 it changes
    // over. One frame decides it, and he cannot have moved meanwhile because his walk is still
    // switched off.
    for (const Case& c : {Case{40, false}, Case{5.0f, false}, Case{4.99f, true}, Case{0, true}}) {
        SCOPED_TRACE(c.toHeli);
        world().clearScene();
        o.clear();
        make(c.toHeli);
        begin();
        EXPECT_EQ(follow->target.raw(), c.follows ? o["heli"] : o["ExtractionSoldierBr"]);
    }
}

TEST_F(Extraction, CameraHandsOverWhenTheWalkBringsHimClose) {
    make(8);
    // The route now leads to the origin, toward the helicopter instead of away from it.
    walk->positions = {{0, 0, 0}};
    walk->speed = 1;
    begin();
    const float startedAt = world().time();
    // He sets off at 3 s and is 5 units away at 6 s.
    runUntil(startedAt + 5.8f);
    EXPECT_EQ(follow->target.raw(), o["ExtractionSoldierBr"]);
    runUntil(startedAt + 6.3f);
    EXPECT_EQ(follow->target.raw(), o["heli"]);
}

// The start runs its steps in order, and the first missing reference ends it. What is on and off
// afterwards shows that order: the explosions come before the wall, the joystick and the
// scheduling of the walk after it.
TEST_F(Extraction, MissingObjectStopsTheStartAtThatStep) {
    make(40, "hideWall");
    begin();
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(active("explosion" + std::to_string(i))) << "earlier steps ran";
    EXPECT_FALSE(active("brokenWall")) << "the wall step stopped at the missing intact wall";
    EXPECT_TRUE(active("joystick")) << "later steps did not run";
    EXPECT_EQ(logCount("MissingReference: hideWall in ExtractionTrigger.start on \"StartExtraction\""), 1u);
    // Goes beyond the 3 s after which a scheduled walk would have begun.
    stepSeconds(4);
    EXPECT_FALSE(walk->enabled()) << "the walk was never scheduled";
}

TEST_F(Extraction, WalkWithoutAPatrolRouteIsLoggedAndTheGuiStaysHidden) {
    make();
    // Only the component is destroyed. The pointer in walk must not be used after this.
    world().destroy(*walk); // the soldier stays, his route goes
    begin();
    stepSeconds(3.1);
    EXPECT_EQ(logCount("MissingReference: PatrolWalk on ExtractionSoldierBr in ExtractionTrigger.activeMovement"), 1u);
    // The GUI comes back after the walk in the same delayed call, so the missing route keeps it
    // hidden too.
    EXPECT_FALSE(active("fullGUI"));
}

// --- the plain HUD ---

class PlainHud : public MissionEnd {
protected:
    // The soldiers move between two places: under the parent belonging to their control while they
    // are led, and at the root of the scene while they are not.
    SceneObject *green = nullptr, *brown = nullptr, *greenParent = nullptr, *brownParent = nullptr;
    SceneObject *greenSoldier = nullptr, *brownSoldier = nullptr, *fader = nullptr;

    // Brown under control at the start when `brownFirst`.
    void make(bool brownFirst) {
        green = &obj("Third Person Control (Green)", !brownFirst);
        brown = &obj("Third Person Control (Brown)", brownFirst);
        greenParent = &obj("Green Parent", true, green);
        brownParent = &obj("Brown Parent", true, brown);
        // Only the soldier whose control is active starts under his parent; the other starts at
        // the root, as a switch would have left him.
        greenSoldier = &obj("PlayerSolider", true, brownFirst ? nullptr : greenParent);
        brownSoldier = &obj("BootCampSoldier", true, brownFirst ? brownParent : nullptr);
        fader = &obj("Fader", false);
        addScript<GameGUI>(obj("HUD"), Json{{"crossHair", "textures/hud/crosshair.png"},
                                            {"greenControl", "#Third Person Control (Green)"},
                                            {"brownControl", "#Third Person Control (Brown)"},
                                            {"parentOfGreenSoldier", "#Green Parent"},
                                            {"parentOfBrownSoldier", "#Brown Parent"},
                                            {"fader", "#Fader"}});
    }
    // A tap on the "Switch" button (GUI rectangle 729.6, 86.4, 288, 108 on 1920 x 1080).
    void tapSwitch() {
        // Touches count y from the bottom and the GUI from the top, hence 1080 - 140. The point
        // (870, 140) lies inside the button, which spans 729.6 to 1017.6 across and 86.4 to 194.4
        // down. Press and release get a frame each, so the GUI sees both.
        touch(0, TouchAction::Down, 870, 1080 - 140);
        stepFrames(1);
        touch(0, TouchAction::Up, 870, 1080 - 140);
        stepFrames(1);
    }
    // Checks the whole rule at once: exactly one control is active, its soldier hangs under its
    // parent, and the other soldier has no parent at all.
    void expectGreenUnderControl(bool yes) {
        EXPECT_EQ(green->activeSelf(), yes);
        EXPECT_EQ(brown->activeSelf(), !yes);
        EXPECT_EQ(greenSoldier->parent(), yes ? greenParent : nullptr);
        EXPECT_EQ(brownSoldier->parent(), yes ? nullptr : brownParent);
    }
};

// Brown is set up as the active one on purpose, so the first frame has to perform a real handover
// and not merely leave things as they are.
TEST_F(PlainHud, StartHandsControlToGreen) {
    make(/*brownFirst=*/true);
    stepFrames(1);
    expectGreenUnderControl(true);
}

TEST_F(PlainHud, DrawsCrosshairAndSwitchButton) {
    make(false);
    stepFrames(1);
    const GuiDrawList& list = gui->drawList();
    // The order matters as well as the count: the crosshair is drawn first and the button after
    // it.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, GuiDrawKind::Texture);
    EXPECT_EQ(list[0].texture.path, "textures/hud/crosshair.png");
    const Rect cross = list[0].rect;
    // The expected numbers are fractions of the 1920 x 1080 screen: x is 0.475 of the width and y
    // 0.455 of the height, and both sides are a tenth of the height, which keeps the crosshair
    // square.
    EXPECT_NEAR(cross.x, 912, 0.01);
    EXPECT_NEAR(cross.y, 491.4, 0.01);
    EXPECT_NEAR(cross.width, 108, 0.01);
    EXPECT_NEAR(cross.height, 108, 0.01);
    EXPECT_EQ(list[1].kind, GuiDrawKind::Button);
    EXPECT_EQ(list[1].text, "Switch");
    // Here the width also sets the horizontal size: 0.38 and 0.15 of 1920 give 729.6 and 288,
    // while 0.08 and 0.1 of 1080 give 86.4 and 108.
    EXPECT_NEAR(list[1].rect.x, 729.6, 0.01);
    EXPECT_NEAR(list[1].rect.y, 86.4, 0.01);
    EXPECT_NEAR(list[1].rect.width, 288, 0.01);
    EXPECT_NEAR(list[1].rect.height, 108, 0.01);
}

TEST_F(PlainHud, EachTapSwapsTheSoldiersAndFades) {
    make(false);
    stepFrames(1);
    const Vec3 greenAt = greenSoldier->transform().position();
    tapSwitch();
    expectGreenUnderControl(false);
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_EQ(greenSoldier->transform().position(), greenAt) << "the one let go stays where he is";
    // Hidden again by hand, otherwise the second tap would pass the fader check without doing
    // anything.
    fader->setActive(false);
    tapSwitch();
    expectGreenUnderControl(true);
    EXPECT_TRUE(fader->activeSelf());
}

TEST_F(PlainHud, SwitchWithNeitherControlActiveOnlyFades) {
    make(false);
    stepFrames(1);
    // Done only after the first frame, because the start hands control to Green and would switch
    // it on again. Brown is already off, so the tap finds no active control to take over from.
    green->setActive(false);
    tapSwitch();
    EXPECT_FALSE(green->activeSelf());
    EXPECT_FALSE(brown->activeSelf());
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_EQ(logCount("MissingReference"), 0u);
}

} // namespace
