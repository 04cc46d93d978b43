// JoystickBG: the ring behind the joystick thumb, re-centred on the thumb after each layout.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class JoystickBG : public Script {
public:
    static inline bool adjust = true;
    float defaultScreenHeight = 320;
    float bgHeight = 100;

    static void describe(ScriptType<JoystickBG>& t);
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void AdjustBG();

private:
    float restingAlpha_ = 1.0f;
};

} // namespace game
