// PlayIdleJS: on a soldier's model. Shrinks the model's capsule while the crouch clip plays, and
// keeps the soldier who is not under control standing idle unless that soldier crouches.
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class PlayIdleJS : public Script {
public:
    static constexpr float kCrouchHeight = 1.6f;
    static constexpr float kCrouchCentreY = 0.75f;
    static constexpr float kStandHeight = 1.93f;
    static constexpr float kStandCentreY = 1.07f;

    ClipRef idleAnim;
    ClipRef crouchAnim;

    static void describe(ScriptType<PlayIdleJS>& t);

    void update() override;
};

} // namespace game
