// The game controller's focus: which widget a direction leads to, and the focus working real
// widgets (panels opening and closing, A pressing as a tap, sliders and switches, the repeat of a
// held direction, the next touch hiding it, HUD controls passed by).
#include "GuiTestSupport.h"

#include "platform/gui/GuiTypes.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiFocus.h"
#include "platform/gui/UiLayer.h"
#include "platform/gui/UiPanel.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace gui_test;

namespace {

// Tests the choice of the next widget first as plain geometry, then through a running gui. The
// table test passes rects straight to nearestInDirection and needs no world. The fixture tests
// create widgets bound to a counting script, feed pad or touch input, step frames and then read
// which target shows the focus and what the script counted. Input takes effect only when a frame
// is stepped, so each change is followed by at least one frame before it is checked.
struct DirectionCase {
    const char* what;
    std::vector<Rect> rects;
    int from;
    FocusMove move;
    int expected;
};

TEST(FocusDirection, TheNearestWidgetThatWayIsChosen) {
    // A menu column: PLAY over OPTIONS over QUIT, two corner buttons.
    const std::vector<Rect> column{{470, 314, 340, 112}, {490, 450, 300, 96}, {490, 570, 300, 96},
                                   {36, 30, 250, 80}, {1140, 600, 104, 104}};
    // A row of options: a switch button, a slider under it whose left edge lies left of the
    // button's middle, and a button column to the right.
    const std::vector<Rect> rows{{447, 254, 236, 36}, {440, 300, 260, 28}, {870, 468, 240, 48}, {948, 546, 84, 84}};
    // The numbers are indices into the rects, -1 for none. In "straight ahead", the start spans x
    // 0 to 100, so the widget at y 400 in the same span wins over the one at y 70 that begins at x
    // 120. In "least off to the side", the start spans 500 to 600: a sideways gap of 60 (660 -
    // 600) beats one of 400 (500 - 100), though that widget lies 30 higher.
    const DirectionCase cases[] = {
        {"down the column", column, 0, FocusMove::Down, 1},
        {"down again", column, 1, FocusMove::Down, 2},
        {"up the column", column, 2, FocusMove::Up, 1},
        {"nothing below the last", {column[0], column[1], column[2]}, 2, FocusMove::Down, -1},
        {"off the column: the corner", column, 0, FocusMove::Left, 3},
        {"right from the bottom: the corner", column, 2, FocusMove::Right, 4},
        {"straight ahead beats a nearer one off to the side",
         {{0, 0, 100, 50}, {0, 400, 100, 50}, {120, 70, 100, 50}}, 0, FocusMove::Down, 1},
        {"without one ahead, the least off to the side",
         {{500, 0, 100, 50}, {0, 200, 100, 50}, {660, 230, 100, 50}}, 0, FocusMove::Down, 2},
        {"a widget overlapping the middle is not that way", rows, 0, FocusMove::Right, 2},
        {"the row below", rows, 0, FocusMove::Down, 1},
        {"from the button column back left", rows, 3, FocusMove::Left, 1},
        {"up the button column", rows, 3, FocusMove::Up, 2},
        {"a lone widget goes nowhere", {{10, 10, 50, 50}}, 0, FocusMove::Up, -1},
        {"no focus to start from", column, -1, FocusMove::Down, -1},
    };
    for (const DirectionCase& c : cases)
        EXPECT_EQ(nearestInDirection(c.rects, c.from, c.move), c.expected) << c.what;
}

class Menu : public Script {
public:
    int plays = 0, backs = 0, flips = 0, changes = 0;
    void Play() { ++plays; }
    void Back() { ++backs; }
    void Flip() { ++flips; }
    void Changed() { ++changes; }
    // Buttons and sliders find these methods by the strings given here, so a name in a CallBinding
    // must match its entry exactly.
    static void describe(ScriptType<Menu>& t) {
        t.method("Play", &Menu::Play).method("Back", &Menu::Back).method("Flip", &Menu::Flip).method("Changed", &Menu::Changed);
    }
};

struct Focus : ::testing::Test {
    Registry reg;
    World w{reg};
    Gui gui{w};
    SceneObject* menuObj = nullptr;
    Menu* menu = nullptr;
    int sounds = 0;
    Focus() {
        // The types are registered before the first object is made. At 1280 by 720 the widget
        // scale is 1, so offsets and sizes in these tests can be read as pixels.
        registerGuiTypes(reg);
        reg.add<Menu>("Menu");
        w.addService(gui);
        w.screen() = {1280, 720};
        menuObj = &w.createObject("Menu");
        menu = &menuObj->addComponent<Menu>();
        gui.widgets().onAnyClick = [this] { ++sounds; };
    }
    // With the upper left anchor, the offset is the rect's top left corner, measured from the
    // parent or, with a null parent, from the screen.
    SceneObject& widgetObject(const char* name, Vec2 offset, Vec2 size, SceneObject* parent) {
        SceneObject& o = w.createObject(name, parent);
        auto& r = o.addComponent<UiRect>();
        r.anchor = TextAlignment::UpperLeft;
        r.offset = offset;
        r.size = size;
        return o;
    }
    // Each button is 200 by 60, so one at {500, 300} covers x 500 to 700 and y 300 to 360. The op
    // is looked up by name on the Menu object.
    UiButton& button(const char* name, Vec2 offset, const char* op, SceneObject* parent = nullptr) {
        auto& b = widgetObject(name, offset, {200, 60}, parent).addComponent<UiButton>();
        b.onClick = {CallBinding{Ref<SceneObject>(menuObj), op, ""}};
        return b;
    }
    // The panel covers the whole screen from its corner, so its children's offsets are screen
    // positions too. Setting it inactive takes its children out of play with it.
    SceneObject& panel(const char* name, bool active) {
        SceneObject& o = widgetObject(name, {0, 0}, {1280, 720}, nullptr);
        o.addComponent<UiPanel>();
        o.setActive(active);
        return o;
    }
    void frame() { w.step(1 / 60.f); }
    // Takes two frames, one with the button down and one with it up. The second frame lets the
    // next press of the same button count as a new one, and keeps a direction from being held into
    // its repeat.
    void press(PadButton b) {
        w.input().setPadButton(b, true);
        frame();
        w.input().setPadButton(b, false);
        frame();
    }
    // Gives the object's name for a widget, "immediate" and the index for a button drawn by a
    // script, and an empty string when no focus is shown. The widget is tested first, and the
    // owner only when there is none.
    std::string focused() {
        const FocusTarget t = gui.widgets().focus().shownTarget();
        return t.widget ? t.widget->object().name() : t.owner ? "immediate " + std::to_string(t.index) : "";
    }
    // Counts draw entries by style. How many entries one highlight takes is left open, so the
    // tests compare only with zero.
    size_t highlightEntries() const {
        size_t n = 0;
        for (const GuiDrawEntry& e : gui.widgetList()) n += e.style == "UiFocus";
        return n;
    }
};

TEST_F(Focus, APanelTakesTheFocusAndGivesItBackWhenItCloses) {
    SceneObject& main = panel("Main", true);
    button("Play", {500, 300}, "Play", &main); // nearest the middle: the first focus
    auto& options = button("Options", {500, 420}, "Back", &main);
    SceneObject& sub = panel("Sub", false);
    button("Sound", {300, 200}, "Flip", &sub);
    button("Controls", {300, 300}, "Flip", &sub);
    frame();
    EXPECT_EQ(focused(), "") << "no pad, no focus";
    EXPECT_EQ(highlightEntries(), 0u);

    press(PadButton::DpadDown); // the first press shows the focus where it is
    EXPECT_EQ(focused(), "Play");
    EXPECT_GT(highlightEntries(), 0u);
    press(PadButton::DpadDown);
    EXPECT_EQ(focused(), "Options");
    button("Share", {1000, 600}, "Play", &main); // comes late, beside the focused one
    frame();
    EXPECT_EQ(focused(), "Options") << "a widget coming while the focused one stays takes nothing";

    // A panel swapped in takes the focus on its first widget; swapped out, it comes back.
    main.setActive(false);
    // Both panels change between two frames, so the focus goes from Main's widgets straight to
    // Sub's. Sound, the upper and first made of Sub's two buttons, gets it. On the way back it is
    // Options, the last one focused in Main, and not Play.
    sub.setActive(true);
    frame();
    EXPECT_EQ(focused(), "Sound");
    press(PadButton::DpadDown);
    EXPECT_EQ(focused(), "Controls");
    sub.setActive(false);
    main.setActive(true);
    frame();
    EXPECT_EQ(focused(), "Options");
    EXPECT_EQ(gui.widgets().focus().shownTarget().rect, options.screenRect());

    // The next touch hides it; the pad brings it back where it was.
    finger(w, 0, true, {5, 5});
    frame();
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(highlightEntries(), 0u);
    finger(w, 0, false, {5, 5});
    frame();
    // Up would lead from Options to Play if this press moved the focus, so still finding Options
    // shows that it did not.
    press(PadButton::DpadUp);
    EXPECT_EQ(focused(), "Options") << "the first press only shows it again";
}

TEST_F(Focus, APressesLikeATapAndOnlyWhereItWentDown) {
    auto& play = button("Play", {500, 330}, "Play");
    // The listener sits on the button's own object and records the press and the release apart
    // from the click.
    auto& listener = play.object().addComponent<UiEventListener>();
    std::vector<bool> presses;
    listener.addPress([&](bool down) { presses.push_back(down); });
    button("Back", {500, 430}, "Back");
    press(PadButton::DpadUp); // shows the focus on Play
    ASSERT_EQ(focused(), "Play");

    // Set directly and not through press(), which would lift A after one frame; here it has to
    // stay down for three.
    w.input().setPadButton(PadButton::A, true);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(play.held()) << "pressed look while A holds it";
    EXPECT_EQ(menu->plays, 0) << "the click comes when A lifts, as a finger's";
    w.input().setPadButton(PadButton::A, false);
    frame();
    EXPECT_EQ(menu->plays, 1);
    EXPECT_EQ(sounds, 1) << "the click sound of a tap";
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));

    // Moved off while held: no click, as a finger sliding off.
    w.input().setPadButton(PadButton::A, true);
    frame();
    // A is still down while this moves the focus from Play to Back. The later lift clicks neither:
    // Play has lost the focus, and Back never saw A go down.
    press(PadButton::DpadDown);
    w.input().setPadButton(PadButton::A, false);
    frame();
    EXPECT_EQ(focused(), "Back");
    EXPECT_EQ(menu->plays, 1);
    EXPECT_EQ(menu->backs, 0);
    // The listener still hears the release, so a press that ends without a click does not leave it
    // believing the widget is held.
    EXPECT_EQ(presses.back(), false);
}

