// The UI widget kit: layout, buttons bound to operations by name, listeners, sliders, and the
// widget layer sitting above the immediate-mode GUI.
#include "GuiTestSupport.h"

#include "platform/gui/GuiTypes.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiLabel.h"
#include "platform/gui/UiLayer.h"
#include "platform/gui/UiPanel.h"
#include "platform/gui/UiProgressBar.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace gui_test;

namespace {

// Tests the widgets through a real world and gui: each test places widgets on a 1280 by 720
// screen, feeds touches, steps frames and reads the draw list or the counts kept by this script.
// Widgets reach the script through bindings that name its methods, so the strings in describe must
// match those in the tests. Layout can be asked for at once, but touches and the draw list need a
// stepped frame.
class Controller : public Script {
public:
    int pauses = 0, volumes = 0;
    void TogglePause() { ++pauses; }
    void MusicSlideVal() { ++volumes; }
    static void describe(ScriptType<Controller>& t) {
        t.method("TogglePause", &Controller::TogglePause).method("MusicSlideVal", &Controller::MusicSlideVal);
    }
};

struct Widgets : ::testing::Test {
    Registry reg;
    World w{reg};
    Gui gui{w};
    SceneObject* ctlObj = nullptr;
    Controller* ctl = nullptr;
    Widgets() {
        registerGuiTypes(reg);
        reg.add<Controller>("Controller");
        w.addService(gui);
        w.screen() = {1280, 720};
        ctlObj = &w.createObject("GameController");
        ctl = &ctlObj->addComponent<Controller>();
    }
    // Adds the UiRect first and then the widget itself, which is what it returns; the object is
    // reached through object(), for instance to serve as a parent.
    template <class T> T& widget(const char* name, TextAlignment anchor, Vec2 offset, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = w.createObject(name, parent);
        auto& r = o.addComponent<UiRect>();
        r.anchor = anchor;
        r.offset = offset;
        r.size = size;
        return o.addComponent<T>();
    }
    // The finger is down for one frame and up in the next. Both steps are needed, since a click
    // comes on the lift.
    void tap(Vec2 p) {
        finger(w, 0, true, p);
        w.step(1 / 60.f);
        finger(w, 0, false, p);
        w.step(1 / 60.f);
    }
};

TEST_F(Widgets, LayoutAnchorsOffsetsAndScalesWithTheScreen) {
    auto& corner = widget<UiLabel>("corner", TextAlignment::LowerRight, {-10, -10}, {100, 40});
    auto& panel = widget<UiPanel>("panel", TextAlignment::MiddleCenter, {0, 0}, {400, 200});
    auto& child = widget<UiLabel>("child", TextAlignment::UpperLeft, {10, 5}, {0, 20}, &panel.object());
    // 1280 - 100 - 10 = 1170 and 720 - 40 - 10 = 670. The centred panel starts at (1280 - 400) / 2
    // = 440 and (720 - 200) / 2 = 260, so the child lands on 450, 265. Its zero width becomes the
    // parent's full 400, without taking off the offset of 10.
    EXPECT_EQ(corner.screenRect(), (Rect{1170, 670, 100, 40}));
    EXPECT_EQ(child.screenRect(), (Rect{450, 265, 400, 20})) << "inside its parent, width 0 fills it";
    w.screen() = {2560, 1440};
    // Twice the height doubles sizes and offsets alike: 2560 - 200 - 20 = 2340 and 1440 - 80 - 20
    // = 1340.
    EXPECT_EQ(corner.screenRect(), (Rect{2340, 1340, 200, 80}));
    w.screen() = {1920, 720}; // wider, same height: scale follows the height
    EXPECT_EQ(corner.screenRect(), (Rect{1810, 670, 100, 40}));
}

TEST_F(Widgets, ButtonCallsItsBoundOperationsOncePerClick) {
    auto& b = widget<UiButton>("Pause", TextAlignment::UpperLeft, {0, 0}, {200, 100});
    b.text = "Pause";
    // The second binding names an operation the script does not have. It must leave one log entry
    // for the click and not keep the first from running.
    b.onClick = {CallBinding{Ref<SceneObject>(ctlObj), "TogglePause", ""},
                 CallBinding{Ref<SceneObject>(ctlObj), "NoSuchOperation", ""}};
    int sounds = 0;
    gui.widgets().onAnyClick = [&] { ++sounds; };

    finger(w, 0, true, {50, 50});
    for (int i = 0; i < 5; ++i) w.step(1 / 60.f); // held: no clicks yet
    EXPECT_EQ(ctl->pauses, 0);
    EXPECT_TRUE(b.held());
    EXPECT_TRUE(gui.widgetList()[0].pressed);
    // Lifted at another point that is still inside the button, so it counts as a click. The second
    // step after it shows that the click is not delivered again.
    finger(w, 0, false, {60, 60});
    w.step(1 / 60.f);
    w.step(1 / 60.f);
    EXPECT_EQ(ctl->pauses, 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(w.log().count("NoSuchOperation"), 1u);

    tap({300, 300}); // elsewhere
    EXPECT_EQ(ctl->pauses, 1);
    b.object().setActive(false);
    tap({50, 50}); // hidden with its object
    EXPECT_EQ(ctl->pauses, 1);
    b.object().setActive(true);
    tap({50, 50});
    EXPECT_EQ(ctl->pauses, 2);
}

TEST_F(Widgets, AWidgetUnderATapHidesItFromGuiButtons) {
    widget<UiButton>("Pause", TextAlignment::UpperLeft, {0, 0}, {200, 100})
        .onClick = {CallBinding{Ref<SceneObject>(ctlObj), "TogglePause", ""}};
    int guiPresses = 0;
    w.createObject("hud").addComponent<GuiProbe>().draw = [&](Gui& g) {
        // This area of 400 by 400 holds both taps. The first also falls on the 200 by 100 widget,
        // which keeps it, so just the second one counts here.
        guiPresses += g.button({0, 0, 400, 400}, "under");
    };
    tap({50, 50});
    tap({300, 300});
    EXPECT_EQ(ctl->pauses, 1);
    EXPECT_EQ(guiPresses, 1);
}

TEST_F(Widgets, RemovedListenerDeliversNothing) {
    auto& b = widget<UiButton>("Progress", TextAlignment::UpperLeft, {0, 0}, {200, 100});
    auto& l = b.object().addComponent<UiEventListener>();
    int clicks = 0, presses = 0;
    l.addClick([&] { ++clicks; });
    // Adds 1 for a press and 10 for a release, so 11 stands for one of each.
    l.addPress([&](bool down) { presses += down ? 1 : 10; });
    tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 11);
    l.removeFromObject();
    tap({50, 50}); // the same frame's pass and later ones
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.object().getComponent<UiEventListener>(), nullptr);
    tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, SliderDragChangesTheValueAndRunsTheChangeEvent) {
    auto& s = widget<UiSlider>("Music", TextAlignment::UpperLeft, {100, 100}, {400, 40});
    s.onChange = {CallBinding{Ref<SceneObject>(ctlObj), "MusicSlideVal", ""}};
    std::vector<float> seen;
    s.object().addComponent<UiEventListener>().addChange([&](float v) { seen.push_back(v); });
    // The bar starts at x 100 and is 400 wide, so the value is (x - 100) / 400: 200 gives 0.25 and
    // 400 gives 0.75. 900 would give 2 and is held at 1. The y is ignored once the finger has the
    // slider.
    finger(w, 0, true, {200, 120});
    w.step(1 / 60.f);
    EXPECT_FLOAT_EQ(s.value, 0.25f);
    finger(w, 0, true, {400, 300}); // dragged off the bar: still the same finger
    w.step(1 / 60.f);
    EXPECT_FLOAT_EQ(s.value, 0.75f);
    w.step(1 / 60.f); // no movement, no event
    finger(w, 0, true, {900, 300});
    w.step(1 / 60.f);
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    finger(w, 0, false, {900, 300});
    w.step(1 / 60.f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(ctl->volumes, 3);
    s.setValue(1.0f);
    EXPECT_EQ(ctl->volumes, 3) << "the same value is no change";
    // Held at the lower end, 0. The slider was at 1, so this is a change and the event runs a
    // fourth time.
    s.setValue(-2);
    EXPECT_EQ(s.value, 0.0f);
    EXPECT_EQ(ctl->volumes, 4);
}

TEST_F(Widgets, PanelsHideEverythingUnderThem) {
    // Zero width and height make the panel fill the screen. It adds no draw entry of its own, so
    // the list holds just the label and the bar's two parts.
    auto& panel = widget<UiPanel>("HudPanel", TextAlignment::MiddleCenter, {0, 0}, {0, 0});
    auto& label = widget<UiLabel>("time", TextAlignment::UpperLeft, {0, 0}, {100, 30}, &panel.object());
    label.setText("69");
    auto& bar = widget<UiProgressBar>("hp", TextAlignment::UpperLeft, {0, 40}, {100, 10}, &panel.object());
    bar.setValue(0.5f);
    w.step(1 / 60.f);
    ASSERT_EQ(gui.widgetList().size(), 3u); // label, bar background, bar fill
    EXPECT_EQ(gui.widgetList()[0].text, "69");
    // Half of the bar's width of 100.
    EXPECT_EQ(gui.widgetList()[2].rect.width, 50);
    panel.hide();
    w.step(1 / 60.f);
    EXPECT_TRUE(gui.widgetList().empty());
    panel.show();
    w.step(1 / 60.f);
    EXPECT_EQ(gui.widgetList().size(), 3u);
}

} // namespace
