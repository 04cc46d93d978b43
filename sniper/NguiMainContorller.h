// NguiMainContorller: the sniper menu's panels, its music setting (on/off and volume, kept in
// the stored settings and applied to the menu music on the main camera), the feedback panel,
// the privacy page and the start of the mission scene.
#pragma once
#include "platform/core/Script.h"

namespace platform {
class AudioSource;
class UiSlider;
} // namespace platform

namespace game {

using namespace platform;

class NguiMainContorller : public Script {
public:
    Ref<SceneObject> MenuPannel;
    Ref<SceneObject> MapPannel;
    Ref<SceneObject> NewsPannel;
    Ref<SceneObject> HelpPannel;
    Ref<SceneObject> SettingPannel;
    Ref<SceneObject> Setting_inner_Audio;
    Ref<SceneObject> AudioOnButton;
    Ref<SceneObject> AudioOnLbl;
    Ref<SceneObject> AudioOffButton;
    Ref<SceneObject> AudioOffLbl;
    Ref<UiSlider> Music;
    Ref<SceneObject> fankuiPanel;

    // The last volume taken from the slider.
    static inline float MusicVal = 0;

    static void describe(ScriptType<NguiMainContorller>& t);

    void start() override;

    void PlayButton();
    void PlayButtonRev();
    void NewsButton();
    void NewsButtonRev();
    void HelpButton();
    void HelpButtonRev();
    void SettingButton();
    void SettingButtonRev();
    void ShowAudioPannel();
    void HideAudioPannel();
    void AudioON();
    void AudioOff();
    void MusicSlideVal();
    void LoadGame();
    void LoadGameTrue();
    void privacy();
    void feedback();
    void Test();
    // Back to the squad menu (scene index 0).
    void SquadMenu();

    // The stored music volume as the menu can use it: 0..1, whatever the file holds.
    static float storedVolume(World& w);

private:
    AudioSource& menuMusic() const;
    static void swap(const Ref<SceneObject>& show, const Ref<SceneObject>& hide);
};

} // namespace game