TEST_F(Focus, LeftAndRightMoveASliderAndFlipASwitch) {
    auto& slider = widgetObject("Volume", {400, 330}, {300, 40}, nullptr).addComponent<UiSlider>();
    slider.value = 0.5f;
    slider.onChange = {CallBinding{Ref<SceneObject>(menuObj), "Changed", ""}};
    auto& toggle = button("Music", {400, 420}, "Flip");
    toggle.toggle = true;
    button("Side", {800, 420}, "Back");
    press(PadButton::DpadUp);
    ASSERT_EQ(focused(), "Volume");

    press(PadButton::DpadRight);
    EXPECT_NEAR(slider.value, 0.5f + UiFocus::kSliderStep, 1e-5f);
    // From one step above 0.5, two presses to the left end one step below it. With the first press
    // to the right that makes three changes, one call each.
    press(PadButton::DpadLeft);
    press(PadButton::DpadLeft);
    EXPECT_NEAR(slider.value, 0.5f - UiFocus::kSliderStep, 1e-5f);
    EXPECT_EQ(menu->changes, 3);
    EXPECT_EQ(focused(), "Volume") << "left and right stay on the slider";

    press(PadButton::DpadDown);
    ASSERT_EQ(focused(), "Music");
    press(PadButton::DpadRight);
    press(PadButton::DpadLeft);
    // Left and right both flip the switch, so two presses give two flips and not a return to an
    // earlier count. The two sounds are theirs as well: the slider's three moves made none.
    EXPECT_EQ(menu->flips, 2);
    EXPECT_EQ(focused(), "Music");
    EXPECT_EQ(sounds, 2);

    toggle.toggle = false; // a plain button: right moves on
    press(PadButton::DpadRight);
    EXPECT_EQ(focused(), "Side");
    EXPECT_EQ(menu->flips, 2);
}

