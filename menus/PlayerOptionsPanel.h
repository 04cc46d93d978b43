// PlayerOptionsPanel: the player's options panel (layout, HUD size, sensitivity, dead zone,
// joystick mode, vibration, picture quality, control opacity), shared by both menus. Its
// widgets are bound to the operations below by name; every change is stored at once and shown
// live on a small HUD preview drawn inside the panel.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/gui/UiLabel.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"
#include "platform/settings/PlayerOptions.h"

namespace game {

using namespace platform;

class PlayerOptionsPanel : public Script {
public:
    // The panel to show again when this one closes (the menu's settings panel).
    Ref<SceneObject> returnPanel;
    Ref<UiSlider> hudScaleSlider, lookSlider, scopedSlider, deadZoneSlider, renderScaleSlider, opacitySlider;
    Ref<UiLabel> hudScaleValue, lookValue, scopedValue, deadZoneValue, renderScaleValue, opacityValue;
    Ref<UiLabel> leftHandedValue, joystickModeValue, vibrationValue, frameCapValue;
    // The pieces of the HUD preview: pictures on a small screen of kPreviewW x kPreviewH
    // reference pixels, each put where the player's layout puts its control.
    Ref<UiRect> previewFire, previewStick, previewZoom, previewSwitch, previewGauge;
    static constexpr float kPreviewW = 256, kPreviewH = 144;

    static void describe(ScriptType<PlayerOptionsPanel>& t);

    void onEnable() override;
    void update() override;

    void Open();
    void Close();
    void ToggleLeftHanded();
    void ToggleJoystickMode();
    void ToggleVibration();
    void CycleFrameCap();
    void HudScaleChanged();
    void LookChanged();
    void ScopedChanged();
    void DeadZoneChanged();
    void RenderScaleChanged();
    void OpacityChanged();
    void ResetDefaults();

    // Shows the stored options on the widgets (sliders moved without running their events)
    // and lays out the preview.
    void showValues();

private:
    PlayerOptions& options();
    void layOutPreview(const OptionValues& o);
};

} // namespace game
