// slowlyRotateMe: spins helicopter rotors about their own z axis, or turns a marker slowly
// about its own vertical axis.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class slowlyRotateMe : public Script {
public:
    bool iAmHeliUpperFan = false;
    bool iAmPlayerCube = false;
    bool iAmHeliBackfan = false;

    static void describe(ScriptType<slowlyRotateMe>& t);
    void update() override;
};

} // namespace game
