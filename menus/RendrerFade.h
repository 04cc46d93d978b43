// RendrerFade: pulses the object's material colour from colorStart to colorEnd and back,
// `duration` seconds each way.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class RendrerFade : public Script {
public:
    Color colorStart{1, 1, 1, 1};
    Color colorEnd{1, 0, 0, 1};
    float duration = 1;

    static void describe(ScriptType<RendrerFade>& t);
    void update() override;
};

} // namespace game