TEST_F(Focus, AHeldDirectionRepeatsAfterADelayAndTheStickSteersToo) {
    for (int i = 0; i < 5; ++i) {
        static const char* names[] = {"b0", "b1", "b2", "b3", "b4"};
        // The tops are 70 apart and each button is 60 high, which leaves a gap of 10 and makes one
        // straight column from b0 at y 330 to b4 at 610.
        button(names[i], {500, 330.0f + 70.0f * static_cast<float>(i)}, "Play");
    }
    press(PadButton::DpadDown);
    ASSERT_EQ(focused(), "b0");
    w.input().setPadAxis(PadAxis::LeftY, -1); // the stick pushed down
    frame();
    EXPECT_EQ(focused(), "b1");
    // Held: nothing more until the delay, then a step each interval.
    const int delayFrames = static_cast<int>(UiFocus::kRepeatDelay * 60) - 2;
    for (int i = 0; i < delayFrames; ++i) frame();
    EXPECT_EQ(focused(), "b1");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(focused(), "b2");
    // One interval plus a frame to spare, so exactly one more step is due.
    for (int i = 0; i < static_cast<int>(UiFocus::kRepeatInterval * 60) + 1; ++i) frame();
    EXPECT_EQ(focused(), "b3");
    w.input().setPadAxis(PadAxis::LeftY, 0);
    frame();
    w.input().setPadAxis(PadAxis::LeftX, 0.3f); // inside the push: no direction
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(focused(), "b3");
}

