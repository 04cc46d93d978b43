/*
 * Turns taps and pad presses into clicks and draws the button. While held, either input stamps the
 * current frame into heldFrame_, which record() reads through held(); a completed press goes to
 * click(), which runs the bindings and then the listener. Handlers may remove the listener or
 * destroy the button, so both are checked again after they run.
 */
#include "platform/gui/UiButton.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiLayer.h"

namespace platform {

void UiButton::describe(ScriptType<UiButton>& t) {
    t.field("normal", &UiButton::normal)
        .field("pressed", &UiButton::pressed)
        .field("color", &UiButton::color)
        .field("pressedColor", &UiButton::pressedColor)
        .field("text", &UiButton::text)
        .field("fontSize", &UiButton::fontSize)
        .field("textColor", &UiButton::textColor)
        .field("onClick", &UiButton::onClick)
        .field("toggle", &UiButton::toggle)
        .field("padFocus", &UiButton::padFocus)
        .method("click", &UiButton::click);
}

// Nothing clears the stamp: the held look lapses by itself once a frame passes without a new one.
bool UiButton::held() const { return heldFrame_ == world().frameCount(); }

void UiButton::tap(UiLayer&, GuiTap& t, Rect r) {
    UiEventListener* l = listener();
    if (t.began && l) l->press(true);
    if (!t.ended) {
        if (r.contains(t.position)) heldFrame_ = world().frameCount();
        return;
    }
    // Fetched again because the press handler above may have removed the listener; the release is
    // reported for a canceled tap too.
    if (auto* l2 = listener()) l2->press(false);
    if (!t.canceled && r.contains(t.position)) click();
}

void UiButton::padPress(bool down, bool clicked) {
    if (UiEventListener* l = listener()) l->press(down);
    if (down) {
        heldFrame_ = world().frameCount();
    } else if (clicked && alive()) {
        click();
    }
}

void UiButton::padHold() { heldFrame_ = world().frameCount(); }

bool UiButton::padAdjust(int) {
    if (!toggle) return false;
    click();
    return true;
}

void UiButton::click() {
    if (Gui* gui = world().findService<Gui>())
        if (gui->widgets().onAnyClick) gui->widgets().onAnyClick();
    runBindings(world(), onClick, "UiButton on \"" + object().name() + "\"");
    if (!alive()) return;
    if (UiEventListener* l = listener()) l->click();
}

void UiButton::record(GuiDrawList& out) const {
    const Rect r = screenRect();
    const bool down = held();
    const TextureRef& img = (down && !pressed.empty()) ? pressed : normal;
    recordQuad(out, r, img, down ? pressedColor : color, "UiButton");
    // back() is the last entry, so the flag is set before recordText() can add another.
    out.back().pressed = down;
    // Adding 0.5 before the cast rounds to the nearest size: 24 at scale 0.9 is 21.6, drawn as 22.
    recordText(out, r, text, static_cast<int>(static_cast<float>(fontSize) * uiScale() + 0.5f), textColor,
               TextAlignment::MiddleCenter, "UiButton");
}

} // namespace platform
