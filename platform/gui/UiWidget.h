// UiWidget: base of the UI widget kit's visible parts. Widgets are scene data laid out by a
// UiRect; the UiLayer draws them above the immediate-mode GUI and gives them taps first, so a
// widget under a tap hides that tap from immediate-mode buttons.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiDrawList.h"

namespace platform {

struct GuiTap;
class UiLayer;
class UiEventListener;

class UiWidget : public Component {
public:
    // Screen pixels (top-left origin) of the UiRect on this object or its nearest parent with
    // one; the whole screen when there is none.
    Rect screenRect() const;
    // Reference pixels to screen pixels (1 without a UiRect).
    float uiScale() const;

    virtual void record(GuiDrawList& out) const = 0;
    // Widgets that react to fingers: buttons and sliders.
    virtual bool takesTaps() const { return false; }
    // A tap that went down inside `r` and no widget above took; the widget now owns it.
    virtual void tap(UiLayer& /*layer*/, GuiTap& /*t*/, Rect /*r*/) {}

    // --- the game controller's focus (UiFocus) ---
    // False for controls that play the game rather than work a menu (a HUD's fire button): the
    // pad has its own buttons for those, and the focus passes them by.
    bool padFocus = true;
    bool focusable() const { return padFocus && takesTaps(); }
    // A goes down (`down`) or lifts on the focused widget; `click` when it lifts with the focus
    // still there, as a finger lifting inside.
    virtual void padPress(bool /*down*/, bool /*click*/) {}
    // A held on it this frame.
    virtual void padHold() {}
    // A cover over the widgets before it (a help picture shown over a menu): while it says so
    // the focus leaves those alone.
    virtual bool coversWidgetsBelow() const { return false; }
    // Left (-1) or right (+1) on the focused widget; false when it does not take them (the
    // focus moves instead).
    virtual bool padAdjust(int /*step*/) { return false; }

protected:
    // The listener on this object, while it is there.
    UiEventListener* listener() const;
    // A plain quad: the texture tinted by `color`, or a solid `color` when there is no texture.
    static void recordQuad(GuiDrawList& out, Rect r, const TextureRef& tex, Color color, const char* style);
    static void recordText(GuiDrawList& out, Rect r, const std::string& text, int fontSize, Color color,
                           TextAlignment align, const char* style);
};

} // namespace platform
