// ClickSound: plays a sound when the UI button on its object is clicked, at volume 1 when the
// stored setting "SoundOn" is "True", else at volume 0 (the sound switch silences UI clicks).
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
    // Plays the click as the setting says; also callable by name.
    void Play();

private:
    AudioSource* source_ = nullptr;
};

} // namespace platform
