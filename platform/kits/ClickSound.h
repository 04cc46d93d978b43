// ClickSound: the click of UI buttons, at volume 1 when the stored setting "SoundOn" is "True",
// else at volume 0 (the sound switch silences UI clicks). On an object with a UiButton it
// clicks for that button; elsewhere it clicks for every widget button of the screen.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace platform {

class AudioSource;

class ClickSound : public Script {
public:
    AudioClipRef clip;
    float volume = 1;

    static void describe(ScriptType<ClickSound>& t);
    void start() override;
    void onEnable() override;
    void onDisable() override;
    // Plays the click as the setting says; also callable by name.
    void Play();

private:
    AudioSource& source();
    AudioSource* source_ = nullptr;
    bool everyButton_ = false;
    bool installed_ = false;
};

} // namespace platform
