// UiFocus: the game controller's way through menus. While the pad is in use, one of the
// interactable things on screen (widget buttons and sliders, and immediate-mode buttons a script
// marks with Gui::setPadFocus) holds the focus and is framed by a highlight. The D-pad or the left
// stick moves it to the nearest one in that direction (held: again after a delay, then steadily),
// A presses it as a tap would (pressed look while held, the click when A lifts), left and right
// move a focused slider or flip a focused switch, and while a menu is up B is the back key. When
// a menu first shows, the widget nearest the middle of the screen takes the focus; when the menu
// swaps a panel in, the panel's first widget does; when it swaps it out again, the focus goes
// back to the widget that had it before. The next touch hides the highlight; nothing of this runs without
// the pad.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Component;
class GuiDrawList;
class UiWidget;
class World;

enum class FocusMove : uint8_t { Up, Down, Left, Right };

// The rectangle nearest to rects[from] in the direction of `move`, or -1 when none lies that
// way. One lies that way when its near edge is past the middle of `from`. Those overlapping
// `from` across the move (straight ahead) come first; among the same kind the nearest by
// 13 * gap^2 + sideways^2 wins (gap: edge to edge along the move; sideways: between the middles).
int nearestInDirection(std::span<const Rect> rects, int from, FocusMove move);

// What can hold the focus: a widget, or the n-th focusable immediate-mode button of a script's
// onGui call.
struct FocusTarget {
    UiWidget* widget = nullptr;
    const Component* owner = nullptr;
    int index = -1;
    Rect rect;
    bool valid() const { return widget != nullptr || owner != nullptr; }
    bool same(const FocusTarget& o) const { return widget == o.widget && owner == o.owner && index == o.index; }
};

class UiFocus {
public:
    static constexpr float kRepeatDelay = 0.4f;    // a held direction moves again after this
    static constexpr float kRepeatInterval = 0.12f; // and then this often
    static constexpr float kStickPush = 0.5f;      // the left stick counts as a direction past this
    static constexpr float kSliderStep = 0.05f;    // of a slider's range per step

    explicit UiFocus(World& w) : world_(w) {}

    // In the GUI pass, after the widgets took their taps and before they are recorded: gathers
    // what can be focused, follows panels opening and closing, reads the pad, moves, adjusts and
    // presses.
    void update(const std::vector<UiWidget*>& widgets);
    // After the widgets are recorded: the highlight, on top of them.
    void record(GuiDrawList& out) const;

    // Immediate-mode buttons marked focusable report themselves as they are drawn; true when the
    // pad clicks this one in this pass. `held`: A holds it down.
    bool immediateButton(const Component* owner, Rect screenRect, bool& held);
    // The focused target while the highlight shows (invalid otherwise).
    FocusTarget shownTarget() const { return shown_ ? current_ : FocusTarget{}; }
    // Something can take the focus this frame (a menu or panel is up).
    bool menuUp() const { return !candidates_.empty(); }
    void forget(const UiWidget* w);
    void forget(const Component* owner);

private:
    void beginCall(const Component* owner);
    void followPanels();
    int nearestToMiddle() const;
    void act(FocusMove m);
    int indexOf(const FocusTarget& t, const std::vector<FocusTarget>& in) const;
    void focus(const FocusTarget& t);

    World& world_;
    std::vector<FocusTarget> candidates_, previous_;
    std::vector<FocusTarget> immediate_, immediateNext_;
    std::vector<Rect> rects_; // scratch
    std::vector<FocusTarget> history_; // where the focus was before panels opened, latest last
    FocusTarget current_;
    FocusTarget pressed_;     // A went down on it
    FocusTarget clickNow_;    // an immediate-mode button A released on, clicked in this pass
    bool shown_ = false;
    int heldMove_ = -1;       // the direction held, or -1
    bool blocked_ = false;    // held since before a menu was up: it waits for a release
    int64_t nextRepeat_ = 0;  // unscaled microseconds
    const Component* callOwner_ = nullptr;
    int callIndex_ = 0;
};

} // namespace platform
