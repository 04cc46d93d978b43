// RotatingRayEmitter: a sweeping beam (a searchlight) that turns about its own up axis and wakes
// the combat script of the enemy that carries it as soon as the beam falls on a soldier.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class RotatingRayEmitter : public Script {
public:
    static constexpr float kTurnRate = 200.0f; // degrees per second
    static constexpr float kRayHeight = 0.3f;

    static void describe(ScriptType<RotatingRayEmitter>& t);

    void update() override;

    Vec3 beamDirection() const { return targetDir; }

private:
    Vec3 targetDir{0, 0, 1};
};

} // namespace game
