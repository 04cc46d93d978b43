// UiLayer: the UI widget kit's layer, owned by the Gui. In each GUI pass, before the
// immediate-mode calls, it lets the topmost widget under each tap take it (later in scene
// order is on top), then lets the pad's focus move and press (UiFocus), then records every
// shown widget in scene order and the focus highlight above them.
#pragma once
#include "platform/gui/GuiDrawList.h"
#include "platform/gui/UiFocus.h"

#include <functional>
#include <vector>

namespace platform {

class World;
class UiWidget;
struct GuiTap;

class UiLayer {
public:
    explicit UiLayer(World& w) : world_(w), focus_(w) {}
    World& world() const { return world_; }

    // Runs on every widget click before its bindings (the click sound goes here).
    std::function<void()> onAnyClick;

    void add(UiWidget* w) { widgets_.push_back(w); }
    void remove(UiWidget* w);
    void pass(std::vector<GuiTap>& taps, GuiDrawList& out);
    const std::vector<UiWidget*>& widgets() const { return widgets_; }
    // The game controller's focus over the widgets (and the immediate-mode buttons that ask).
    UiFocus& focus() { return focus_; }
    const UiFocus& focus() const { return focus_; }

private:
    World& world_;
    std::vector<UiWidget*> widgets_; // scene order
    std::vector<UiWidget*> scratch_;
    UiFocus focus_;
};

} // namespace platform
