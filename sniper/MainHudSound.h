// MainHudSound: the mission's background music, started when the scene starts if the sniper
// menu's stored music setting is on, at the stored volume.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class MainHudSound : public Script {
public:
    AudioClipRef BgSound;

    static void describe(ScriptType<MainHudSound>& t);
    void start() override;
};

} // namespace game
