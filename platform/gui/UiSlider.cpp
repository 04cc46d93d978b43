/*
 * Holds the value logic and drawing of the slider and the progress bar. Touch and pad input both
 * end in UiSlider::setValue, which clamps, stores and then notifies, just as the progress bar's
 * setValue does. Both share notifyChange, which runs the bindings first and the object's listener
 * second.
 */
#include "platform/gui/UiSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiFocus.h"
#include "platform/gui/UiProgressBar.h"

namespace platform {

namespace {
template <class W> void notifyChange(W& w, const char* type) {
    // The second part of the text names the widget type and its object, so a message about a
    // binding can be traced to the scene.
    runBindings(w.world(), w.onChange, std::string(type) + " on \"" + w.object().name() + "\"");
    // A binding may have destroyed the widget, so nothing of it may be touched before this check.
    if (!w.alive()) return;
    // The value is read again here, so if a binding has set a new one, the listener gets that.
    if (auto* l = w.object().template getComponent<UiEventListener>(); l && !l->removed()) l->change(w.value);
}
} // namespace

void UiSlider::describe(ScriptType<UiSlider>& t) {
    t.field("value", &UiSlider::value)
        .field("background", &UiSlider::background)
        .field("fill", &UiSlider::fill)
        .field("thumb", &UiSlider::thumb)
        .field("backgroundColor", &UiSlider::backgroundColor)
        .field("fillColor", &UiSlider::fillColor)
        .field("thumbColor", &UiSlider::thumbColor)
        .field("onChange", &UiSlider::onChange)
        .field("padFocus", &UiSlider::padFocus);
}

bool UiSlider::padAdjust(int step) {
    setValue(value + static_cast<float>(step) * UiFocus::kSliderStep);
    return true;
}

void UiSlider::setValue(float v) {
    v = clamp01(v);
    // An unchanged value raises no event, which also ends the recursion when a handler sets the
    // same value again.
    if (v == value) return;
    // Stored before notifying, so handlers that read the slider see the new value.
    value = v;
    notifyChange(*this, "UiSlider");
}

void UiSlider::tap(UiLayer&, GuiTap& t, Rect r) {
    // The width is the divisor below. With x 100 and width 200, a finger at 150 gives 0.25, and
    // one at 350 gives 1.25, which setValue clamps to 1.
    if (r.width <= 0) return;
    // The finger drags the value until it lifts, also outside the bar.
    setValue((t.position.x - r.x) / r.width);
}

void UiSlider::record(GuiDrawList& out) const {
    const Rect r = screenRect();
    // The field is public and open to scripts, so it can hold a value that never went through
    // setValue.
    const float v = clamp01(value);
    // A thin track with the thumb as tall as the widget.
    const Rect track{r.x, r.y + r.height * 0.3f, r.width, r.height * 0.4f};
    recordQuad(out, track, background, backgroundColor, "UiSlider");
    recordQuad(out, {track.x, track.y, track.width * v, track.height}, fill, fillColor, "UiSlider");
    const float side = r.height;
    // The thumb is centred on the end of the fill, so at 0 and 1 half of it hangs over the
    // widget's edge. It is recorded last to lie above the track and the fill.
    recordQuad(out, {r.x + r.width * v - side * 0.5f, r.y, side, side}, thumb, thumbColor, "UiSlider");
}

void UiProgressBar::describe(ScriptType<UiProgressBar>& t) {
    t.field("value", &UiProgressBar::value)
        .field("background", &UiProgressBar::background)
        .field("fill", &UiProgressBar::fill)
        .field("backgroundColor", &UiProgressBar::backgroundColor)
        .field("fillColor", &UiProgressBar::fillColor)
        .field("onChange", &UiProgressBar::onChange);
}

void UiProgressBar::setValue(float v) {
    v = clamp01(v);
    if (v == value) return;
    value = v;
    notifyChange(*this, "UiProgressBar");
}

void UiProgressBar::record(GuiDrawList& out) const {
    const Rect r = screenRect();
    recordQuad(out, r, background, backgroundColor, "UiProgressBar");
    recordQuad(out, {r.x, r.y, r.width * clamp01(value), r.height}, fill, fillColor, "UiProgressBar");
}

} // namespace platform