TEST_F(Focus, HudControlsArePassedByAndBIsTheBackKeyOnlyWhileAMenuIsUp) {
    auto& fire = button("Fire", {1000, 500}, "Play");
    // Takes the button out of the pad's reach. As it is the sole widget so far, there is nothing
    // to focus and B has no menu to go back from.
    fire.padFocus = false;
    press(PadButton::DpadUp);
    EXPECT_EQ(focused(), "") << "a HUD control alone: no focus";
    w.input().setPadButton(PadButton::B, true);
    frame();
    EXPECT_FALSE(w.input().getKey(Key::Escape)) << "in play B is not the back key";
    w.input().setPadButton(PadButton::B, false);
    frame();

    // A left stick held from the play (walking) when a panel opens does not move the focus.
    w.input().setPadAxis(PadAxis::LeftY, -1);
    frame();
    SceneObject& pause = panel("Pause", true);
    button("Resume", {500, 300}, "Back", &pause);
    button("Menu", {500, 400}, "Back", &pause);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(focused(), "Resume");
    w.input().setPadAxis(PadAxis::LeftY, 0);
    frame();
    // The key has to be read in the frame where B goes down, so press() would not do: by its end B
    // is up again.
    w.input().setPadButton(PadButton::B, true);
    frame();
    EXPECT_TRUE(w.input().getKeyDown(Key::Escape)) << "B is the back key over a menu";
    w.input().setPadButton(PadButton::B, false);
    frame();
}

TEST_F(Focus, ImmediateModeButtonsJoinWhenTheScriptAsks) {
    int resumes = 0, hud = 0;
    bool pauseOpen = true;
    w.createObject("gui").addComponent<GuiProbe>().draw = [&](Gui& g) {
        hud += g.button({20, 20, 80, 80}, "pause"); // a HUD button: not focusable
        if (!pauseOpen) return;
        // Buttons drawn after this call join the focus and are numbered from 0 in drawing order.
        // The HUD button is drawn before it and takes no number, so "resume" is 0 and "menu" is 1.
        g.setPadFocus(true);
        resumes += g.button({500, 260, 200, 100}, "resume");
        g.button({500, 400, 200, 100}, "menu");
    };
    frame();
    press(PadButton::DpadDown); // shows the focus on the first menu button
    EXPECT_EQ(focused(), "immediate 0");
    EXPECT_EQ(gui.widgets().focus().shownTarget().rect, (Rect{500, 260, 200, 100}));
    press(PadButton::DpadDown);
    EXPECT_EQ(focused(), "immediate 1");
    press(PadButton::DpadUp);
    press(PadButton::A);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(hud, 0);
    // The draw function holds this flag by reference, so from the next frame the menu's buttons
    // are no longer drawn. Two frames are allowed for the focus to go with them.
    pauseOpen = false;
    frame();
    frame();
    EXPECT_EQ(focused(), "");
}

} // namespace
