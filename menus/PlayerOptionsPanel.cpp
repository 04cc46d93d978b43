/*
 * Connects the options panel's widgets to the stored player options. A widget's event writes one
 * option through the PlayerOptions service, and showValues then reads all of them back and
 * refreshes the sliders, labels and preview. The store is therefore the only place a value lives,
 * and the widgets merely mirror it. Opening and closing swap this panel with returnPanel, and the
 * refresh on enable brings the widgets up to date each time the panel appears.
 */
#include "menus/PlayerOptionsPanel.h"

#include "platform/gui/UiImage.h"
#include "platform/settings/PlayerOptions.h"
#include "squad/controls/SquadHudFrames.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

// A slider runs over its option's whole range.
float toSlider(const OptionKey& k, float v) { return (v - k.min) / (k.max - k.min); }
// The inverse of toSlider. For a range of 0.5 to 2, position 0.5 gives 0.5 + 0.5 * 1.5 = 1.25, and
// toSlider turns 1.25 back into 0.75 / 1.5 = 0.5. The option's min and max must differ, since
// toSlider divides by their distance.
float fromSlider(const OptionKey& k, const Ref<UiSlider>& s) { return k.min + s->value * (k.max - k.min); }

// Rounds to the nearest whole percent: 0.856 shows as 86 %, where a plain cast would cut it to 85.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }
// Two fixed decimals, so 1.5 shows as 1.50x. Text longer than the buffer would be cut, not overrun
// it.
std::string times(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2fx", static_cast<double>(v));
    return b;
}

} // namespace

// Widgets find these operations by the strings given here, so a renamed member must keep its
// string or the bindings have to change with it.
void PlayerOptionsPanel::describe(ScriptType<PlayerOptionsPanel>& t) {
    t.field("returnPanel", &PlayerOptionsPanel::returnPanel)
        .field("hudScaleSlider", &PlayerOptionsPanel::hudScaleSlider)
        .field("lookSlider", &PlayerOptionsPanel::lookSlider)
        .field("scopedSlider", &PlayerOptionsPanel::scopedSlider)
        .field("deadZoneSlider", &PlayerOptionsPanel::deadZoneSlider)
        .field("renderScaleSlider", &PlayerOptionsPanel::renderScaleSlider)
        .field("opacitySlider", &PlayerOptionsPanel::opacitySlider)
        .field("hudScaleValue", &PlayerOptionsPanel::hudScaleValue)
        .field("lookValue", &PlayerOptionsPanel::lookValue)
        .field("scopedValue", &PlayerOptionsPanel::scopedValue)
        .field("deadZoneValue", &PlayerOptionsPanel::deadZoneValue)
        .field("renderScaleValue", &PlayerOptionsPanel::renderScaleValue)
        .field("opacityValue", &PlayerOptionsPanel::opacityValue)
        .field("leftHandedValue", &PlayerOptionsPanel::leftHandedValue)
        .field("joystickModeValue", &PlayerOptionsPanel::joystickModeValue)
        .field("vibrationValue", &PlayerOptionsPanel::vibrationValue)
        .field("frameCapValue", &PlayerOptionsPanel::frameCapValue)
        .field("previewFire", &PlayerOptionsPanel::previewFire)
        .field("previewStick", &PlayerOptionsPanel::previewStick)
        .field("previewZoom", &PlayerOptionsPanel::previewZoom)
        .field("previewSwitch", &PlayerOptionsPanel::previewSwitch)
        .field("previewGauge", &PlayerOptionsPanel::previewGauge)
        .method("Open", &PlayerOptionsPanel::Open)
        .method("Close", &PlayerOptionsPanel::Close)
        .method("ToggleLeftHanded", &PlayerOptionsPanel::ToggleLeftHanded)
        .method("ToggleJoystickMode", &PlayerOptionsPanel::ToggleJoystickMode)
        .method("ToggleVibration", &PlayerOptionsPanel::ToggleVibration)
        .method("CycleFrameCap", &PlayerOptionsPanel::CycleFrameCap)
        .method("HudScaleChanged", &PlayerOptionsPanel::HudScaleChanged)
        .method("LookChanged", &PlayerOptionsPanel::LookChanged)
        .method("ScopedChanged", &PlayerOptionsPanel::ScopedChanged)
        .method("DeadZoneChanged", &PlayerOptionsPanel::DeadZoneChanged)
        .method("RenderScaleChanged", &PlayerOptionsPanel::RenderScaleChanged)
        .method("OpacityChanged", &PlayerOptionsPanel::OpacityChanged)
        .method("ResetDefaults", &PlayerOptionsPanel::ResetDefaults);
}

PlayerOptions& PlayerOptionsPanel::options() { return service<PlayerOptions>(); }

// Options may have changed while the panel was hidden, so the widgets are filled again on each
// activation.
void PlayerOptionsPanel::onEnable() { showValues(); }

void PlayerOptionsPanel::update() {
    // The back key closes this panel first.
    if (input().getKeyDown(Key::Escape)) Close();
}

// Hides the other panel before showing this one, so the two are not both active in between.
// Activating the object leads to onEnable, which fills the widgets, so no refresh is needed here.
void PlayerOptionsPanel::Open() {
    if (returnPanel) returnPanel->setActive(false);
    object().setActive(true);
}

// The method runs on after its own object is deactivated, which is how the return panel still gets
// shown. Without a returnPanel this one just closes.
void PlayerOptionsPanel::Close() {
    object().setActive(false);
    if (returnPanel) returnPanel->setActive(true);
}

