// UiClickSound: the click of every widget button, played through the AudioSource on the same
// object at volume 1 when "SoundOn" is "True" and at volume 0 otherwise.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class UiClickSound : public Script {
public:
    AudioClipRef clip;

    static void describe(ScriptType<UiClickSound>& t);

    void onEnable() override;
    void onDisable() override;
    void Click();

private:
    bool installed_ = false;
};

} // namespace game