// Setting the sliders without notifying matters because their events lead to the Changed methods
// below, which call this one again. Every slider, label and preview piece is used without a check,
// so all of them must be assigned; only returnPanel is optional.
void PlayerOptionsPanel::showValues() {
    const OptionValues& v = options().values();
    hudScaleSlider->setValueWithoutNotify(toSlider(PlayerOptions::kHudScale, v.hudScale));
    lookSlider->setValueWithoutNotify(toSlider(PlayerOptions::kLookSensitivity, v.lookSensitivity));
    scopedSlider->setValueWithoutNotify(toSlider(PlayerOptions::kScopedSensitivity, v.scopedSensitivity));
    deadZoneSlider->setValueWithoutNotify(toSlider(PlayerOptions::kDeadZone, v.deadZone));
    renderScaleSlider->setValueWithoutNotify(toSlider(PlayerOptions::kRenderScale, v.renderScale));
    opacitySlider->setValueWithoutNotify(toSlider(PlayerOptions::kControlOpacity, v.controlOpacity));
    hudScaleValue->setText(percent(v.hudScale));
    lookValue->setText(times(v.lookSensitivity));
    scopedValue->setText(times(v.scopedSensitivity));
    deadZoneValue->setText(percent(v.deadZone));
    renderScaleValue->setText(percent(v.renderScale));
    opacityValue->setText(percent(v.controlOpacity));
    leftHandedValue->setText(v.leftHanded ? "LEFT" : "RIGHT");
    joystickModeValue->setText(v.joystickMode == JoystickMode::Floating ? "FLOATING" : "FIXED");
    vibrationValue->setText(v.vibration ? "ON" : "OFF");
    frameCapValue->setText(v.frameCap == 0 ? "NONE" : std::to_string(v.frameCap));
    layOutPreview(v);
}

// Writes the opposite of the stored value, then refreshes from the store, so the label shows what
// was really kept. The other toggles follow the same pattern.
void PlayerOptionsPanel::ToggleLeftHanded() {
    options().setLeftHanded(!options().values().leftHanded);
    showValues();
}

void PlayerOptionsPanel::ToggleJoystickMode() {
    const bool floating = options().values().joystickMode == JoystickMode::Floating;
    options().setJoystickMode(floating ? JoystickMode::Fixed : JoystickMode::Floating);
    showValues();
}

void PlayerOptionsPanel::ToggleVibration() {
    options().setVibration(!options().values().vibration);
    showValues();
}

// Steps from no cap (0) to 60, then 30, then back to 0. Any other stored cap, such as 45, also
// goes to 0, so the cycle is joined again after one press.
void PlayerOptionsPanel::CycleFrameCap() {
    const int32_t cap = options().values().frameCap;
    options().setFrameCap(cap == 0 ? 60 : cap == 60 ? 30 : 0);
    showValues();
}

// Turns the slider's position into an option value, stores it and refreshes, which puts the slider
// where the stored value lies even if the setter adjusted it. The five methods below work alike.
// Each must use the same option key for its slider as showValues does, or the knob would jump
// after a move.
void PlayerOptionsPanel::HudScaleChanged() {
    options().setHudScale(fromSlider(PlayerOptions::kHudScale, hudScaleSlider));
    showValues();
}

void PlayerOptionsPanel::LookChanged() {
    options().setLookSensitivity(fromSlider(PlayerOptions::kLookSensitivity, lookSlider));
    showValues();
}

void PlayerOptionsPanel::ScopedChanged() {
    options().setScopedSensitivity(fromSlider(PlayerOptions::kScopedSensitivity, scopedSlider));
    showValues();
}

void PlayerOptionsPanel::DeadZoneChanged() {
    options().setDeadZone(fromSlider(PlayerOptions::kDeadZone, deadZoneSlider));
    showValues();
}

void PlayerOptionsPanel::RenderScaleChanged() {
    options().setRenderScale(fromSlider(PlayerOptions::kRenderScale, renderScaleSlider));
    showValues();
}

void PlayerOptionsPanel::OpacityChanged() {
    options().setControlOpacity(fromSlider(PlayerOptions::kControlOpacity, opacitySlider));
    showValues();
}

// A reset can change any option, so the full refresh moves every slider and label as well as the
// preview.
void PlayerOptionsPanel::ResetDefaults() {
    options().resetToDefaults();
    showValues();
}

// Runs each control's rectangle through placeHud with the current options, on a screen of the
// preview's size, and copies the result to the matching piece. A change of HUD size or handedness
// thus shows up in the preview as soon as showValues runs.
void PlayerOptionsPanel::layOutPreview(const OptionValues& o) {
    const float W = kPreviewW, H = kPreviewH;
    auto put = [&](Ref<UiRect>& piece, Rect r) {
        const Rect p = placeHud(o, r, W, H);
        // The anchor is forced to the upper-left corner because the placed rectangle's x and y
        // count from there; any other anchor would shift the piece.
        piece->anchor = TextAlignment::UpperLeft;
        piece->offset = {p.x, p.y};
        piece->size = {p.width, p.height};
        // Opacity is applied only to a piece that has an image; one without it is still moved and
        // sized.
        if (auto* img = piece->object().getComponent<UiImage>()) img->color.a = o.controlOpacity;
    };
    put(previewGauge, squad_hud::greenGauge(W, H));
    put(previewSwitch, squad_hud::switchButton(W, H));
    put(previewZoom, squad_hud::zoomButton(W, H));
    put(previewFire, squad_hud::fireButton(W, H));
    // The joystick rests a thumb's size in from the bottom-left corner (y down here).
    const float t = 0.15f * H;
    // At the preview height of 144, t is 21.6, so before placeHud the stick is a 21.6 square at x
    // 27 and y 144 - 42.12 = 101.88. Its lower edge is at 123.48, which leaves 20.52 below it.
    put(previewStick, {1.25f * t, H - 1.95f * t, t, t});
}

} // namespace game
